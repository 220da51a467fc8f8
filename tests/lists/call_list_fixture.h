#pragma once

#include "app/core/data_module.h"
#include "common/core/result.h"
#include "lists/core/report_data.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Calls, account codes and company numbers written straight into a
// database for the tests of the lists, and the rows of a list as texts.

struct ListCall {
    QString kezdnap;
    QString kezdido;
    QString hossz;
    QString irany;
    QString hivottszam;
    QString azon1;
    bool belso = false;
    QString eszk1;
    QString eszk2;
    double osszeg = 0;
};

struct ListAccount {
    QString azon;
    QString nev;
    QString tipus;
};

// Rows the list tests know by heart:
// - account codes K01 "Csizmár Béla" (company), K02 "Bakos Anna" (private)
//   and K'03 "O'Neil Péter" (company); K99 and "...." call without one;
// - the company number 0612345678;
// - outgoing calls in March 2024 on trunk lines 01 and 02, priced and
//   unpriced, one of zero duration (trunk 09, extension 209) and one
//   internal (trunk 08, extension 208) that no list shows; K'03 calls in
//   February and April on trunk 02 and 03; incoming calls on trunk 03 and 04
//   from extensions 206 and 207.
const QList<ListAccount>& knownAccounts();
const QList<ListCall>& knownCalls();

Result<> insertAccounts(Tdm1& dm, const QList<ListAccount>& accounts);
Result<> insertCompanyNumbers(Tdm1& dm, const QStringList& numbers);
Result<> insertCalls(Tdm1& dm, const QList<ListCall>& calls);
// The known rows above.
Result<> insertKnownRows(Tdm1& dm);

// Many calls for reports of several pages: `people` users (K001 ..., the
// first without an account) with `callsEach` outgoing calls each in March
// 2024 on extensions 101 ... and trunk lines 01 and 02, fees with quarters;
// every 13th call unpriced, every 17th of zero duration, every 5th to the
// company number 0612345678; and a call of each in April.
struct GeneratedRows {
    QList<ListAccount> accounts;
    QList<ListCall> calls;
};
GeneratedRows generatedRows(int people, int callsEach);
Result<> insertRows(Tdm1& dm, const GeneratedRows& rows);

// Area tariffs with bands and individually priced numbers of a tariff set
// ("" the base set): two towns and two numbers, each with the set's letter
// in its name so a test sees which set was read.
Result<> insertTariffs(Tdm1& dm, const QString& letter);

// Rows of a list as texts "value|value|...": numbers with two decimals,
// an empty value (NULL) as "".
QStringList rowTexts(const ReportTable& table);

// The single column of a select, as texts, in order.
Result<QStringList> columnOf(Tdm1& dm, const QString& sql);

/*
 * Fills a test database with accounts, company numbers, calls and tariff rows for the list tests,
 * and turns results back into plain strings. Fixed rows come from knownAccounts and knownCalls,
 * bulk rows from generatedRows; insertKnownRows and insertRows both insert the accounts, then the
 * company number 0612345678, then the calls. Single rows go through execute on the data module's
 * qrMuv query, while insertCalls uses one prepared statement inside a transaction on the acAdatok
 * connection. rowTexts and columnOf turn report rows and query columns into strings for
 * comparison.
 */
#include "call_list_fixture.h"

#include "app/core/schema.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Binds values positionally in list order, so they must follow the ? marks in sql; the SQL text is
// added to the error only when exec fails.
Result<> execute(Tdm1& dm, const QString& sql, const QVariantList& values)
{
    auto query = dm.qrMuv();
    if (!query)
        return std::unexpected(query.error());
    if (!query->prepare(sql))
        return Failure(query->lastError().text());
    for (const QVariant& value : values)
        query->addBindValue(value);
    if (!query->exec())
        return Failure(sql + u": "_s + query->lastError().text());
    return {};
}

// One counter for the whole test process, so call IDs never repeat, even across several
// insertCalls runs into one database.
int callNumber()
{
    static int number = 0;
    return ++number;
}

} // namespace

// K'03 and O'Neil Péter carry apostrophes, which reach the database as bound values.
const QList<ListAccount>& knownAccounts()
{
    static const QList<ListAccount> accounts{
        {u"K01"_s, u"Csizmár Béla"_s, u"1"_s},
        {u"K02"_s, u"Bakos Anna"_s, u"2"_s},
        {u"K'03"_s, u"O'Neil Péter"_s, u"1"_s},
    };
    return accounts;
}

const QList<ListCall>& knownCalls()
{
    // K99 has a call but no account; two calls fall outside March (2024.02.28 and 2024.04.02);
    // three calls carry -999999 as their fee.
    static const QList<ListCall> calls{
        // kezdnap, kezdido, hossz, irany, hivottszam, azon1, belso, eszk1, eszk2, osszeg
        {u"2024.03.01"_s, u"08:00:00"_s, u"00:01:00"_s, u"O"_s, u"0612345678"_s, u"K01"_s, false, u"201"_s,
         u"01"_s, 100},
        {u"2024.03.02"_s, u"09:00:00"_s, u"00:02:00"_s, u"O"_s, u"0630111222"_s, u"K01"_s, false, u"201"_s,
         u"01"_s, 250.5},
        {u"2024.03.05"_s, u"10:00:00"_s, u"00:03:00"_s, u"O"_s, u"0630111222"_s, u"K02"_s, false, u"202"_s,
         u"02"_s, 75.25},
        {u"2024.03.10"_s, u"11:00:00"_s, u"00:00:30"_s, u"O"_s, u"0612345678"_s, u"K02"_s, false, u"202"_s,
         u"01"_s, 40},
        {u"2024.03.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"O"_s, u"0640999888"_s, u"K02"_s, false, u"202"_s,
         u"02"_s, -999999},
        {u"2024.03.16"_s, u"12:30:00"_s, u"00:01:00"_s, u"O"_s, u"0640999888"_s, u"K01"_s, false, u"201"_s,
         u"01"_s, -999999},
        {u"2024.03.20"_s, u"13:00:00"_s, u"00:05:00"_s, u"O"_s, u"0650777666"_s, u"K99"_s, false, u"203"_s,
         u"02"_s, -999999},
        {u"2024.03.21"_s, u"14:00:00"_s, u"00:00:00"_s, u"O"_s, u"0630111222"_s, u"K01"_s, false, u"209"_s,
         u"09"_s, 500},
        {u"2024.03.22"_s, u"15:00:00"_s, u"00:02:00"_s, u"O"_s, u"205"_s, u"K01"_s, true, u"208"_s, u"08"_s,
         0},
        {u"2024.04.02"_s, u"08:00:00"_s, u"00:01:00"_s, u"O"_s, u"0630111222"_s, u"K'03"_s, false, u"204"_s,
         u"03"_s, 60},
        {u"2024.02.28"_s, u"08:00:00"_s, u"00:01:00"_s, u"O"_s, u"0612345678"_s, u"K'03"_s, false, u"204"_s,
         u"02"_s, 30},
        {u"2024.03.03"_s, u"16:00:00"_s, u"00:04:00"_s, u"I"_s, u"<0630555444>"_s, u"...."_s, false, u"206"_s,
         u"03"_s, 0},
        {u"2024.03.04"_s, u"17:00:00"_s, u"00:02:00"_s, u"I"_s, u"<0630555444>"_s, u"K01"_s, false, u"207"_s,
         u"04"_s, 0},
    };
    return calls;
}

// Stops at the first failed insert; the accounts inserted before it remain, as there is no
// transaction here.
Result<> insertAccounts(Tdm1& dm, const QList<ListAccount>& accounts)
{
    for (const ListAccount& account : accounts) {
        if (auto done = execute(dm, u"insert into Account (azon, nev, tipus) values (?, ?, ?)"_s,
                                {account.azon, account.nev, account.tipus});
            !done)
            return done;
    }
    return {};
}

// Each number gets the name "Partner " followed by the number.
Result<> insertCompanyNumbers(Tdm1& dm, const QStringList& numbers)
{
    for (const QString& number : numbers) {
        if (auto done = execute(dm, u"insert into Ceges (telszam, megnev) values (?, ?)"_s,
                                {number, QString(u"Partner "_s + number)});
            !done)
            return done;
    }
    return {};
}

Result<> insertCalls(Tdm1& dm, const QList<ListCall>& calls)
{
    auto db = dm.acAdatok();
    if (!db)
        return std::unexpected(db.error());
    db->transaction();
    QSqlQuery query(*db);
    // cseng, hivoszam, nev1, nev2, dijalap and importfajl are fixed in the statement; the other
    // eleven columns are bound per call.
    if (!query.prepare(u"insert into Forg (ID, kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, "
                       "azon1, belso, eszk1, nev1, eszk2, nev2, osszeg, dijalap, importfajl) "
                       "values (?, ?, ?, ?, 0, '', ?, ?, ?, ?, ?, '', ?, '', ?, 0, 'D1.txt')"_s))
        return Failure(query.lastError().text());
    for (const ListCall& c : calls) {
        // Bind order matches the marks: the ID, e.g. C00000001 (8 digits, zero-padded), then the
        // call's fields.
        for (const QVariant& value :
             QVariantList{u"C%1"_s.arg(callNumber(), 8, 10, QChar(u'0')), c.kezdnap, c.kezdido, c.hossz,
                          c.irany, c.hivottszam, c.azon1, c.belso, c.eszk1, c.eszk2, c.osszeg})
            query.addBindValue(value);
        if (!query.exec()) {
            // A failed call rolls back all calls of this run.
            db->rollback();
            return Failure(query.lastError().text());
        }
    }
    if (!db->commit())
        return Failure(db->lastError().text());
    return {};
}

Result<> insertKnownRows(Tdm1& dm)
{
    if (auto done = insertAccounts(dm, knownAccounts()); !done)
        return done;
    if (auto done = insertCompanyNumbers(dm, {u"0612345678"_s}); !done)
        return done;
    return insertCalls(dm, knownCalls());
}

// Each person gets callsEach + 1 calls, the last dated 2024.04.01 and the rest in March.
GeneratedRows generatedRows(int people, int callsEach)
{
    GeneratedRows rows;
    for (int p = 0; p < people; ++p) {
        // Codes K001, K002, ...; person 0 gets no account row, so K001's calls have no account.
        const QString code = u"K%1"_s.arg(p + 1, 3, 10, QChar(u'0'));
        if (p > 0)
            rows.accounts.append({code, u"Árvíztűrő Tükörfúró %1"_s.arg(p + 1), p % 2 ? u"1"_s : u"2"_s});
        const QString extension = QString::number(101 + p);
        for (int c = 0; c <= callsEach; ++c) {
            const bool april = c == callsEach;
            // Every c with c % 13 == 5 gets -999999; otherwise e.g. c = 2, p = 1 gives (74 + 11) %
            // 500 + 0.25 * 2 = 85.5.
            const double fee = c % 13 == 5 ? -999999 : (c * 37 + p * 11) % 500 + 0.25 * (c % 4);
            // c = 12 gives day 13 and 10:12:00; c % 17 == 3 gives length 00:00:00; c % 5 == 0
            // calls the company number, otherwise 0630 followed by 1000000 + 7c, e.g. 06301000007
            // for c = 1.
            rows.calls.append(
                {april ? u"2024.04.01"_s : u"2024.03.%1"_s.arg(1 + c % 31, 2, 10, QChar(u'0')),
                 u"%1:%2:00"_s.arg(8 + c % 10, 2, 10, QChar(u'0')).arg(c % 60, 2, 10, QChar(u'0')),
                 c % 17 == 3 ? u"00:00:00"_s : u"00:0%1:15"_s.arg(c % 10), u"O"_s,
                 c % 5 == 0 ? u"0612345678"_s : u"0630%1"_s.arg(1000000 + c * 7), code, false, extension,
                 c % 2 ? u"02"_s : u"01"_s, fee});
        }
    }
    return rows;
}

Result<> insertRows(Tdm1& dm, const GeneratedRows& rows)
{
    if (auto done = insertAccounts(dm, rows.accounts); !done)
        return done;
    if (auto done = insertCompanyNumbers(dm, {u"0612345678"_s}); !done)
        return done;
    return insertCalls(dm, rows.calls);
}

// The group letter is appended to city and number names so that rows of different groups can be
// told apart; the two A1 bands together cover the whole day.
Result<> insertTariffs(Tdm1& dm, const QString& letter)
{
    const QString area = tariffTableName(1, letter);
    const QString number = tariffTableName(2, letter);
    const QString band = tariffTableName(3, letter);
    const QList<std::pair<QString, QVariantList>> rows{
        {u"insert into "_s + area + u" (ID, korzet, orszag, percdij, varos) values (?, ?, ?, ?, ?)"_s,
         {u"A1"_s, u"62"_s, u"36"_s, 12.5, QString(u"Szeged"_s + letter)}},
        {u"insert into "_s + area + u" (ID, korzet, orszag, percdij, varos) values (?, ?, ?, ?, ?)"_s,
         {u"A2"_s, u"22"_s, u"36"_s, 10.0, QString(u"Székesfehérvár"_s + letter)}},
        {u"insert into "_s + band + u" (ID, Tol, Ig, Szin, Percdij, Kulcs) values (?, ?, ?, ?, ?, ?)"_s,
         {u"A1"_s, u"18:00:00"_s, u"06:59:59"_s, u"2"_s, 8.0, u"A1-18"_s}},
        {u"insert into "_s + band + u" (ID, Tol, Ig, Szin, Percdij, Kulcs) values (?, ?, ?, ?, ?, ?)"_s,
         {u"A1"_s, u"07:00:00"_s, u"17:59:59"_s, u"1"_s, 14.0, u"A1-07"_s}},
        {u"insert into "_s + number + u" (telszam, megnev, percdij, egyosszegu) values (?, ?, ?, ?)"_s,
         {u"0680111111"_s, QString(u"Zöld szám "_s + letter), 0.0, -1.0}},
        {u"insert into "_s + number + u" (telszam, megnev, percdij, egyosszegu) values (?, ?, ?, ?)"_s,
         {u"0690222222"_s, QString(u"Alfa vonal "_s + letter), 99.0, -1.0}},
    };
    // Stops at the first failed insert, keeping the rows inserted before it.
    for (const auto& [sql, values] : rows) {
        if (auto done = execute(dm, sql, values); !done)
            return done;
    }
    return {};
}

QStringList rowTexts(const ReportTable& table)
{
    QStringList texts;
    for (const QVariantList& row : table.rows) {
        QStringList cells;
        for (const QVariant& value : row) {
            // A null cell becomes empty, a double is shown with two decimals (250.5 gives
            // "250.50"), and the cells are joined with '|'.
            if (value.isNull())
                cells.append(QString());
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                cells.append(QString::number(value.toDouble(), 'f', 2));
            else
                cells.append(value.toString());
        }
        texts.append(cells.join(u'|'));
    }
    return texts;
}

// Reads only the first column of each row, with NULL turned into an empty string.
Result<QStringList> columnOf(Tdm1& dm, const QString& sql)
{
    auto query = dm.qrMuv();
    if (!query)
        return std::unexpected(query.error());
    if (!query->exec(sql))
        return Failure(query->lastError().text());
    QStringList values;
    while (query->next())
        values.append(query->isNull(0) ? QString() : query->value(0).toString());
    return values;
}

/*
 * Test helper that writes rows into the Forg call table and into the Dijak1, Dijak2 and Dijak3
 * tariff tables, whose names take a group letter as suffix, and reads query results back as text.
 * Each insert goes through exec, which takes a fresh query from qrMuv and either runs the SQL as
 * it is or prepares it and binds the values by position. A failed statement is logged with its SQL
 * and the driver's error and returns false, so tests can wrap calls in QVERIFY. Call holds
 * defaults for a one-minute call on 2009.01.15 at noon, with osszeg starting at -999999.
 */
#pragma once

#include "app/core/data_module.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariant>

// Rows of the call and tariff tables written and read straight through the
// data connection, for the tests of the pricing run and its window.
struct Call {
    QString id;
    QString kezdnap = QStringLiteral("2009.01.15");
    QString kezdido = QStringLiteral("12:00:00");
    QString hossz = QStringLiteral("00:01:00");
    QString hivottszam;
    QString eszk2 = QStringLiteral("01");
    QString irany = QStringLiteral("O");
    bool belso = false;
    double osszeg = -999999;
};

class CallTable {
public:
    explicit CallTable(Tdm1& dm) : m_dm(dm) {}

    bool exec(const QString& sql, const QVariantList& values = {})
    {
        auto query = m_dm.qrMuv();
        // If qrMuv yields no query, exec counts that as a failure.
        if (!query)
            return false;
        // Statements without values run as they are: the server prepares no DDL.
        if (!values.isEmpty()) {
            query->prepare(sql);
            for (const QVariant& value : values)
                query->addBindValue(value);
        }
        if (!(values.isEmpty() ? query->exec(sql) : query->exec())) {
            // The SQL and the driver's message go to the test log, so a failing QVERIFY can be
            // traced to its statement.
            qWarning("%s: %s", qPrintable(sql), qPrintable(query->lastError().text()));
            return false;
        }
        return true;
    }

    // Nine placeholders take the Call fields in column order; cseng, hivoszam, azon1, eszk1, nev1,
    // nev2 and importfajl get the same literals in every row.
    bool insert(const Call& c)
    {
        return exec(
            QStringLiteral("insert into Forg (ID, kezdnap, kezdido, hossz, cseng, hivoszam, irany, "
                           "hivottszam, azon1, belso, eszk1, nev1, eszk2, nev2, osszeg, importfajl) "
                           "values (?, ?, ?, ?, 0, '201', ?, ?, '....', ?, '201', '', ?, '', ?, 'D1.txt')"),
            {c.id, c.kezdnap, c.kezdido, c.hossz, c.irany, c.hivottszam, c.belso, c.eszk2, c.osszeg});
    }
    // The row ID is korzet followed by orszag, e.g. korzet "0" and orszag "49" give "049"; an
    // empty letter writes the base Dijak1 table.
    bool area(const QString& letter, const QString& orszag, const QString& korzet, double percdij)
    {
        return exec(QStringLiteral("insert into Dijak1") + letter +
                        QStringLiteral(" (ID, korzet, orszag, percdij, varos) values (?, ?, ?, ?, '')"),
                    {QString(korzet + orszag), korzet, orszag, percdij});
    }
    // The band's ID is the area's ID, and Kulcs joins that ID and the start time, e.g. "049" from
    // 08:00:00 gives "049-08:00:00"; Szin is always '0'.
    bool band(const QString& letter, const QString& areaId, const QString& tol, const QString& ig,
              double percdij)
    {
        return exec(QStringLiteral("insert into Dijak3") + letter +
                        QStringLiteral(" (ID, Tol, Ig, Szin, Percdij, Kulcs) values (?, ?, ?, '0', ?, ?)"),
                    {areaId, tol, ig, percdij, QString(areaId + u'-' + tol)});
    }
    bool number(const QString& letter, const QString& telszam, double percdij, double egyosszegu)
    {
        return exec(QStringLiteral("insert into Dijak2") + letter +
                        QStringLiteral(" (telszam, megnev, percdij, egyosszegu) values (?, '', ?, ?)"),
                    {telszam, percdij, egyosszegu});
    }

    // The rows of a select, each value as text.
    QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> result;
        auto query = m_dm.qrMuv();
        // A missing query or a failed select gives an empty list, the same as a select that found
        // no rows.
        if (!query || !query->exec(sql))
            return result;
        while (query->next()) {
            QStringList row;
            for (int i = 0; i < query->record().count(); ++i)
                row.append(query->isNull(i) ? QString() : query->value(i).toString());
            result.append(row);
        }
        return result;
    }

    // ID, osszeg, dijalap, nev1, nev2 of every call, in ID order.
    QList<QStringList> prices()
    {
        return rows(QStringLiteral("select ID, osszeg, dijalap, nev1, nev2 from Forg order by ID"));
    }

private:
    Tdm1& m_dm;
};

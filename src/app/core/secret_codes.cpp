/*
 * Decodes and re-encodes the secret codes of Kodok around their table form. Each pass runs inside
 * one inTransaction call on the connection from dm.acAdatok(). It reads every row into CodeRow
 * values, changes them in memory and writes the list back with writeCodes. decodeSecretCodes runs
 * first and returns the highest account code, which encodeSecretCodes numbers new codes from
 * before it mirrors every row into Account.
 */
#include "app/core/secret_codes.h"

#include "app/core/transaction.h"

#include "app/core/data_module.h"
#include "common/core/cp1250.h"
#include "common/core/password.h"
#include "common/core/text_utils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct CodeRow {
    QString kod;
    QString tkod;
    QString nev;
    QString tipus;
    QString azon;
};

std::unexpected<QString> failed(const QSqlQuery& query)
{
    return std::unexpected(query.lastError().text());
}

// Reads rows in the order the query returns them; an empty table gives an empty vector, not an
// error.
Result<std::vector<CodeRow>> readCodes(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(u"select kod, tkod, nev, tipus, azon from Kodok"_s))
        return failed(query);
    std::vector<CodeRow> rows;
    while (query.next()) {
        rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString()});
    }
    return rows;
}

// Replaces the whole table: a delete, then one prepared insert bound anew for each row. The first
// failing insert stops the loop and returns its error inside the caller's transaction.
Result<> writeCodes(QSqlDatabase db, const std::vector<CodeRow>& rows)
{
    QSqlQuery query(db);
    if (!query.exec(u"delete from Kodok"_s))
        return failed(query);
    query.prepare(
        u"insert into Kodok (kod, tkod, nev, tipus, azon) values (:kod, :tkod, :nev, :tipus, :azon)"_s);
    for (const CodeRow& row : rows) {
        query.bindValue(u":kod"_s, row.kod);
        query.bindValue(u":tkod"_s, row.tkod);
        query.bindValue(u":nev"_s, row.nev);
        query.bindValue(u":tipus"_s, row.tipus);
        query.bindValue(u":azon"_s, row.azon);
        if (!query.exec())
            return failed(query);
    }
    return {};
}

// Chooses by azon: a count of 0 picks the insert, and any other count picks the update of every
// matching row.
Result<> mirrorIntoAccount(QSqlDatabase db, const CodeRow& row)
{
    QSqlQuery find(db);
    find.prepare(u"select count(*) from Account where azon = :azon"_s);
    find.bindValue(u":azon"_s, row.azon);
    if (!find.exec() || !find.next())
        return failed(find);
    QSqlQuery write(db);
    write.prepare(find.value(0).toInt() == 0
                      ? u"insert into Account (azon, nev, tipus) values (:azon, :nev, :tipus)"_s
                      : u"update Account set nev = :nev, tipus = :tipus where azon = :azon"_s);
    write.bindValue(u":azon"_s, row.azon);
    write.bindValue(u":nev"_s, row.nev);
    write.bindValue(u":tipus"_s, row.tipus);
    if (!write.exec())
        return failed(write);
    return {};
}

} // namespace

Result<QString> decodeSecretCodes(Tdm1& dm)
{
    auto db = dm.acAdatok();
    if (!db)
        return std::unexpected(db.error());
    // Compared in cp1250 order, so rows A0003 and A0012 give A0012; with no rows, or none above
    // it, A0000 comes back.
    QString highest = u"A0000"_s;
    const Result<> done = inTransaction(*db, [&]() -> Result<> {
        auto rows = readCodes(*db);
        if (!rows)
            return std::unexpected(rows.error());
        for (CodeRow& row : *rows) {
            if (cp1250::compare(row.azon, highest) > 0)
                highest = row.azon;
            // A row without an encoded form keeps its kod as it is.
            if (!row.tkod.isEmpty())
                row.kod = DecodeTextA(row.tkod);
        }
        return writeCodes(*db, *rows);
    });
    if (!done)
        return std::unexpected(done.error());
    return highest;
}

Result<> encodeSecretCodes(Tdm1& dm, const QString& highestAccount)
{
    auto db = dm.acAdatok();
    if (!db)
        return std::unexpected(db.error());
    return inTransaction(*db, [&]() -> Result<> {
        auto rows = readCodes(*db);
        if (!rows)
            return std::unexpected(rows.error());
        QString highest = highestAccount;
        for (CodeRow& row : *rows) {
            if (row.azon.isEmpty()) {
                // Each row lacking azon gets the number after the last one given, so from A0000
                // two such rows get A0001 and A0002.
                highest = IncTrailingNumber(highest, 1);
                row.azon = highest;
            }
            if (auto mirrored = mirrorIntoAccount(*db, row); !mirrored)
                return mirrored;
            // Only a row without tkod is encoded; a row that already had one keeps its tkod, and
            // the next step clears its kod.
            if (row.tkod.isEmpty())
                row.tkod = EncodeTextA(row.kod, 40);
            if (!row.tkod.isEmpty())
                row.kod.clear();
        }
        return writeCodes(*db, *rows);
    });
}

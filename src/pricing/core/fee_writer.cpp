#include "pricing/core/fee_writer.h"

#include "app/core/driver_handles.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <string_view>

using namespace Qt::StringLiterals;

void PricedRows::append(QStringView id, qint64 rowid, double osszeg, double dijalap, const QString* nev1,
                        const QString* nev2)
{
    Row row;
    row.rowid = rowid;
    m_withoutRowid += rowid == 0;
    row.idStart = m_ids.size();
    for (QChar c : id) {
        // Keys are digits almost always: copied without a conversion.
        if (c.unicode() >= 0x80) {
            m_ids.truncate(row.idStart);
            m_ids.append(id.toUtf8());
            break;
        }
        m_ids.append(char(c.unicode()));
    }
    row.idLength = int(m_ids.size() - row.idStart);
    row.nev1 = intern(nev1);
    row.nev2 = intern(nev2);
    row.osszeg = osszeg;
    row.dijalap = dijalap;
    m_rows.push_back(row);
}

QByteArray PricedRows::idUtf8(qsizetype row) const
{
    const Row& r = m_rows[size_t(row)];
    return QByteArray::fromRawData(m_ids.constData() + r.idStart, r.idLength);
}

int PricedRows::intern(const QString* text)
{
    const auto found = m_textByAddress.constFind(text);
    if (found != m_textByAddress.cend())
        return *found;
    const int n = int(m_texts.size());
    m_texts.push_back({*text, text->toUtf8(), QVariant(*text)});
    m_textByAddress.insert(text, n);
    return n;
}

std::vector<qsizetype> PricedRows::keyOrder() const
{
    std::vector<qsizetype> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [this](qsizetype row) {
        const Row& r = m_rows[size_t(row)];
        return std::string_view(m_ids.constData() + r.idStart, size_t(r.idLength));
    };
    const auto byKey = [&](qsizetype a, qsizetype b) { return key(a) < key(b); };
    if (!std::is_sorted(order.begin(), order.end(), byKey))
        std::stable_sort(order.begin(), order.end(), byKey);
    return order;
}

void PricedRows::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_ids.clear();
    m_ids.squeeze();
    m_texts.clear();
    m_textByAddress.clear();
    m_withoutRowid = 0;
}

namespace {

const QString kUpdateOne = u"update Forg set osszeg = ?, dijalap = ?, nev1 = ?, nev2 = ? where ID = ?"_s;
const QString kUpdateOneByRowid =
    u"update Forg set osszeg = ?, dijalap = ?, nev1 = ?, nev2 = ? where rowid = ?"_s;

// One prepared update per row, through Qt: every database.
class RowWriter : public FeeWriter {
public:
    RowWriter(QSqlDatabase db, const PricedRows& rows) : m_query(db), m_rows(rows)
    {
        m_prepared = m_query.prepare(kUpdateOne);
    }
    Result<> add(qsizetype row) override
    {
        if (!m_prepared)
            return Failure(m_query.lastError().text());
        m_query.bindValue(0, m_rows.osszeg(row));
        m_query.bindValue(1, m_rows.dijalap(row));
        m_query.bindValue(2, m_rows.textValue(m_rows.nev1(row)));
        m_query.bindValue(3, m_rows.textValue(m_rows.nev2(row)));
        m_query.bindValue(4, m_rows.id(row));
        if (!m_query.exec())
            return Failure(m_query.lastError().text());
        return {};
    }
    Result<> flush() override { return {}; }

private:
    QSqlQuery m_query;
    const PricedRows& m_rows;
    bool m_prepared = false;
};

// The embedded database's own prepared statement on the connection Qt opened:
// Qt's general binding costs as much as the update itself.
class SqliteWriter : public FeeWriter {
public:
    static std::unique_ptr<FeeWriter> open(QSqlDatabase db, const PricedRows& rows)
    {
        sqlite3* connection = sharedSqliteHandle(db);
        sqlite3_stmt* statement = nullptr;
        // By the row number when every row knows it: no look-up in the
        // key's index for each call.
        const bool byRowid = rows.allHaveRowids();
        const QByteArray sql = (byRowid ? kUpdateOneByRowid : kUpdateOne).toUtf8();
        if (!connection || sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement,
                                              nullptr) != SQLITE_OK)
            return nullptr;
        auto writer = std::unique_ptr<SqliteWriter>(new SqliteWriter(connection, statement, rows, byRowid));
        writer->enlargeCache();
        return writer;
    }
    ~SqliteWriter() override
    {
        sqlite3_finalize(m_statement);
        if (!m_cacheBefore.isEmpty())
            sqlite3_exec(m_handle, QByteArray("pragma cache_size = " + m_cacheBefore).constData(), nullptr,
                         nullptr, nullptr);
    }

    Result<> add(qsizetype row) override
    {
        const QByteArray& nev1 = m_rows.textUtf8(m_rows.nev1(row));
        const QByteArray& nev2 = m_rows.textUtf8(m_rows.nev2(row));
        const QByteArray id = m_byRowid ? QByteArray() : m_rows.idUtf8(row);
        const bool bound = sqlite3_bind_double(m_statement, 1, m_rows.osszeg(row)) == SQLITE_OK &&
                           sqlite3_bind_double(m_statement, 2, m_rows.dijalap(row)) == SQLITE_OK &&
                           bindText(3, nev1) && bindText(4, nev2) &&
                           (m_byRowid ? sqlite3_bind_int64(m_statement, 5, m_rows.rowid(row)) == SQLITE_OK
                                      : bindText(5, id));
        const bool done = bound && sqlite3_step(m_statement) == SQLITE_DONE;
        sqlite3_reset(m_statement);
        if (!done)
            return Failure(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return {};
    }
    Result<> flush() override { return {}; }

private:
    SqliteWriter(sqlite3* handle, sqlite3_stmt* statement, const PricedRows& rows, bool byRowid)
        : m_handle(handle), m_statement(statement), m_rows(rows), m_byRowid(byRowid)
    {
    }
    // A run's updates touch most of the call table's pages; with the
    // connection's small default cache each of them is read from the file
    // again and again. For the run the cache holds 64 MiB; afterwards it is
    // what it was.
    void enlargeCache()
    {
        constexpr qint64 kRunCacheKiB = 64 * 1024;
        const qint64 pages = pragmaValue("cache_size");
        const qint64 kib = pages < 0 ? -pages : pages * pragmaValue("page_size") / 1024;
        if (kib >= kRunCacheKiB)
            return;
        m_cacheBefore = QByteArray::number(pages);
        sqlite3_exec(m_handle,
                     QByteArray("pragma cache_size = -" + QByteArray::number(kRunCacheKiB)).constData(),
                     nullptr, nullptr, nullptr);
    }
    qint64 pragmaValue(const char* name)
    {
        sqlite3_stmt* query = nullptr;
        qint64 value = 0;
        const QByteArray sql = QByteArray("pragma ") + name;
        if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            value = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        return value;
    }
    bool bindText(int n, const QByteArray& text)
    {
        return sqlite3_bind_text(m_statement, n, text.constData(), int(text.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_statement;
    const PricedRows& m_rows;
    bool m_byRowid;
    QByteArray m_cacheBefore; // the cache size to restore; empty when unchanged
};

// Many rows per statement on PostgreSQL: the server is asked once for a
// group of rows instead of once per row. Each column of the group is one
// bound array (the server reads it as such): parsing a few arrays costs the
// server much less than parsing thousands of bound values.
class ArrayWriter : public FeeWriter {
public:
    static constexpr int kGroup = 2000;

    ArrayWriter(QSqlDatabase db, const PricedRows& rows) : m_query(db), m_rows(rows)
    {
        m_pending.reserve(kGroup);
        m_prepared = m_query.prepare(
            u"update Forg set osszeg = v.osszeg, dijalap = v.dijalap, nev1 = v.nev1, nev2 = v.nev2 from "
            u"unnest(cast(? as text[]), cast(? as double precision[]), cast(? as double precision[]), "
            u"cast(? as text[]), cast(? as text[])) as v (id, osszeg, dijalap, nev1, nev2) where Forg.ID = v.id"_s);
    }

    Result<> add(qsizetype row) override
    {
        m_pending.push_back(row);
        if (int(m_pending.size()) < kGroup)
            return {};
        return flush();
    }
    Result<> flush() override
    {
        if (m_pending.empty())
            return {};
        if (!m_prepared)
            return Failure(m_query.lastError().text());
        QString ids, fees, rates, nev1, nev2;
        for (qsizetype row : m_pending) {
            appendText(ids, m_rows.id(row));
            appendNumber(fees, m_rows.osszeg(row));
            appendNumber(rates, m_rows.dijalap(row));
            appendText(nev1, m_rows.text(m_rows.nev1(row)));
            appendText(nev2, m_rows.text(m_rows.nev2(row)));
        }
        m_pending.clear();
        int n = 0;
        for (QString* array : {&ids, &fees, &rates, &nev1, &nev2})
            m_query.bindValue(n++, QString(u'{' + *array + u'}'));
        if (!m_query.exec())
            return Failure(m_query.lastError().text());
        return {};
    }

private:
    // An element of an array value: always in double quotes, so that no
    // text (a comma, a brace, the word NULL) is read as anything but itself.
    static void appendText(QString& array, const QString& text)
    {
        if (!array.isEmpty())
            array += u',';
        array += u'"';
        for (QChar c : text) {
            if (c == u'"' || c == u'\\')
                array += u'\\';
            array += c;
        }
        array += u'"';
    }
    // Every digit that the number needs to be read back exactly.
    static void appendNumber(QString& array, double value)
    {
        if (!array.isEmpty())
            array += u',';
        array += QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

    QSqlQuery m_query;
    const PricedRows& m_rows;
    std::vector<qsizetype> m_pending;
    bool m_prepared = false;
};

} // namespace

std::unique_ptr<FeeWriter> makeFeeWriter(QSqlDatabase db, DatabaseType type, const PricedRows& rows)
{
    if (type == DatabaseType::DBase) {
        if (auto native = SqliteWriter::open(db, rows))
            return native;
    }
    if (type == DatabaseType::PgSql)
        return std::make_unique<ArrayWriter>(db, rows);
    return std::make_unique<RowWriter>(db, rows);
}

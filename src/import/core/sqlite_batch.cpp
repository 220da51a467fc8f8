/*
 * Inserts a fixed number of call rows with one prepared multi-row statement, through the sqlite3
 * interface on the connection Qt opened. open prepares sql once and reserves room in m_spans. Each
 * exec resets the statement, binds every row's values by position in the insert's column order,
 * steps it once and resets it again, so the same statement serves the next batch. The destructor
 * finalizes the statement. Texts are bound with SQLITE_STATIC, so their memory must stay unchanged
 * until sqlite3_step has run.
 */
#include "import/core/sqlite_batch.h"

#include "app/core/driver_handles.h"

#include <sqlite3.h>

std::unique_ptr<SqliteBatchInsert> SqliteBatchInsert::open(QSqlDatabase db, const QString& sql, int rows,
                                                           int columns)
{
    // When sharedSqliteHandle gives null, or the statement fails to prepare, open returns nullptr
    // and no object is built.
    sqlite3* connection = sharedSqliteHandle(db);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!connection ||
        sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return nullptr;
    std::unique_ptr<SqliteBatchInsert> batch(new SqliteBatchInsert(connection, statement, rows));
    // Room for rows × columns spans, which covers the texts of one full batch, so filling m_spans
    // in exec does not reallocate; for example 100 rows of 16 columns reserve 1600 spans.
    batch->m_spans.reserve(size_t(rows * columns));
    return batch;
}

SqliteBatchInsert::~SqliteBatchInsert()
{
    // The statement here is always a prepared one, because open builds an object only after
    // sqlite3_prepare_v2 succeeded.
    sqlite3_finalize(m_statement);
}

// The UTF-8 form of a text, appended to the batch's buffer: call texts are
// almost always plain ASCII, copied without a conversion or an allocation.
void SqliteBatchInsert::appendText(const QString& text)
{
    const qsizetype start = m_buffer.size();
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        m_buffer.append(char(c.unicode()));
    }
    if (!ascii) {
        // A non-ASCII character was found, so the bytes copied so far are dropped and the whole
        // text is appended as UTF-8; for example "Bé" first appends B, then drops it and appends
        // three UTF-8 bytes.
        m_buffer.truncate(start);
        m_buffer.append(text.toUtf8());
    }
    // The span is an offset and not a pointer, because m_buffer may reallocate while later texts
    // are appended.
    m_spans.push_back({start, m_buffer.size() - start});
}

bool SqliteBatchInsert::exec(const std::vector<const ForgRow*>& rows)
{
    // The texts first, all into one buffer that then stays put while bound.
    m_buffer.clear();
    m_spans.clear();
    // Thirteen texts per row, in this fixed order. bindText takes the spans back in the same
    // order, so both lists must change together.
    for (const ForgRow* r : rows) {
        for (const QString* text :
             {&r->kezdnap, &r->kezdido, &r->hossz, &r->hivoszam, &r->irany, &r->hivottszam, &r->azon1, &r->id,
              &r->eszk1, &r->nev1, &r->eszk2, &r->nev2, &r->importfajl})
            appendText(*text);
    }
    sqlite3_reset(m_statement);
    bool bound = true;
    // i is the 1-based parameter index shared by every bind, so the placeholders are filled
    // strictly from left to right across all rows.
    int i = 0;
    size_t span = 0;
    const auto bindText = [&] {
        const auto [start, length] = m_spans[span++];
        return sqlite3_bind_text(m_statement, ++i, m_buffer.constData() + start, int(length),
                                 SQLITE_STATIC) == SQLITE_OK;
    };
    // The same column order and storage classes as the statement Qt runs.
    for (const ForgRow* r : rows) {
        // && stops at the first bind that fails, and once bound is false no later row binds
        // anything.
        bound = bound && bindText() && bindText() && bindText() &&                    // kezdnap kezdido hossz
                sqlite3_bind_int64(m_statement, ++i, r->cseng) == SQLITE_OK &&        // cseng
                bindText() && bindText() && bindText() && bindText() &&               // hivoszam .. azon1
                sqlite3_bind_int(m_statement, ++i, r->belso ? 1 : 0) == SQLITE_OK &&  // belso
                bindText() && bindText() && bindText() && bindText() && bindText() && // ID .. nev2
                sqlite3_bind_double(m_statement, ++i, double(r->osszeg)) == SQLITE_OK && // osszeg
                bindText();                                                              // importfajl
    }
    // One step runs the whole multi-row insert, and a failed bind skips the step.
    const bool done = bound && sqlite3_step(m_statement) == SQLITE_DONE;
    sqlite3_reset(m_statement);
    return done;
}

bool SqliteBatchInsert::exec(const ForgRows& rows, qsizetype first)
{
    // The rows first to first + m_rows must all exist; for example with 100 rows per statement and
    // 250 rows, first = 200 is refused and returns false.
    if (first + m_rows > rows.size())
        return false;
    sqlite3_reset(m_statement);
    int i = 0;
    // The texts stay in the rows' buffer until the statement has run. An
    // empty text is bound as one, never as a missing value.
    const auto bindText = [&](const ForgRows::Row& row, ForgText column) {
        const std::string_view text = rows.text(row, column);
        return sqlite3_bind_text(m_statement, ++i, text.empty() ? "" : text.data(), int(text.size()),
                                 SQLITE_STATIC) == SQLITE_OK;
    };
    bool bound = true;
    // The loop stops at the first row whose binding failed.
    for (qsizetype n = first; n < first + m_rows && bound; ++n) {
        const ForgRows::Row& r = rows.row(n);
        bound = bindText(r, ForgText::Kezdnap) && bindText(r, ForgText::Kezdido) &&
                bindText(r, ForgText::Hossz) && sqlite3_bind_int64(m_statement, ++i, r.cseng) == SQLITE_OK &&
                bindText(r, ForgText::Hivoszam) && bindText(r, ForgText::Irany) &&
                bindText(r, ForgText::Hivottszam) && bindText(r, ForgText::Azon1) &&
                sqlite3_bind_int(m_statement, ++i, r.belso ? 1 : 0) == SQLITE_OK &&
                bindText(r, ForgText::Id) && bindText(r, ForgText::Eszk1) && bindText(r, ForgText::Nev1) &&
                bindText(r, ForgText::Eszk2) && bindText(r, ForgText::Nev2) &&
                sqlite3_bind_double(m_statement, ++i, double(r.osszeg)) == SQLITE_OK &&
                bindText(r, ForgText::Importfajl);
    }
    const bool done = bound && sqlite3_step(m_statement) == SQLITE_DONE;
    // Only this overload stores the database's message for lastError.
    if (!done)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(m_statement);
    return done;
}

QString SqliteBatchInsert::lastError() const
{
    return m_error;
}

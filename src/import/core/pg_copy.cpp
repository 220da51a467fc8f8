/*
 * Streams a batch of Forg rows to PostgreSQL with one COPY ... FROM STDIN, through libpq on the
 * PGconn taken from Qt's driver handle. open returns nullptr unless the handle is a libpq
 * connection, driverUsesOurFunction accepts the PQexec linked here, and the connection is in
 * CONNECTION_OK. copy writes every row into m_buffer in COPY text format, starts the copy, sends
 * the buffer, ends the copy and reads the command result. Every failure goes through fail, which
 * keeps the message and reads what the server still sends, so the connection can take the next
 * command.
 */
#include "import/core/pg_copy.h"

#include "app/core/driver_handles.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace {

// The column list fixes the field order that appendRow writes, so a column added or moved here
// must be moved there as well, or values land in the wrong columns.
const char kCopy[] =
    "copy Forg (kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, belso, ID, "
    "eszk1, nev1, eszk2, nev2, osszeg, importfajl) from stdin";

// A text in COPY's text form: the backslash, the tab and the line ends escaped.
void appendText(std::string& out, std::string_view text)
{
    for (char c : text) {
        // Only these four characters are special in COPY text format, and every other byte,
        // non-ASCII UTF-8 included, goes through unchanged; for example a, tab, b is written as a,
        // backslash, t, b, so the tab is not read as a column separator.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
}

void appendNumber(std::string& out, qint64 value)
{
    char digits[24];
    // A 64-bit value needs at most 20 digits plus a sign and the terminator, so 24 bytes are
    // enough and n is the written length; for example -42 gives n = 3.
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    out.append(digits, size_t(n));
}

void appendRow(std::string& out, const ForgRows& rows, const ForgRows::Row& r)
{
    // Each text is followed by its separator: a tab, or after importfajl the newline that ends the
    // row. No text is ever written as \N, so an empty text arrives as an empty string and not as
    // NULL.
    const auto text = [&](ForgText column, char after) {
        appendText(out, rows.text(r, column));
        out.push_back(after);
    };
    text(ForgText::Kezdnap, '\t');
    text(ForgText::Kezdido, '\t');
    text(ForgText::Hossz, '\t');
    appendNumber(out, r.cseng);
    out.push_back('\t');
    text(ForgText::Hivoszam, '\t');
    text(ForgText::Irany, '\t');
    text(ForgText::Hivottszam, '\t');
    text(ForgText::Azon1, '\t');
    // belso is written as t or f, the boolean literals of COPY text format.
    out += r.belso ? "t\t" : "f\t";
    text(ForgText::Id, '\t');
    text(ForgText::Eszk1, '\t');
    text(ForgText::Nev1, '\t');
    text(ForgText::Eszk2, '\t');
    text(ForgText::Nev2, '\t');
    appendNumber(out, r.osszeg);
    out.push_back('\t');
    text(ForgText::Importfajl, '\n');
}

} // namespace

std::unique_ptr<PgCopyInsert> PgCopyInsert::open(QSqlDatabase db)
{
    // A database without a driver gives an invalid QVariant, and the check below then returns
    // nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the handle by libpq's structure.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    if (!driverUsesOurFunction(db.driver(), "PQexec", reinterpret_cast<const void*>(&PQexec)))
        return nullptr;
    // The variant holds a PGconn pointer and constData points at that pointer, hence the double
    // indirection.
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return nullptr;
    return std::unique_ptr<PgCopyInsert>(new PgCopyInsert(connection));
}

bool PgCopyInsert::fail(const QString& text)
{
    m_error = text.trimmed();
    // Whatever the server still sends about the failed copy is read, so the
    // connection is ready for the rollback.
    while (PGresult* rest = PQgetResult(m_connection))
        PQclear(rest);
    return false;
}

bool PgCopyInsert::copy(const ForgRows& rows)
{
    // With no rows no COPY is started, and the call counts as a success.
    if (rows.empty())
        return true;
    // The whole batch is built before the server is contacted, and the buffer keeps its capacity
    // from one call to the next.
    m_buffer.clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        appendRow(m_buffer, rows, rows.row(i));
    PGresult* started = PQexec(m_connection, kCopy);
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    // The message is read before PQclear frees the result. When the result carries no message, the
    // connection's own message is used instead.
    const QString refusal = QString::fromUtf8(PQresultErrorMessage(started));
    PQclear(started);
    if (!copying)
        return fail(refusal.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_connection)) : refusal);
    // The whole batch goes in one PQputCopyData call, and PQputCopyEnd with a null error text ends
    // the copy normally.
    if (PQputCopyData(m_connection, m_buffer.data(), int(m_buffer.size())) != 1 ||
        PQputCopyEnd(m_connection, nullptr) != 1)
        return fail(QString::fromUtf8(PQerrorMessage(m_connection)));
    // The first result after the end of the copy tells whether the server accepted the rows.
    PGresult* result = PQgetResult(m_connection);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString error = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    if (!done)
        return fail(error);
    // libpq hands out results until it returns a null one; reading them all leaves the connection
    // idle for the next command.
    while (PGresult* rest = PQgetResult(m_connection))
        PQclear(rest);
    return true;
}

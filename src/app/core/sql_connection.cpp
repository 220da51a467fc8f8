/*
 * Turns a connection string of name=value pairs into the settings of one Qt SQL driver and opens
 * the connection. ConnectionString::parse splits the text, and sqlConnectionOptions picks a
 * builder by database type. The builders give the folder of the embedded SQLite file, the
 * PostgreSQL host, port and login with other pairs as quoted options, or a whole ODBC text.
 * passedOnPairs opens up Extended Properties and drops Provider and Persist Security Info.
 * openSqlConnection registers the driver under the caller's name and opens it.
 */
#include "app/core/sql_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names of the original drivers' pairs that have no meaning here.
bool isIgnored(const QString& name)
{
    return sameName(name, u"Provider"_s) || sameName(name, u"Persist Security Info"_s);
}

bool isOneOf(const QString& name, std::initializer_list<QString> names)
{
    for (const QString& n : names) {
        if (sameName(name, n))
            return true;
    }
    return false;
}

// The pairs that a driver takes as they stand: the content of Extended
// Properties and every pair the adapter does not read itself.
QList<std::pair<QString, QString>> passedOnPairs(const ConnectionString& pairs,
                                                 std::initializer_list<QString> known)
{
    QList<std::pair<QString, QString>> result;
    // Pairs found inside Extended Properties are not checked against the known or ignored names,
    // so a Password there is passed on too.
    for (const auto& [name, value] : pairs.pairs()) {
        if (isIgnored(name) || isOneOf(name, known))
            continue;
        if (sameName(name, u"Extended Properties"_s))
            result += ConnectionString::parse(value).pairs();
        else
            result.append({name, value});
    }
    return result;
}

// A pair of the server library's options, its value quoted as that library
// reads quoted values, so a blank or a quote stays inside the value. Qt puts
// these options together at ";", so a value cannot hold one.
Result<QString> postgresOption(const QString& name, const QString& value)
{
    // A name with a blank or "=" could not be read back as one option, and any ";" would split the
    // joined text.
    if (value.contains(u';') || name.contains(u';') || name.contains(u' ') || name.contains(u'='))
        return Failure(u"Érvénytelen kapcsolati beállítás: "_s + name);
    QString quoted = value;
    // Backslashes are doubled before the quotes get theirs, otherwise each backslash added for a
    // quote would be doubled too; the value it's becomes name='it\'s'.
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return name + u"='"_s + quoted + u'\'';
}

// An ODBC value: in braces when it holds a separator, a brace or blanks at
// its ends (a closing brace doubled), so it cannot add an attribute.
QString odbcValue(const QString& value)
{
    // A value with a leading or trailing blank is not plain, so " x" becomes { x} and x}y becomes
    // {x}}y}.
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       !value.contains(u'=') && value.trimmed() == value;
    if (plain)
        return value;
    return u'{' + QString(value).replace(u"}"_s, u"}}"_s) + u'}';
}

Result<SqlConnectionOptions> embeddedOptions(const ConnectionString& pairs)
{
    // Initial Catalog wins over Data Source when both are given.
    QString folder = pairs.value(u"Initial Catalog"_s);
    if (folder.isEmpty())
        folder = pairs.value(u"Data Source"_s);
    if (folder.isEmpty())
        return std::unexpected(u"Az adatbázis mappája nincs megadva (Initial Catalog)."_s);
    if (!QFileInfo(folder).isDir())
        return std::unexpected(u"Az adatbázis mappája nem létezik: "_s + folder);
    SqlConnectionOptions options;
    options.driver = u"QSQLITE"_s;
    options.databaseName = QDir(folder).filePath(QString(kEmbeddedDatabaseFile));
    // Both connections may reach the same file; a writer waits for the other.
    options.connectOptions = u"QSQLITE_BUSY_TIMEOUT=10000"_s;
    return options;
}

Result<SqlConnectionOptions> postgresOptions(const ConnectionString& pairs)
{
    SqlConnectionOptions options;
    options.driver = u"QPSQL"_s;
    QString host = pairs.value(u"Data Source"_s);
    // The last comma splits host from port, and that port overrides a Port pair: "db.local, 5433"
    // gives host db.local and port 5433.
    const qsizetype comma = host.lastIndexOf(u',');
    QString port = pairs.value(u"Port"_s);
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }
    options.hostName = host;
    // Without any port, options.port stays -1 and openSqlConnection leaves the driver's default.
    if (!port.isEmpty()) {
        bool ok = false;
        options.port = port.toInt(&ok);
        if (!ok)
            return std::unexpected(u"Hibás port a kapcsolatban: "_s + port);
    }
    options.databaseName = pairs.value(u"Initial Catalog"_s);
    options.userName = pairs.value(u"User ID"_s);
    options.password = pairs.value(u"Password"_s);
    QStringList passed;
    for (const auto& [name, value] : passedOnPairs(
             pairs, {u"Data Source"_s, u"Port"_s, u"Initial Catalog"_s, u"User ID"_s, u"Password"_s})) {
        const Result<QString> option = postgresOption(name, value);
        if (!option)
            return Failure(option.error());
        passed.append(*option);
    }
    // The options are joined at ";" as Qt's PostgreSQL driver reads them; no passed pairs give an
    // empty string.
    options.connectOptions = passed.join(u';');
    return options;
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype equals = text.indexOf(u'=', pos);
        const qsizetype semicolon = text.indexOf(u';', pos);
        // This also covers a piece like "abc;", where the scan resumes after its semicolon.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // A piece without "=": nothing to read; skip it.
            pos = semicolon < 0 ? text.size() : semicolon + 1;
            continue;
        }
        const QString name = text.mid(pos, equals - pos).trimmed();
        qsizetype valueStart = equals + 1;
        // Only spaces, not tabs, are skipped before a quote is looked for.
        while (valueStart < text.size() && text[valueStart] == u' ')
            ++valueStart;
        QString value;
        qsizetype next = 0;
        const QChar quote = valueStart < text.size() ? text[valueStart] : QChar();
        const qsizetype closing =
            (quote == u'"' || quote == u'\'') ? text.indexOf(quote, valueStart + 1) : qsizetype(-1);
        // When found, closing is at least valueStart + 1, so > 0 means found. An unclosed quote
        // falls to the plain branch and keeps the quote character in the value.
        if (closing > 0) {
            value = text.mid(valueStart + 1, closing - valueStart - 1);
            // Text between the closing quote and the next ";" is dropped: Extended
            // Properties="a=1;b=2" x;Y=z gives the value a=1;b=2, then the pair Y.
            const qsizetype end = text.indexOf(u';', closing);
            next = end < 0 ? text.size() : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', valueStart);
            value = text.mid(valueStart, (end < 0 ? text.size() : end) - valueStart).trimmed();
            next = end < 0 ? text.size() : end + 1;
        }
        // A piece such as "=x" yields no pair; repeated names are all kept, and value returns the
        // first.
        if (!name.isEmpty())
            result.m_pairs.append({name, value});
        pos = next;
    }
    return result;
}

bool ConnectionString::contains(const QString& name) const
{
    for (const auto& pair : m_pairs) {
        if (sameName(pair.first, name))
            return true;
    }
    return false;
}

QString ConnectionString::value(const QString& name) const
{
    for (const auto& pair : m_pairs) {
        if (sameName(pair.first, name))
            return pair.second;
    }
    return QString();
}

QString odbcConnectionText(const ConnectionString& pairs)
{
    QStringList parts;
    if (pairs.contains(u"Driver"_s)) {
        // A driver's name is written in braces already ({FreeTDS}).
        const QString driver = pairs.value(u"Driver"_s);
        // A name already in braces is taken as written; any other goes through odbcValue.
        parts.append(u"DRIVER="_s + (driver.startsWith(u'{') ? driver : odbcValue(driver)));
    } else if (!pairs.contains(u"DSN"_s)) {
        parts.append(u"DRIVER={ODBC Driver 18 for SQL Server}"_s);
    }
    const auto add = [&](const QString& from, const QString& to) {
        if (pairs.contains(from))
            parts.append(to + u'=' + odbcValue(pairs.value(from)));
    };
    add(u"Data Source"_s, u"SERVER"_s);
    add(u"Initial Catalog"_s, u"DATABASE"_s);
    add(u"User ID"_s, u"UID"_s);
    add(u"Password"_s, u"PWD"_s);
    // Only the pair's presence counts, whatever its value.
    if (pairs.contains(u"Integrated Security"_s))
        parts.append(u"Trusted_Connection=yes"_s);
    for (const auto& [name, value] :
         passedOnPairs(pairs, {u"Driver"_s, u"Data Source"_s, u"Initial Catalog"_s, u"User ID"_s,
                               u"Password"_s, u"Integrated Security"_s}))
        parts.append(name + u'=' + odbcValue(value));
    return parts.join(u';') + u';';
}

Result<SqlConnectionOptions> sqlConnectionOptions(DatabaseType type, const QString& connectionString)
{
    const ConnectionString pairs = ConnectionString::parse(connectionString);
    switch (type) {
    case DatabaseType::DBase:
        return embeddedOptions(pairs);
    case DatabaseType::PgSql:
        return postgresOptions(pairs);
    case DatabaseType::MsSql: {
        SqlConnectionOptions options;
        options.driver = u"QODBC"_s;
        options.databaseName = odbcConnectionText(pairs);
        return options;
    }
    case DatabaseType::Unknown:
        break;
    }
    return std::unexpected(u"Nem azonosított adatbázis típus !"_s);
}

Result<QSqlDatabase> openSqlConnection(const QString& connectionName, DatabaseType type,
                                       const QString& connectionString)
{
    const auto options = sqlConnectionOptions(type, connectionString);
    if (!options)
        return std::unexpected(options.error());
    // This is checked before addDatabase, so a missing driver registers no connection under the
    // name.
    if (!QSqlDatabase::isDriverAvailable(options->driver))
        return std::unexpected(u"Hiányzó adatbázis-meghajtó: "_s + options->driver);
    QSqlDatabase db = QSqlDatabase::addDatabase(options->driver, connectionName);
    db.setDatabaseName(options->databaseName);
    if (!options->hostName.isEmpty())
        db.setHostName(options->hostName);
    if (options->port >= 0)
        db.setPort(options->port);
    db.setUserName(options->userName);
    db.setPassword(options->password);
    db.setConnectOptions(options->connectOptions);
    // The embedded database holds the users' passwords and every call: a
    // file it makes is the owner's alone (the engine gives its journal the
    // same rights).
    const bool embedded = options->driver == u"QSQLITE";
    // Checked before open, because opening an SQLite database creates its file.
    const bool created = embedded && !QFileInfo::exists(options->databaseName);
    if (!db.open())
        return std::unexpected(u"Az adatbázis nem nyitható meg:;"_s + db.lastError().text());
    // Only a file this call created has its rights narrowed; an existing file keeps its rights.
    if (created)
        QFile::setPermissions(options->databaseName, QFile::ReadOwner | QFile::WriteOwner);
    return db;
}

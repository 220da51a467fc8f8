/*
 * Builds a fresh database of one backend for a single test and writes the main INI file that
 * points the program at it. The constructor creates the "Adat" subfolder and fills the connection
 * settings. For SQLite the catalog is the temporary base directory. For PostgreSQL it opens a
 * private admin connection and creates a uniquely named database there. The INI file is written
 * only when no problem was recorded, and errors are never thrown: they stay in the problem text
 * for OPEN_TEST_DATABASE to skip or fail on. The destructor drops the created database through the
 * same admin connection and then removes that connection.
 */
#include "test_database.h"

#include "common/core/ini_file.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by admin connection names and database names in this process. Because it is atomic, two
// constructors never get the same value, and the pre-increment makes the first value 1.
int nextNumber()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

// The pairs of a libpq connection text "host=... port=... dbname=...".
QString libpqValue(const QString& text, const QString& key)
{
    // Pairs are split at blanks, so a value is taken only up to the next blank. The first pair
    // with a matching key wins: "host=db port=5433" with key "port" gives "5433".
    for (const QString& pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // The test `equals > 0` skips words without '=' and words that begin with '='.
        if (equals > 0 && pair.left(equals) == key)
            return pair.mid(equals + 1);
    }
    // A missing key gives an empty string, which callers treat as "not given".
    return QString();
}

QString fragment(const QString& name, const QString& value)
{
    // An empty value produces no fragment at all, so an unset user leaves no "User ID=;" behind.
    // For example, ("User ID", "bob") gives "User ID=bob;".
    return value.isEmpty() ? QString() : name + u'=' + value + u';';
}

} // namespace

QStringList TestDatabase::backends()
{
    // This order is the order of the data rows in every test driven by backend.
    return {u"sqlite"_s, u"postgresql"_s};
}

void TestDatabase::addBackendRows()
{
    // The column name must match the QFETCH in OPEN_TEST_DATABASE.
    QTest::addColumn<QString>("backend");
    for (const QString& backend : backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

TestDatabase::TestDatabase(const QString& backend)
{
    QDir(m_folder.path()).mkpath(u"Adat"_s);
    // Any name other than "postgresql" selects the embedded SQLite backend.
    if (backend == u"postgresql") {
        m_type = DatabaseType::PgSql;
        createPostgresDatabase();
    } else {
        m_type = DatabaseType::DBase;
        m_settings.provider = u"Provider=SQLite;"_s;
        // The catalog keeps the trailing separator of baseDirectory(), for example "Initial
        // Catalog=/tmp/x/;".
        m_settings.initCatalog = u"Initial Catalog="_s + baseDirectory() + u';';
    }
    m_settings.type = m_type;
    m_settings.typeText = databaseTypeName(m_type);
    // After a PostgreSQL problem no INI file is written; the test is expected to stop at the macro
    // before it needs one.
    if (ready())
        writeMainIni();
}

TestDatabase::~TestDatabase()
{
    // The name is empty for SQLite and when TELORAN_TEST_PG is unset; in those cases no connection
    // was registered.
    if (m_adminConnection.isEmpty())
        return;
    {
        QSqlDatabase admin = QSqlDatabase::database(m_adminConnection, false);
        // m_database is empty when creation failed, so nothing is dropped then. "with (force)"
        // ends any sessions still attached so the drop can proceed.
        if (admin.isOpen() && !m_database.isEmpty())
            QSqlQuery(admin).exec(u"drop database if exists "_s + m_database + u" with (force)"_s);
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_adminConnection);
}

void TestDatabase::createPostgresDatabase()
{
    const QString server = qEnvironmentVariable("TELORAN_TEST_PG");
    if (server.isEmpty()) {
        // Without a server the case is skipped locally, but it fails when CI is exactly "true".
        m_mustFail = qEnvironmentVariable("CI") == u"true";
        m_problem = u"TELORAN_TEST_PG is not set: run the tests under scripts/with-postgres"_s;
        return;
    }
    const QString host = libpqValue(server, u"host"_s);
    const QString port = libpqValue(server, u"port"_s);
    const QString user = libpqValue(server, u"user"_s);
    const QString password = libpqValue(server, u"password"_s);
    // A distinct connection name lets several TestDatabase objects hold admin connections at the
    // same time.
    m_adminConnection = u"test-admin-"_s + QString::number(nextNumber());
    QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, m_adminConnection);
    admin.setHostName(host);
    if (!port.isEmpty())
        admin.setPort(port.toInt());
    admin.setDatabaseName(libpqValue(server, u"dbname"_s));
    admin.setUserName(user);
    admin.setPassword(password);
    if (!admin.open()) {
        // Once a server is configured, any failure fails the test, even outside CI.
        m_mustFail = true;
        m_problem = u"PostgreSQL server of TELORAN_TEST_PG not reachable: "_s + admin.lastError().text();
        return;
    }
    // The process id plus the counter, for example "teloran_t4242_3", keeps names apart both
    // across parallel test processes and within one process.
    m_database = u"teloran_t%1_%2"_s.arg(getpid()).arg(nextNumber());
    QSqlQuery create(admin);
    if (!create.exec(u"create database "_s + m_database)) {
        m_mustFail = true;
        m_problem = u"Cannot create a test database: "_s + create.lastError().text();
        // Cleared so that the destructor does not drop a database this object never created.
        m_database.clear();
        return;
    }
    m_settings.provider = u"Provider=PostgreSQL;"_s;
    // The port follows a comma: host "db" with port "5433" gives "Data Source=db,5433;".
    m_settings.dataSource = fragment(u"Data Source"_s, port.isEmpty() ? host : host + u',' + port);
    m_settings.userId = fragment(u"User ID"_s, user);
    m_settings.password = fragment(u"Password"_s, password);
    m_settings.initCatalog = fragment(u"Initial Catalog"_s, m_database);
}

void TestDatabase::writeMainIni()
{
    IniFile ini(iniFileName());
    // Every connection fragment goes into the connect section under its own key, together with the
    // type name. The base directory goes into the main section.
    const QString connect = mainini::kConnect;
    (void)ini.writeString(mainini::kMain, mainini::kBaseDirectory, baseDirectory());
    (void)ini.writeString(connect, u"Provider"_s, m_settings.provider);
    (void)ini.writeString(connect, u"DataSource"_s, m_settings.dataSource);
    (void)ini.writeString(connect, u"UserID"_s, m_settings.userId);
    (void)ini.writeString(connect, u"Password"_s, m_settings.password);
    (void)ini.writeString(connect, u"InitCatalog"_s, m_settings.initCatalog);
    (void)ini.writeString(connect, u"Type"_s, m_settings.typeText);
}

QString TestDatabase::baseDirectory() const
{
    // The trailing '/' is part of the contract; the SQLite catalog and the data module both use
    // this form.
    return m_folder.path() + u'/';
}

QString TestDatabase::iniFileName() const
{
    return m_folder.file(u"Teloran.ini"_s);
}

std::unique_ptr<Tdm1> TestDatabase::dataModule() const
{
    // Reads the INI file written by the constructor, so the module sees the same settings the
    // program would load.
    return std::make_unique<Tdm1>(IniFile(iniFileName()), baseDirectory());
}

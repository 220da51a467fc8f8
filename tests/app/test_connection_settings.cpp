/*
 * Qt Test cases for reading and writing database connection settings. They cover how the CONNECT1
 * section of Teloran.ini becomes the main and data connection strings, and how the base directory
 * and the main INI file are found. They also cover how a connection string splits into pairs and
 * turns into Qt SQL driver options per database type, and what SQL each dialect writes. Further
 * cases check that values written by an installation read back exactly. Each data-driven test
 * pairs a _data method, which adds columns and rows, with a method that takes them through QFETCH
 * and checks them with QTEST.
 */
#include "app/core/connection_settings.h"
#include "app/core/installer.h"
#include "app/core/sql_connection.h"
#include "app/core/sql_dialect.h"
#include "common/core/ini_file.h"
#include "temp_folder.h"
#include "test_database.h"
#include "test_main.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers DatabaseType with Qt's meta-type system so that it can be a QTest data column.
Q_DECLARE_METATYPE(DatabaseType)

class TestConnectionSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectionStrings_data()
    {
        QTest::addColumn<QByteArray>("connect");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mainString");
        QTest::addColumn<QString>("dataString");
        QTest::addColumn<bool>("recognised");
        // Each INI value is itself a "Name=value;" fragment; the expected strings show the
        // fragments joined as Provider, Data Source, User ID, Password, Initial Catalog, Extended
        // Properties.
        const QByteArray fragments =
            "Provider=Provider=P;\r\nDataSource=Data Source=S;\r\nUserID=User ID=u;\r\n"
            "Password=Password=p;\r\nInitCatalog=Initial Catalog=Main;\r\n"
            "ExtProp=Extended Properties=X;\r\n";
        // For DBASE the data string swaps the catalog for the Adat folder under the base argument,
        // so /tel/ gives /tel/Adat/, while the main string keeps Main.
        QTest::newRow("dbase: data in Adat of the base directory")
            << fragments + "Type=DBASE\r\n"
            << u"/tel/"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=/tel/Adat/;Extended Properties=X;"_s
            << true;
        // For MSSQL this row's data catalog is Teloran even though the INI names Main.
        QTest::newRow("mssql: data catalog always Teloran")
            << fragments + "Type=MSSQL\r\n"
            << u"/tel/"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Teloran;Extended Properties=X;"_s
            << true;
        QTest::newRow("pgsql: one database for users and data")
            << fragments + "Type=PGSQL\r\n"
            << u"/tel/"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << true;
        // The type is matched case-sensitively: with dbase the type is not recognised and the data
        // string equals the main string.
        QTest::newRow("lower-case type not recognised")
            << fragments + "Type=dbase\r\n"
            << u"/tel/"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << u"Provider=P;Data Source=S;User ID=u;Password=p;Initial Catalog=Main;Extended Properties=X;"_s
            << false;
        // A missing key adds no fragment, so a section with only Provider and InitCatalog yields a
        // two-pair string.
        QTest::newRow("without ExtProp the string ends after the catalog")
            << QByteArray("Provider=Provider=P;\r\nInitCatalog=Initial Catalog=Main;\r\nType=MSSQL\r\n")
            << u"/tel/"_s << u"Provider=P;Initial Catalog=Main;"_s << u"Provider=P;Initial Catalog=Teloran;"_s
            << true;
        // With no CONNECT1 keys, both strings are empty and the type is not recognised.
        QTest::newRow("empty section") << QByteArray() << u"/tel/"_s << QString() << QString() << false;
    }
    void connectionStrings()
    {
        QFETCH(QByteArray, connect);
        QFETCH(QString, base);
        TempFolder folder;
        // The section under test is appended after a fixed MAIN section with BaseDirectory, with
        // CRLF line ends.
        folder.write(u"Teloran.ini"_s, "[MAIN]\r\nBaseDirectory=/tel/\r\n[CONNECT1]\r\n" + connect);
        const ConnectionSettings settings = ConnectionSettings::read(IniFile(folder.file(u"Teloran.ini"_s)));
        QTEST(settings.mainConnectionString(), "mainString");
        QTEST(settings.dataConnectionString(base), "dataString");
        // recognised is checked apart from the strings, because the PGSQL row and the lower-case
        // row give the same data string.
        QTEST(settings.dataCatalog(base).recognised, "recognised");
    }

    void baseDirectoryGetsItsSeparator_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A separator is added only when missing; a trailing backslash counts as one, and an
        // absent value stays empty instead of becoming a lone separator.
        QTest::newRow("without") << u"/srv/tel"_s << u"/srv/tel/"_s;
        QTest::newRow("with") << u"/srv/tel/"_s << u"/srv/tel/"_s;
        QTest::newRow("windows style") << u"C:\\Tel\\"_s << u"C:\\Tel\\"_s;
        QTest::newRow("missing") << QString() << QString();
    }
    void baseDirectoryGetsItsSeparator()
    {
        QFETCH(QString, value);
        TempFolder folder;
        IniFile ini(folder.file(u"Teloran.ini"_s));
        // Nothing is written for the missing row, so the key is absent rather than empty.
        if (!value.isEmpty())
            QVERIFY(ini.writeString(u"MAIN"_s, u"BaseDirectory"_s, value));
        QTEST(readBaseDirectory(ini), "expected");
    }

    void mainIniFileFromArgumentOrBesideProgram()
    {
        // An argument that names a file is returned as given.
        QCOMPARE(mainIniFileName(u"/etc/masik.ini"_s, u"/opt/teloran"_s), u"/etc/masik.ini"_s);
        // With no argument and no search folders, the file beside the program is named even though
        // that folder does not exist.
        QCOMPARE(mainIniFileName(QString(), u"/nincs/ilyen"_s, {}), u"/nincs/ilyen/Teloran.ini"_s);
        // Installed in /usr/bin: the user's folder, then the machine's; the
        // file beside the program comes first when it is there.
        TempFolder program;
        TempFolder user;
        TempFolder machine;
        const QStringList folders{user.path(), machine.path()};
        const QString beside = program.path() + u"/Teloran.ini"_s;
        // None of the three folders holds the file yet, so the result falls back to the path
        // beside the program.
        QCOMPARE(mainIniFileName(QString(), program.path(), folders), beside);
        // Each write adds a candidate: the machine's file is taken while it is the only one, the
        // user's wins over the machine's, and the program folder's wins over both.
        machine.write(u"Teloran.ini"_s, "[MAIN]\r\n");
        QCOMPARE(mainIniFileName(QString(), program.path(), folders), machine.path() + u"/Teloran.ini"_s);
        user.write(u"Teloran.ini"_s, "[MAIN]\r\n");
        QCOMPARE(mainIniFileName(QString(), program.path(), folders), user.path() + u"/Teloran.ini"_s);
        program.write(u"Teloran.ini"_s, "[MAIN]\r\n");
        QCOMPARE(mainIniFileName(QString(), program.path(), folders), beside);
    }

    void connectionStringPairs()
    {
        // The parser trims blanks around keys and values, matches keys case-insensitively, keeps a
        // double-quoted value whole with its ; and =, drops a part without =, and keeps a key with
        // an empty value; four pairs remain.
        const ConnectionString pairs = ConnectionString::parse(
            u"Provider=SQLOLEDB.1; data source = srv,1433 ;Extended Properties=\"a=1;b=2\";Bare;User ID=;"_s);
        QCOMPARE(pairs.value(u"Data Source"_s), u"srv,1433"_s);
        QCOMPARE(pairs.value(u"extended properties"_s), u"a=1;b=2"_s);
        QVERIFY(pairs.contains(u"User ID"_s));
        QVERIFY(!pairs.contains(u"Bare"_s));
        QCOMPARE(pairs.pairs().size(), 4);
    }

    void qtSettingsOfEachType_data()
    {
        QTest::addColumn<DatabaseType>("type");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("options");
        // Data Source splits at the comma into host and port, the stray part x without = is
        // dropped, and the pairs inside Extended Properties become options with single-quoted
        // values.
        QTest::newRow("pgsql socket folder and port")
            << DatabaseType::PgSql
            << u"Provider=PostgreSQL;Data Source=/run/pg,5433;User ID=tel;Password=t;x;Initial "
               u"Catalog=Teloran;"
               "Extended Properties=\"sslmode=require;connect_timeout=5\";"_s
            << u"QPSQL"_s << u"Teloran"_s << u"/run/pg"_s << 5433 << u"tel"_s << u"t"_s
            << u"sslmode='require';connect_timeout='5'"_s;
        // A separate Port pair gives the port when Data Source has none; with no user or password
        // given, both stay empty.
        QTest::newRow("pgsql host and Port pair")
            << DatabaseType::PgSql << u"Data Source=db.local;Port=6000;Initial Catalog=t;"_s << u"QPSQL"_s
            << u"t"_s << u"db.local"_s << 6000 << QString() << QString() << QString();
        // For SQL Server the whole ODBC text goes into databaseName with the default driver name,
        // and host and port stay unset (-1).
        QTest::newRow("mssql through odbc")
            << DatabaseType::MsSql
            << u"Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=SRV\\SQL,1433;User ID=sa;"
               "Password=pw;Initial Catalog=Teloran;Extended Properties=\"Encrypt=no\";"_s
            << u"QODBC"_s
            << u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=SRV\\SQL,1433;DATABASE=Teloran;UID=sa;PWD=pw;"
               "Encrypt=no;"_s
            << QString() << -1 << QString() << QString() << QString();
        // A Driver pair replaces the default driver, Integrated Security becomes
        // Trusted_Connection=yes, and the bare ExtProp part adds nothing.
        QTest::newRow("mssql with its own driver and windows login")
            << DatabaseType::MsSql
            << u"Data Source=srv;Integrated Security=SSPI;Initial Catalog=Main;ExtProp;Driver={FreeTDS};"_s
            << u"QODBC"_s << u"DRIVER={FreeTDS};SERVER=srv;DATABASE=Main;Trusted_Connection=yes;"_s
            << QString() << -1 << QString() << QString() << QString();
    }
    void qtSettingsOfEachType()
    {
        QFETCH(DatabaseType, type);
        QFETCH(QString, connection);
        const auto options = sqlConnectionOptions(type, connection);
        QVERIFY2(options.has_value(), whyNot(options));
        QTEST(options->driver, "driver");
        QTEST(options->databaseName, "database");
        QTEST(options->hostName, "host");
        QTEST(options->port, "port");
        QTEST(options->userName, "user");
        QTEST(options->password, "password");
        QTEST(options->connectOptions, "options");
    }

    void embeddedDatabaseLiesInItsCatalogFolder()
    {
        TempFolder folder;
        // The Adat folder has to exist, because the SQLite file is Teloran.db inside the catalog
        // folder.
        QDir(folder.path()).mkpath(u"Adat"_s);
        const QString adat = folder.path() + u"/Adat/"_s;
        auto options =
            sqlConnectionOptions(DatabaseType::DBase, u"Provider=SQLite;Initial Catalog="_s + adat + u';');
        QVERIFY(options.has_value());
        QCOMPARE(options->driver, u"QSQLITE"_s);
        QCOMPARE(options->databaseName, adat + u"Teloran.db"_s);
        // Without a catalog, the data source names the folder (the older dBase strings).
        options = sqlConnectionOptions(DatabaseType::DBase, u"Data Source="_s + adat + u';');
        QCOMPARE(options->databaseName, adat + u"Teloran.db"_s);
        // A catalog folder that does not exist, a string that names no folder and an unknown type
        // each give an error instead of options.
        QVERIFY(!sqlConnectionOptions(DatabaseType::DBase, u"Initial Catalog=/nincs/ilyen/;"_s).has_value());
        QVERIFY(!sqlConnectionOptions(DatabaseType::DBase, u"Provider=SQLite;"_s).has_value());
        QCOMPARE(sqlConnectionOptions(DatabaseType::Unknown, QString()).error(),
                 u"Nem azonosított adatbázis típus !"_s);
    }

    void dialects_data()
    {
        QTest::addColumn<DatabaseType>("type");
        QTest::addColumn<QString>("highestKey");
        QTest::addColumn<QString>("notInternal");
        QTest::addColumn<QString>("trueLiteral");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("textType");
        QTest::addColumn<QString>("memoType");
        QTest::addColumn<QString>("realType");
        QTest::addColumn<QString>("booleanType");
        // Each row gives one dialect's SQL for taking the top key, testing false, the true
        // literal, joining strings and four column types; a length of 0 asks for unbounded text.
        QTest::newRow("embedded") << DatabaseType::DBase << u"select ID from Forg order by ID desc limit 1"_s
                                  << u"belso = 0"_s << u"1"_s << u"orszag || '/' || korzet"_s
                                  << u"varchar(20)"_s << u"text"_s << u"real"_s << u"boolean"_s;
        QTest::newRow("postgresql") << DatabaseType::PgSql
                                    << u"select ID from Forg order by ID desc limit 1"_s << u"not belso"_s
                                    << u"true"_s << u"orszag || '/' || korzet"_s << u"varchar(20)"_s
                                    << u"text"_s << u"double precision"_s << u"boolean"_s;
        QTest::newRow("sql server") << DatabaseType::MsSql << u"select top 1 ID from Forg order by ID desc"_s
                                    << u"belso = 0"_s << u"1"_s << u"orszag + '/' + korzet"_s
                                    << u"nvarchar(20)"_s << u"nvarchar(max)"_s << u"float"_s << u"bit"_s;
    }
    void dialects()
    {
        QFETCH(DatabaseType, type);
        const SqlDialect& d = SqlDialect::of(type);
        QTEST(d.selectFirst(u"ID"_s, u"from Forg order by ID desc"_s), "highestKey");
        QTEST(d.isFalse(u"belso"_s), "notInternal");
        QTEST(d.booleanLiteral(true), "trueLiteral");
        QTEST(d.concat({u"orszag"_s, u"'/'"_s, u"korzet"_s}), "joined");
        QTEST(d.columnType(ColumnKind::Text, 20), "textType");
        QTEST(d.columnType(ColumnKind::Text, 0), "memoType");
        QTEST(d.columnType(ColumnKind::Real, 0), "realType");
        QTEST(d.columnType(ColumnKind::Boolean, 0), "booleanType");
        // firstValue is checked against the same min() text for every row.
        QCOMPARE(d.firstValue(u"nev2"_s), u"min(nev2)"_s);
    }

    void sqlServerCreatesOnlyWhatIsMissing()
    {
        const SqlDialect& d = SqlDialect::of(DatabaseType::MsSql);
        // The guard lets the statement run again on a database that already has the table or index
        // without raising an error.
        QCOMPARE(d.createTableIfMissing(u"Ceges"_s, {u"telszam nvarchar(20)"_s, u"megnev nvarchar(60)"_s}),
                 u"if object_id(N'Ceges', N'U') is null create table Ceges (telszam nvarchar(20), megnev "
                 "nvarchar(60))"_s);
        QCOMPARE(
            d.createIndexIfMissing(u"Forg_ID"_s, u"Forg"_s, {u"ID"_s}, true),
            u"if not exists (select * from sys.indexes where name = N'Forg_ID') create unique index Forg_ID "
            "on Forg (ID)"_s);
    }

    // What an installation writes into Teloran.ini is read back as the same
    // values: a ";", "=", a quote or blanks can neither end a value early nor
    // add an option of their own.
    void everyValueIsHeldExactly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Every field is paired with each awkward value, so 4 fields and 6 values give 24 rows,
        // each named after its field and value.
        for (const QString& field : {u"server"_s, u"database"_s, u"user"_s, u"password"_s}) {
            for (const QString& value : {u"S3cret;port=1"_s, u"a=b"_s, u"it's"_s, u"say \"x\""_s,
                                         u" blank "_s, u"host=evil sslmode=disable"_s})
                QTest::newRow(qPrintable(field + u": "_s + value)) << field << value;
        }
    }
    void everyValueIsHeldExactly()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        InstallOptions options;
        options.type = DatabaseType::PgSql;
        options.server = u"db.local"_s;
        options.catalog = u"Teloran"_s;
        options.databaseUser = u"tel"_s;
        options.databasePassword = u"pw"_s;
        // Only the chosen field gets the awkward value; the others keep plain values, so any spill
        // into another option shows as a mismatch.
        QString* target = field == u"server"     ? &options.server
                          : field == u"database" ? &options.catalog
                          : field == u"user"     ? &options.databaseUser
                                                 : &options.databasePassword;
        *target = value;
        const Result<ConnectionSettings> settings = installConnectionSettings(options);
        QVERIFY2(settings.has_value(), whyNot(settings));
        const auto read = sqlConnectionOptions(DatabaseType::PgSql, settings->mainConnectionString());
        QVERIFY2(read.has_value(), whyNot(read));
        QCOMPARE(read->hostName, options.server);
        QCOMPARE(read->databaseName, options.catalog);
        QCOMPARE(read->userName, options.databaseUser);
        QCOMPARE(read->password, options.databasePassword);
        // An embedded port=1 or sslmode=disable must not take effect: the port stays -1 and no
        // connect options are set.
        QCOMPARE(read->port, -1);
        QCOMPARE(read->connectOptions, QString());
    }

    // A base directory is a value like any other; a value with both kinds of
    // quote cannot be written and is refused rather than misread.
    void pathsAndRefusals()
    {
        InstallOptions options;
        options.type = DatabaseType::DBase;
        // The path holds ;, = and single quotes. The folders do not exist, so each read fails, and
        // the error text shows the path came through unchanged, with Adat/ added for the data
        // string.
        options.baseDirectory = u"/srv/x;y/t=el 'a'"_s;
        const Result<ConnectionSettings> settings = installConnectionSettings(options);
        QVERIFY2(settings.has_value(), whyNot(settings));
        const auto users = sqlConnectionOptions(DatabaseType::DBase, settings->mainConnectionString());
        QCOMPARE(users.error(), u"Az adatbázis mappája nem létezik: /srv/x;y/t=el 'a'/"_s);
        const auto data = sqlConnectionOptions(DatabaseType::DBase,
                                               settings->dataConnectionString(options.baseDirectory + u'/'));
        QCOMPARE(data.error(), u"Az adatbázis mappája nem létezik: /srv/x;y/t=el 'a'/Adat/"_s);

        options.type = DatabaseType::PgSql;
        // A password with both ' and " has no quoting the writer accepts, so the installation
        // returns an error that names the field.
        options.databasePassword = u"a'b\"c"_s;
        QCOMPARE(
            installConnectionSettings(options).error(),
            u"Az érték nem írható a kapcsolati szövegbe, mert kétféle idézőjel is van benne: Password"_s);
    }

    // Options handed to the server library keep blanks and quotes inside
    // their values; the ODBC text puts such values in braces.
    void passedOnOptionsAreQuoted()
    {
        const auto pg = sqlConnectionOptions(
            DatabaseType::PgSql, u"Data Source=h;Extended Properties=\"application_name=a b'c\";"_s);
        // Inside a passed-on option value, a single quote gets a backslash and the whole value is
        // wrapped in single quotes.
        QCOMPARE(pg->connectOptions, u"application_name='a b\\'c'"_s);
        const auto odbc = sqlConnectionOptions(DatabaseType::MsSql,
                                               u"Data Source=srv;User ID=sa;Password=\"p;w}d\";App=x y ;"_s);
        // An ODBC value holding ; or } goes in braces with } doubled; a value with only inner
        // blanks is trimmed and left bare.
        QCOMPARE(odbc->databaseName,
                 u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv;UID=sa;PWD={p;w}}d};App=x y;"_s);
    }
};

REGISTER_TEST(TestConnectionSettings)
#include "test_connection_settings.moc"

/*
 * Tests installation twice: through installTeloran directly and through the built program run as a
 * child process. TestInstaller installs onto each TestDatabase backend and checks the written INI
 * values and database files. It then logs in as the created user and checks that a repeated
 * install is refused without adding users. It also checks that bad user fields and an unreachable
 * server leave no INI file, and it pins the connection string built for MSSQL. TestTeloranCommand
 * feeds arguments and standard input to the program and checks exit codes, printed text, written
 * files and their permissions.
 */
#include "app/core/data_module.h"
#include "app/core/installer.h"
#include "app/core/login.h"
#include "app/core/sql_connection.h"
#include "app/core/users.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/core/password.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestInstaller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installsAndLogsIn_data() { TestDatabase::addBackendRows(); }
    void installsAndLogsIn()
    {
        OPEN_TEST_DATABASE(database);
        TempFolder target;
        InstallOptions options;
        // The path has no trailing separator, so the test also checks that one is added:
        // readBaseDirectory must return `base`, which ends in '/'.
        options.baseDirectory = target.path() + u"/Teloran"_s; // no trailing separator
        options.type = database.type();
        // For PostgreSQL the options are read back from the fragments the fixture wrote, so the
        // installer connects to the database that was just created.
        if (database.type() == DatabaseType::PgSql) {
            // The test database's server and catalog, given as an installer would.
            const ConnectionString pairs =
                ConnectionString::parse(database.settings().mainConnectionString());
            const QString source = pairs.value(u"Data Source"_s);
            // "Data Source" holds "host" or "host,port". Field 0 is the host, and section 1 is
            // everything after the first comma, which is empty when no port was given.
            options.server = source.section(u',', 0, 0);
            options.port = source.section(u',', 1);
            options.catalog = pairs.value(u"Initial Catalog"_s);
            options.databaseUser = pairs.value(u"User ID"_s);
        }
        // Accented letters and an apostrophe in the name exercise the text encoding and quoting on
        // the way through the user table.
        options.userName = u"Kovács O'Neil"_s;
        options.userPassword = u"Jelszó1"_s;
        const auto iniName = installTeloran(options);
        // whyNot supplies the error text, which is empty when the install succeeded.
        QVERIFY2(iniName.has_value(), whyNot(iniName));
        const QString base = target.path() + u"/Teloran/"_s;
        QCOMPARE(*iniName, base + u"Teloran.ini"_s);
        QVERIFY(QFile::exists(base + u"Adat"_s));

        const IniFile ini(*iniName);
        QCOMPARE(readBaseDirectory(ini), base);
        QCOMPARE(ini.readString(u"CONNECT1"_s, u"Type"_s), databaseTypeName(database.type()));
        if (database.type() == DatabaseType::DBase) {
            // For SQLite the catalog is the base directory itself, with its trailing separator.
            QCOMPARE(ini.readString(u"CONNECT1"_s, u"InitCatalog"_s), u"Initial Catalog="_s + base + u';');
            QVERIFY(QFile::exists(base + u"Teloran.db"_s));
            QVERIFY(QFile::exists(base + u"Adat/Teloran.db"_s));
        }

        Tdm1 dm(ini, base);
        UserTable users(dm);
        const auto rows = users.rows();
        QVERIFY(rows.has_value());
        QCOMPARE(rows->size(), 1u);
        // The installed user is the only row, and it gets the first identifier.
        QCOMPARE(rows->front().azon, u"USR001"_s);
        // The 7-letter password is stored as a 50-character field.
        QCOMPARE(rows->front().jelszo.size(), 50);
        // Messages recorded here are checked after the login, so the login must raise none.
        RecordingReporter reporter;
        LoginCheck login(users, messageDialogSink());
        QVERIFY(login.gmRnb1Click(u"Kovács O'Neil"_s, u"Jelszó1"_s).accepted);
        QVERIFY(reporter.messages.isEmpty());

        // A second installation in the same place is refused and changes nothing.
        const auto again = installTeloran(options);
        QVERIFY(!again.has_value());
        // The refused second install adds no user.
        QCOMPARE(users.rows()->size(), 1u);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // Each row breaks one rule on the user fields: an empty name, a 17-character name against
        // a limit of 16, and an 11-character password against a limit of 10.
        QTest::newRow("no name") << QString() << u"x"_s << u"A felhasználónév nem lehet üres !"_s;
        QTest::newRow("long name") << u"12345678901234567"_s << u"x"_s
                                   << u"A felhasználónév legfeljebb 16 karakter lehet !"_s;
        QTest::newRow("long password")
            << u"admin"_s << u"12345678901"_s << u"A jelszó legfeljebb 10 karakter lehet !"_s;
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        TempFolder target;
        InstallOptions options;
        // No database type is set, so the refusal must come from the user fields alone.
        options.baseDirectory = target.path();
        options.userName = user;
        options.userPassword = password;
        const auto result = installTeloran(options);
        QVERIFY(!result.has_value());
        QTEST(result.error(), "error");
        // A refusal must happen before the INI file is written.
        QVERIFY(!QFile::exists(target.file(u"Teloran.ini"_s)));
    }

    void unreachableServerLeavesNoInstallation()
    {
        TempFolder target;
        InstallOptions options;
        options.baseDirectory = target.path();
        options.type = DatabaseType::PgSql;
        // A host that begins with '/' names a socket directory for libpq; with port 1 nothing
        // answers there, so the connection fails.
        options.server = target.path(); // no server listens there
        options.port = u"1"_s;
        options.userName = u"admin"_s;
        QVERIFY(!installTeloran(options).has_value());
        QVERIFY(!QFile::exists(target.file(u"Teloran.ini"_s)));
    }

    void connectionFragmentsOfEachType()
    {
        InstallOptions options;
        options.type = DatabaseType::MsSql;
        options.server = u"SRV\\SQL"_s;
        options.databaseUser = u"sa"_s;
        options.databasePassword = u"pw"_s;
        options.extraProperties = u"Encrypt=no"_s;
        // The expected text shows the order of the fragments and that extra properties are wrapped
        // in double quotes. "Initial Catalog" takes a default when no catalog is given.
        const ConnectionSettings s = installConnectionSettings(options).value();
        QCOMPARE(s.mainConnectionString(), u"Provider=SQLOLEDB;Data Source=SRV\\SQL;User ID=sa;Password=pw;"
                                           "Initial Catalog=Teloran;Extended Properties=\"Encrypt=no\";"_s);
        QCOMPARE(s.typeText, u"MSSQL"_s);
    }
};

// `teloran --install` as a script or a person at the terminal runs it.
class TestTeloranCommand : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 until a run fills it in.
        int exitCode = -1;
        QString output;
        QString errors;
    };
    static Run teloran(const QStringList& arguments, const QByteArray& input = QByteArray())
    {
        QProcess process;
        // TELORAN_PROGRAM is a string macro that names the executable under test.
        process.start(QStringLiteral(TELORAN_PROGRAM), arguments);
        process.write(input);
        // Closing the write channel gives the child end-of-input, so a prompt reading past the
        // supplied lines does not wait forever.
        process.closeWriteChannel();
        // Waits at most 60 seconds; the result is read whatever the outcome.
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void installByOptionsThenOpen()
    {
        TempFolder folder;
        const QString base = folder.file(u"tel"_s);
        const Run install =
            teloran({u"--install"_s, base, u"--user"_s, u"Gál Éva"_s, u"--password"_s, u"titok"_s});
        QCOMPARE(install.exitCode, 0);
        // The printed output names the identifier of the created user.
        QVERIFY(install.output.contains(u"USR001"_s));
        const Run open = teloran({u"--check"_s, base + u"/Teloran.ini"_s});
        QCOMPARE(open.exitCode, 0);
        // --check prints the INI path, the type, the number of users and the base directory with
        // its trailing '/'.
        QCOMPARE(open.output.trimmed(),
                 base + u"/Teloran.ini: DBASE, 1 felhasználó, alapkönyvtár "_s + base + u'/');
        // A second installation in the same folder is refused.
        QCOMPARE(teloran({u"--install"_s, base, u"--user"_s, u"x"_s, u"--password"_s, u"y"_s}).exitCode, 1);
    }

    void asksNameAndPasswordTwice()
    {
        TempFolder folder;
        const QString base = folder.file(u"tel"_s);
        // Standard input answers the name, the password and the repeated password. Here the two
        // passwords differ, so the program exits with 1 and writes no INI file.
        const Run differ = teloran({u"--install"_s, base}, "admin\nalma\nkorte\n");
        QCOMPARE(differ.exitCode, 1);
        QVERIFY(differ.errors.contains(u"A két jelszó nem egyezik meg!"_s));
        QVERIFY(!QFile::exists(base + u"/Teloran.ini"_s));
        const Run same = teloran({u"--install"_s, base}, "admin\nalma\nalma\n");
        QCOMPARE(same.exitCode, 0);
        // Opened the way the program builds it, with the trailing separator added to the base
        // directory.
        Tdm1 dm(IniFile(base + u"/Teloran.ini"_s), base + u'/');
        UserTable users(dm);
        RecordingReporter reporter;
        QVERIFY(LoginCheck(users, messageDialogSink()).gmRnb1Click(u"admin"_s, u"alma"_s).accepted);
    }

    // A main INI file that is not there is named as missing, not reported as
    // an empty setting of it; a scheduled import stops with 2.
    void missingInstallationIsReported()
    {
        TempFolder folder;
        const QString ini = folder.file(u"Teloran.ini"_s);
        // --check on a missing INI file exits with 1; the same INI passed before --import exits
        // with 2. Both runs name the missing file.
        const Run open = teloran({u"--check"_s, ini});
        QCOMPARE(open.exitCode, 1);
        QCOMPARE(open.errors.trimmed(), u"Nem található a program INI-fájlja: "_s + ini);
        const Run import = teloran({ini, u"--import"_s});
        QCOMPARE(import.exitCode, 2);
        QCOMPARE(import.errors.trimmed(), u"Nem található a program INI-fájlja: "_s + ini);
    }

    // The installation writes where the import looks (asked when no option
    // gives it), in a folder whose name holds a ";" and a blank; the files that
    // hold passwords and calls are the owner's alone.
    void importFolderAndPrivateFiles()
    {
        TempFolder folder;
        // A ';' and a blank in the folder name must survive the "Initial Catalog=...;" fragment
        // and the INI file.
        const QString base = folder.file(u"a;b tel"_s);
        const QString kalvix = folder.file(u"kalvix"_s);
        // The fourth line answers the prompt for the import folder.
        const Run install = teloran({u"--install"_s, base}, "admin\nalma\nalma\n" + kalvix.toUtf8() + "\n");
        QCOMPARE(install.exitCode, 0);
        const IniFile ceg(base + u"/Ceg.ini"_s);
        // The folder is stored with a trailing separator.
        QCOMPARE(ceg.readString(u"IMPORT"_s, u"UTVONAL"_s), kalvix + u'/');
        QCOMPARE(ceg.readString(u"IMPORT"_s, u"IMPTIPUS"_s), u"2"_s);
        QCOMPARE(ceg.readString(u"IMPORT"_s, u"MASZK"_s), u"D*.txt"_s);
        // Any group or other permission bit fails the check, and the owner must be able to read
        // and write.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const QString& file : {u"/Teloran.ini"_s, u"/Teloran.db"_s, u"/Adat/Teloran.db"_s}) {
            const QFile::Permissions rights = QFileInfo(base + file).permissions();
            // The failure message names the file that failed.
            QVERIFY2(!(rights & others) && rights.testFlags(QFile::ReadOwner | QFile::WriteOwner),
                     qPrintable(file));
        }
        const Run open = teloran({u"--check"_s, base + u"/Teloran.ini"_s});
        QCOMPARE(open.exitCode, 0);
        // QDir sorts by name, and only these three files may sit in the base folder, so no stray
        // files are left there.
        QCOMPARE(QDir(base).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 (QStringList{u"Ceg.ini"_s, u"Teloran.db"_s, u"Teloran.ini"_s}));

        // By option, and without a folder the default stays.
        const QString other = folder.file(u"other"_s);
        // --import-folder gives the import folder without a prompt.
        QCOMPARE(teloran({u"--install"_s, other, u"--user"_s, u"a"_s, u"--password"_s, u"b"_s,
                          u"--import-folder"_s, kalvix})
                     .exitCode,
                 0);
        QCOMPARE(IniFile(other + u"/Ceg.ini"_s).readString(u"IMPORT"_s, u"UTVONAL"_s), kalvix + u'/');
        const QString plain = folder.file(u"plain"_s);
        QCOMPARE(teloran({u"--install"_s, plain, u"--user"_s, u"a"_s, u"--password"_s, u"b"_s}).exitCode, 0);
        // Without the option the key is not written at all.
        QVERIFY(!IniFile(plain + u"/Ceg.ini"_s).valueExists(u"IMPORT"_s, u"UTVONAL"_s));
    }
};

REGISTER_TEST(TestInstaller)
REGISTER_TEST(TestTeloranCommand)
#include "test_installer.moc"

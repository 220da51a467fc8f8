/*
 * Tests the users table and the user maintenance rules against each test database backend. Each
 * test opens a fresh database, builds a UserTable over its data module and, where rules are
 * checked, a UserMaintenance bound to a current user identifier. A RecordingReporter collects the
 * messages the maintenance code reports, so each test can compare what a user would have seen.
 * addRows writes rows past UserTable, so the tests can set up identifier gaps and fixed names that
 * later checks look up.
 */
#include "app/core/login.h"
#include "app/core/users.h"
#include "common/core/messages.h"
#include "common/core/password.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "test_main.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Mode = UserMaintenance::InputMode;
using Focus = UserMaintenance::InputFocus;

// Builds the expected record of a plain message from its text, kind letter and button letters,
// with the same trailing -1 that these tests' reported messages carry.
ReportedMessage message(const QString& text, QChar kind, const QString& buttons)
{
    return {ReportedMessage::Message, text, kind, buttons, -1};
}

// Adds users with the identifiers given, by writing the rows directly.
void addRows(Tdm1& dm, const QStringList& ids)
{
    // A QVERIFY failure inside this helper returns from addRows only, so the calling test goes on
    // and fails on its own later checks.
    auto query = dm.qrNevek();
    QVERIFY(query.has_value());
    for (const QString& id : ids) {
        query->prepare(u"insert into Nevek (nev, jelszo, azon) values (:nev, :jelszo, :azon)"_s);
        // Each name is "user " plus its identifier, which is why later tests look rows up as "user
        // USR002".
        query->bindValue(u":nev"_s, QString(u"user "_s + id));
        // The password is encoded as UserTable stores it, so DecodeTextA gives back "pw" for these
        // rows.
        query->bindValue(u":jelszo"_s, encodeUserPassword(u"pw"_s));
        query->bindValue(u":azon"_s, id);
        QVERIFY(query->exec());
    }
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One data row per backend, so the test body runs once for each backend.
    void identifiersCountUpFromTheHighest_data() { TestDatabase::addBackendRows(); }
    void identifiersCountUpFromTheHighest()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        // On an empty table the first identifier is USR001.
        QCOMPARE(table.nextIdentifier().value(), u"USR001"_s);
        QCOMPARE(table.add(u"első"_s, u"a"_s).value(), u"USR001"_s);
        // Leaves a gap: the table now holds USR001, USR002 and USR005, and the next add gives
        // USR006, so the next number follows the highest and gaps are never filled.
        addRows(*dm, {u"USR002"_s, u"USR005"_s});
        QCOMPARE(table.add(u"új"_s, u"b"_s).value(), u"USR006"_s);
        const auto rows = table.rows();
        // Four rows in all, USR001, USR002, USR005 and USR006, with the one just added coming
        // last.
        QCOMPARE(rows->size(), 4u);
        QCOMPARE(rows->back().nev, u"új"_s);
        // A one-letter password is stored as 50 characters, which DecodeTextA turns back into the
        // plain text.
        QCOMPARE(rows->back().jelszo.size(), 50);
        QCOMPARE(DecodeTextA(rows->back().jelszo), u"b"_s);
    }

    void apostropheNameStoredFoundAndRefusedTwice_data() { TestDatabase::addBackendRows(); }
    void apostropheNameStoredFoundAndRefusedTwice()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        // admin takes USR001, so the name with apostrophes gets USR002.
        QVERIFY(table.add(u"admin"_s, u"x"_s).has_value());
        UserMaintenance users(table, u"USR001"_s, messageDialogSink());
        RecordingReporter reporter;
        // Apostrophes, a semicolon and a double dash must all be stored and compared as plain
        // text.
        const QString name = u"O'Brien'; --"_s;
        QVERIFY(users.checkInput(Mode::NewUser, name, u"pw"_s, u"pw"_s).accepted);
        QCOMPARE(users.addUser(name, u"pw"_s), std::optional<QString>(u"USR002"_s));
        const auto found = table.findByName(name);
        QVERIFY(found.has_value() && found->has_value());
        QCOMPARE((*found)->azon, u"USR002"_s);
        // The same name is now found, so the check is refused with the focus on the user field and
        // exactly one message.
        const auto check = users.checkInput(Mode::NewUser, name, u"pw"_s, u"pw"_s);
        QVERIFY(!check.accepted);
        QCOMPARE(check.focus, Focus::User);
        QCOMPARE(reporter.messages,
                 QList<ReportedMessage>{message(u"Ez a felhasználónév már foglalt !"_s, u'H', u"R"_s)});
        // Neither check added a row: only admin and the apostrophe name remain.
        QCOMPARE(table.rows()->size(), 2u);
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("text");
        for (const QString& b : TestDatabase::backends()) {
            // Prefixes each row's name with the backend and streams the backend as the first
            // column, so every case runs once per backend.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(b + u": "_s + QString::fromUtf8(name))) << b;
            };
            row("new name") << int(Mode::NewUser) << u"kati"_s << u"a"_s << u"a"_s << true << int(Focus::None)
                            << false << QString();
            // In new-user mode, empty passwords pass as long as both are equal.
            row("empty passwords") << int(Mode::NewUser) << u"kati"_s << QString() << QString() << true
                                   << int(Focus::None) << false << QString();
            row("taken name") << int(Mode::NewUser) << u"admin"_s << u"a"_s << u"a"_s << false
                              << int(Focus::User) << false << u"Ez a felhasználónév már foglalt !"_s;
            // The database compares texts with regard to letter case.
            row("other case") << int(Mode::NewUser) << u"Admin"_s << u"a"_s << u"a"_s << true
                              << int(Focus::None) << false << QString();
            // Unequal passwords send the focus to the first password and ask for both to be
            // cleared.
            row("passwords differ") << int(Mode::NewUser) << u"kati"_s << u"a"_s << u"b"_s << false
                                    << int(Focus::Password1) << true << u"A két jelszó nem egyezik meg!"_s;
            // In password mode the name is not checked, so the taken name "admin" passes.
            row("password change ignores the name") << int(Mode::Password) << u"admin"_s << u"c"_s << u"c"_s
                                                    << true << int(Focus::None) << false << QString();
            row("empty name") << int(Mode::NewUser) << QString() << u"a"_s << u"a"_s << false
                              << int(Focus::User) << false << u"A felhasználónév nem lehet üres !"_s;
        }
    }
    void inputChecks()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(int, mode);
        QFETCH(QString, user);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(QString, text);
        auto dm = database.dataModule();
        UserTable table(*dm);
        // admin is added before every case so that "taken name" has a row to collide with.
        QVERIFY(table.add(u"admin"_s, u"x"_s).has_value());
        UserMaintenance users(table, u"USR001"_s, messageDialogSink());
        RecordingReporter reporter;
        const auto check = users.checkInput(Mode(mode), user, password1, password2);
        QTEST(check.accepted, "accepted");
        QTEST(int(check.focus), "focus");
        QTEST(check.clearPasswords, "clear");
        // Cases with no expected text must report no message at all.
        QCOMPARE(reporter.texts(), text.isEmpty() ? QStringList() : QStringList{text});
    }

    void mainUserRights_data() { TestDatabase::addBackendRows(); }
    void mainUserRights()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        addRows(*dm, {u"USR001"_s, u"USR002"_s, u"USR003"_s});
        // Copied by value before the deletion, so rows[1] and rows[2] stay usable after the table
        // changes.
        const auto rows = *table.rows();
        RecordingReporter reporter;

        UserMaintenance main(table, u"USR001"_s, messageDialogSink());
        QVERIFY(main.mainUserButtonsVisible());
        // The main user may change their own password and anyone else's.
        QVERIFY(main.mayChangePassword(rows[0]));
        QVERIFY(main.mayChangePassword(rows[2]));
        // Across these calls exactly one message is reported: the refusal to delete the main user,
        // which the take below collects.
        QVERIFY(!main.mayDelete(rows[0]));
        QVERIFY(main.mayDelete(rows[1]));
        QCOMPARE(UserMaintenance::deleteQuestion(rows[1]), u"Biztos benne? (Törlés: user USR002)"_s);
        // The delete succeeds and leaves two rows.
        QVERIFY(main.deleteUser(rows[1]));
        QCOMPARE(reporter.take(), (QList<ReportedMessage>{
                                      message(u"A fő felhasználó (USR001) nem törölhető."_s, u'I', u"R"_s)}));
        QCOMPARE(table.rows()->size(), 2u);

        // With another user current, the main-user buttons are hidden and only that user's own
        // password may change; refusing rows[2] reports the one message taken below.
        UserMaintenance other(table, u"USR002"_s, messageDialogSink());
        QVERIFY(!other.mainUserButtonsVisible());
        QVERIFY(!other.mayChangePassword(rows[2]));
        QVERIFY(other.mayChangePassword(rows[1]));
        QCOMPARE(reporter.take(),
                 QList<ReportedMessage>{message(u"Csak a saját jelszó módosítható."_s, u'I', u"R"_s)});
        // A static rule: the row buttons are enabled for 1 and disabled for 0.
        QVERIFY(UserMaintenance::rowButtonsEnabled(1));
        QVERIFY(!UserMaintenance::rowButtonsEnabled(0));
    }

    void passwordChangeOnTheSameConnection_data() { TestDatabase::addBackendRows(); }
    void passwordChangeOnTheSameConnection()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        addRows(*dm, {u"USR001"_s, u"USR002"_s});
        UserMaintenance users(table, u"USR001"_s, messageDialogSink());
        RecordingReporter reporter;
        // The identifier is given in lower case, yet USR002's password changes, so identifiers
        // match here regardless of letter case.
        QVERIFY(users.changePassword(u"usr002"_s, u"Új"_s));
        QCOMPARE(DecodeTextA(table.findByName(u"user USR002"_s)->value().jelszo), u"Új"_s);
        // The other row keeps its original password.
        QCOMPARE(DecodeTextA(table.findByName(u"user USR001"_s)->value().jelszo), u"pw"_s);
        // An identifier with no row fails and reports a write-error message with kind 'H'.
        QVERIFY(!users.changePassword(u"USR009"_s, u"x"_s));
        QCOMPARE(reporter.messages, QList<ReportedMessage>{message(
                                        u"Nem sikerült a frissítés. (Nevek.dbf íráshiba)"_s, u'H', u"R"_s)});
    }
};

REGISTER_TEST(TestUsers)
#include "test_users.moc"

/*
 * Tests the login check against a user table on each backend, the stored password forms it
 * accepts, and the remembered last user name. Each backend case opens a fresh TestDatabase, fills
 * users through UserTable or through direct inserts, and drives LoginCheck as the dialog would:
 * name entry, password entry, the OK click and a name change. The dialog messages captured by a
 * RecordingReporter are then compared in order.
 */
#include "app/core/login.h"
#include "app/core/users.h"
#include "common/core/messages.h"
#include "common/core/password.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "test_main.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Focus = LoginCheck::Focus;

// Builds the record expected for an information message of kind 'I'.
ReportedMessage information(const QString& text)
{
    return {ReportedMessage::Message, text, u'I', u"R"_s, -1};
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginRefusedAndAccepted_data() { TestDatabase::addBackendRows(); }
    void loginRefusedAndAccepted()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        // Users added in this order get USR001 and USR002, as the checks below show.
        QVERIFY(table.add(u"admin"_s, u"Titok"_s).has_value());
        QVERIFY(table.add(u"D'Artagnan"_s, u"kard"_s).has_value());
        LoginCheck login(table, messageDialogSink());
        RecordingReporter reporter;

        QCOMPARE(login.lbAzon(), u"Azonosító:"_s);
        // An unknown name keeps the focus on the name field and records the first "not found"
        // message.
        QCOMPARE(login.deJelszoEnter(u"nincs"_s), Focus::Name);
        QCOMPARE(login.lbAzon(), u"Azonosító:"_s);
        // The click with the unknown name records the second, identical message.
        QCOMPARE(login.gmRnb1Click(u"nincs"_s, u"x"_s).accepted, false);
        // A known name shows its identifier in the label and moves no focus.
        QCOMPARE(login.deJelszoEnter(u"admin"_s), Focus::None);
        QCOMPARE(login.lbAzon(), u"Azonosító: USR001"_s);
        // The comparison is case-sensitive.
        const auto wrong = login.gmRnb1Click(u"admin"_s, u"titok"_s);
        QVERIFY(!wrong.accepted);
        QCOMPARE(wrong.focus, Focus::Password);
        QVERIFY(login.gmRnb1Click(u"admin"_s, u"Titok"_s).accepted);
        QCOMPARE(login.currentUser(), u"USR001"_s);

        // A changed name withdraws the identification; "Rendben" identifies again.
        login.deNevChange();
        QCOMPARE(login.lbAzon(), u"Azonosító:"_s);
        QVERIFY(login.gmRnb1Click(u"D'Artagnan"_s, u"kard"_s).accepted);
        QCOMPARE(login.currentUser(), u"USR002"_s);
        // Exactly three messages in order; accepted logins add none.
        QCOMPARE(reporter.messages,
                 (QList<ReportedMessage>{
                     information(u"A megadott felhasználónév nem található.;Kérem írjon be létezőt!"_s),
                     information(u"A megadott felhasználónév nem található.;Kérem írjon be létezőt!"_s),
                     information(u"A felhasználónévhez megadott jelszó hibás.;Kérem írja be helyesen!"_s)}));
    }

    void storedPasswordVariants_data() { TestDatabase::addBackendRows(); }
    void storedPasswordVariants()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        UserTable table(*dm);
        // Rows are inserted through the module's own query so that the password column can hold
        // forms chosen here, including an empty value.
        auto query = dm->qrNevek();
        QVERIFY(query.has_value());
        // The stored forms are: A-encoded, B-encoded, a plain empty value, and an A-encoded empty
        // password. The encoded forms are 50 characters wide.
        const QList<std::pair<QString, QString>> rows{{u"a"_s, EncodeTextA(u"jelszó"_s, 50)},
                                                      {u"b"_s, EncodeTextB(u"jelszó"_s, 50)},
                                                      {u"c"_s, QString()},
                                                      {u"d"_s, EncodeTextA(QString(), 50)}};
        int n = 0;
        for (const auto& [name, stored] : rows) {
            query->prepare(u"insert into Nevek (nev, jelszo, azon) values (:n, :j, :a)"_s);
            query->bindValue(u":n"_s, name);
            query->bindValue(u":j"_s, stored);
            // ++n numbers the identifiers USR001 to USR004.
            query->bindValue(u":a"_s, QString(u"USR00"_s + QString::number(++n)));
            QVERIFY(query->exec());
        }
        // Asserts that a B-encoded text begins with a character code of at least 130.
        QVERIFY(EncodeTextB(u"x"_s, 50).front().unicode() >= 130);
        RecordingReporter reporter;
        QVERIFY(LoginCheck(table, messageDialogSink()).gmRnb1Click(u"a"_s, u"jelszó"_s).accepted);
        QVERIFY(LoginCheck(table, messageDialogSink()).gmRnb1Click(u"b"_s, u"jelszó"_s).accepted);
        // An empty password is accepted when it is stored encoded. The plain empty value of "c" is
        // refused as damaged, with the focus on the password and one message.
        QVERIFY(LoginCheck(table, messageDialogSink()).gmRnb1Click(u"d"_s, QString()).accepted);
        const auto damaged = LoginCheck(table, messageDialogSink()).gmRnb1Click(u"c"_s, QString());
        QVERIFY(!damaged.accepted);
        QCOMPARE(damaged.focus, Focus::Password);
        QCOMPARE(reporter.messages,
                 QList<ReportedMessage>{information(
                     u"A jelszavakat tartalmazó fájl megsérült.;Kérem gondoskodjon a helyreállításról!"_s)});
    }

    void lastUser()
    {
        TempFolder folder;
        // QSettings writes to an INI file in the temporary folder, so the test touches nothing
        // outside it.
        QSettings settings(folder.file(u"registry.ini"_s), QSettings::IniFormat);
        LastUser last(&settings);
        // With nothing stored, read() returns "admin".
        QCOMPARE(last.read(), u"admin"_s);
        last.writeIfChanged(u"admin"_s, u"admin"_s);
        // Writing an unchanged name stores nothing.
        QVERIFY(!settings.contains(u"LastUser"_s));
        last.writeIfChanged(u"admin"_s, u"O'Hara"_s);
        QCOMPARE(settings.value(u"LastUser"_s).toString(), u"O'Hara"_s);
        QCOMPARE(last.read(), u"O'Hara"_s);
        last.write(QString());
        // After an empty name is written, read() falls back to "admin".
        QCOMPARE(last.read(), u"admin"_s);
    }
};

REGISTER_TEST(TestLogin)
#include "test_login.moc"

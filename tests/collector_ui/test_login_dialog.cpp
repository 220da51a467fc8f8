/*
 * Tests the administrator login dialog TdlPwd against a real Kalvix.ini in a TempFolder, answering
 * it with keys as a user would. Each test writes the file with administrator entry 1 through
 * writeKalvixIni, builds TdlPwd on an IniFile of it, and arms answerLogin before Execute, because
 * Execute blocks while the modal dialog is open. Messages the login raises are answered by pre-set
 * answers and compared through answeredTexts. init clears those answers before every row so none
 * carry over.
 */
#include "common/ui/dos_edit.h"
#include "kalvix_window_fixture.h"
#include "test_main.h"

#include <QFile>
using namespace kalvix;

// The administrator login, on a real settings file, answered with keys.
class TestLoginDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    // One row per login purpose, with the last line of its panel and the panel's background
    // colour.
    void purposeShowsItsPanel_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("close") << int(LoginPurpose::Close) << u"ELVESZHETNEK !"_s << QColor(255, 0, 0);
        QTest::newRow("settings") << int(LoginPurpose::Settings) << u"és jelszó szükséges !"_s
                                  << QColor(0, 255, 0);
        QTest::newRow("stop") << int(LoginPurpose::Stop) << u"ELVESZHETNEK !"_s << QColor(255, 0, 0);
    }
    void purposeShowsItsPanel()
    {
        QFETCH(int, purpose);
        QFETCH(QString, lastLine);
        QFETCH(QColor, colour);
        TempFolder folder;
        writeKalvixIni(folder, QString());
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        TdlPwd dialog(ini);
        QCOMPARE(dialog.windowTitle(), u" Rendszergazdai műveletekhez"_s);
        LoginSeen seen;
        // Armed before Execute, since the dialog is modal and blocks until answered.
        answerLogin(kAdmin, kAdminPassword, true, &seen);
        QVERIFY(dialog.Execute(LoginPurpose(purpose)));
        QCOMPARE(seen.visiblePanels, 1);
        // Compared against loginPanel's own lines, so the whole visible panel must match the table
        // for that purpose.
        QCOMPARE(seen.panelLines, loginPanel(LoginPurpose(purpose)).lines);
        QCOMPARE(seen.panelLines.last(), lastLine);
        QVERIFY(seen.focusOnName);
        QCOMPARE(dialog.panelOf(LoginPurpose(purpose))->palette().color(QPalette::Window), colour);
        // Nothing typed is kept for the next request.
        QVERIFY(dialog.deNev->text().isEmpty() && dialog.deJsz->text().isEmpty());
        // A successful login raises no message at all.
        QCOMPARE(answeredTexts(), QStringList());
    }

    void bothFieldsShowAsterisks()
    {
        TempFolder folder;
        writeKalvixIni(folder, QString());
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        TdlPwd dialog(ini);
        // With Password echo mode, "abc" in either field displays as three asterisks.
        for (TdosEdit* edit : {dialog.deNev, dialog.deJsz}) {
            edit->setText(u"abc"_s);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QCOMPARE(edit->displayText(), u"***"_s);
        }
    }

    // Accounts as stored: entry 1 admin/titok, entry 2 deleted, entry 3 with an empty password.
    void accounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("messages");
        const QStringList refused{kLoginRefused};
        QTest::newRow("built-in account") << u"quintor"_s << u"fenwal"_s << true << true << QStringList();
        QTest::newRow("configured entry 1") << kAdmin << kAdminPassword << true << true << QStringList();
        QTest::newRow("empty password of entry 3") << u"ures"_s << QString() << true << true << QStringList();
        QTest::newRow("wrong password") << kAdmin << u"rossz"_s << true << false << refused;
        QTest::newRow("name in other case") << u"Admin"_s << kAdminPassword << true << false << refused;
        QTest::newRow("password in other case") << u"quintor"_s << u"Fenwal"_s << true << false << refused;
        // An empty name and password must not match the emptied entry 2.
        QTest::newRow("deleted entry 2, nothing typed") << QString() << QString() << true << false << refused;
        QTest::newRow("Esc") << kAdmin << kAdminPassword << false << false << QStringList();
    }
    void accounts()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, confirm);
        QFETCH(bool, allowed);
        QFETCH(QStringList, messages);
        TempFolder folder;
        writeKalvixIni(folder, QString());
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        // Entry 2 is stored first, then overwritten with empty values, so the file holds a deleted
        // entry.
        QVERIFY(storeAdministrator(ini, 2, u"kata"_s, u"pw"_s, u"pw"_s));
        QVERIFY(storeAdministrator(ini, 2, QString(), QString(), QString()));
        QVERIFY(storeAdministrator(ini, 3, u"ures"_s, QString(), QString()));
        TdlPwd dialog(ini);
        answerLogin(name, password, confirm);
        // Only refused logins ask a question; mrOk lets it close without waiting. Esc raises none.
        if (!messages.isEmpty())
            setNextAnswer(mrOk);
        // Execute returns true only for an accepted login.
        QCOMPARE(dialog.Execute(LoginPurpose::Stop), allowed);
        QCOMPARE(answeredTexts(), messages);
    }

    // A settings file deleted or edited by hand locks every administrator
    // action, the built-in account's too; the login is not even shown.
    void tamperedSettingsFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // An empty key stands for deleting the file instead of editing it.
        QTest::newRow("file deleted") << QString() << QString();
        QTest::newRow("NEV1 typed in plain text") << u"NEV1"_s << u"admin"_s;
        QTest::newRow("PWD1 empty") << u"PWD1"_s << QString();
    }
    void tamperedSettingsFile()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TempFolder folder;
        writeKalvixIni(folder, QString());
        // Opened before the file is removed or edited, so TdlPwd works on the changed file.
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        if (key.isEmpty())
            QVERIFY(QFile::remove(folder.file(u"Kalvix.ini"_s)));
        else
            QVERIFY(ini.writeString(u"ADMIN"_s, key, value));
        TdlPwd dialog(ini);
        // The locking message is answered in advance; no login answer is armed because the dialog
        // is expected not to open.
        setNextAnswer(mrOk);
        QVERIFY(!dialog.Execute(LoginPurpose::Close));
        QCOMPARE(answeredTexts(), QStringList{u"A Kalvix.ini fájlt kitörölték, vagy megváltoztatták!"_s});
        QVERIFY(!dialog.isVisible());
    }
};

REGISTER_TEST(TestLoginDialog)
#include "test_login_dialog.moc"

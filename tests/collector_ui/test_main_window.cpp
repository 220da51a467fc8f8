/*
 * Tests the collector's main window, TdlAform1, as built by KalvixForms from a real settings file.
 * WindowFixture links the window to a pseudo-terminal pair: the collector end goes into the
 * settings as the port, and PbxSimulator writes records into the other end. The network tests
 * write a TCP section and drive an ExchangeConnection instead. Logins are answered by answerLogin,
 * which must be armed before the click or close that opens them. Other messages get pre-set
 * answers, and their texts come back through answeredTexts. Three test classes share these
 * helpers, and each clears pending answers in init.
 */
#include "collector/core/collector_program.h"
#include "collector/core/last_calls.h"
#include "collector/ui/main_window.h"
#include "collector/ui/plain_forms.h"
#include "collector/ui/port_dialog.h"
#include "collector/ui/run_panel.h"
#include "collector/ui/window_mode.h"
#include "collector_fixture.h"
#include "kalvix_window_fixture.h"
#include "pbx_simulator.h"
#include "pseudo_terminal.h"
#include "tcp_exchange.h"
#include "test_main.h"

#include "common/ui/buttons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
using namespace kalvix;

namespace {

// The collector with its window; receiving on a pseudo-terminal when run is 1.
struct WindowFixture {
    // The line must start first because the settings need its collectorEnd. If it fails, forms
    // stays null, and each test checks f.forms before using the window.
    explicit WindowFixture(int run = 0, const QString& kind = u"1-002-01"_s) : line(folder.path())
    {
        if (!line.start())
            return;
        writeKalvixIni(folder, settingsText(kind, run, line.collectorEnd));
        forms = std::make_unique<KalvixForms>(folder.path());
    }
    TdlAform1& window() { return *forms->dlAform1; }
    bool receiving() { return window().program().isReceiving(); }
    // RUN as stored in the settings; -1 means the key is missing.
    qint64 storedRun() { return window().program().settings().readInteger(kSectionOther, kKeyRun, -1); }
    QStringList listLines() { return window().Memo1->toPlainText().split(u'\n'); }

    // Declared before line, so the folder exists when line is constructed with its path.
    TempFolder folder;
    PseudoTerminalPair line;
    std::unique_ptr<KalvixForms> forms;
};

// Receiving means RUN is lime and lowered while STOP is raised; looksStopped checks the mirror
// image with STOP red.
bool looksReceiving(const TdlAform1& w)
{
    return w.pnRUN->colour() == kLime && !w.pnRUN->isRaised() && w.pnSTP->isRaised();
}

bool looksStopped(const TdlAform1& w)
{
    return w.pnSTP->colour() == kRed && !w.pnSTP->isRaised() && w.pnRUN->isRaised();
}

} // namespace

// The main window: run switch, closing, the list of the last calls.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareCollectorWindows();
        REQUIRE_SOCAT();
    }
    void init() { clearNextAnswers(); }

    void stopNeedsTheLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("stops");
        QTest::newRow("Esc") << kAdmin << kAdminPassword << false << false;
        QTest::newRow("wrong password") << kAdmin << u"rossz"_s << true << false;
        QTest::newRow("no name") << QString() << QString() << true << false;
        QTest::newRow("built-in account") << u"quintor"_s << u"fenwal"_s << true << true;
        QTest::newRow("configured administrator") << kAdmin << kAdminPassword << true << true;
    }
    void stopNeedsTheLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, confirm);
        QFETCH(bool, stops);
        WindowFixture f(1);
        QVERIFY(f.forms);
        QVERIFY(f.receiving());
        QVERIFY(looksReceiving(f.window()));
        LoginSeen seen;
        answerLogin(name, password, confirm, &seen);
        // The refusal message comes only when the user confirms and the login fails; Esc closes
        // the login without one.
        const bool refusedWithMessage = confirm && !stops;
        if (refusedWithMessage)
            setNextAnswer(mrOk);
        // The click returns only after the armed login has been answered.
        QTest::mouseClick(f.window().pnSTP, Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.panelLines, loginPanel(LoginPurpose::Stop).lines);
        QCOMPARE(answeredTexts(), refusedWithMessage ? QStringList{kLoginRefused} : QStringList());
        QCOMPARE(f.receiving(), !stops);
        QCOMPARE(looksStopped(f.window()), stops);
        // RUN is written as 0 only when the stop went through; a refused stop leaves 1.
        QCOMPARE(f.storedRun(), stops ? 0 : 1);
    }

    // START needs no login; the lowered panel does nothing.
    void startWithoutLogin()
    {
        WindowFixture f(0);
        QVERIFY(f.forms);
        QVERIFY(looksStopped(f.window()));
        // No login is armed, since STOP while already stopped must not ask for one or change
        // anything.
        QTest::mouseClick(f.window().pnSTP, Qt::LeftButton);
        QVERIFY(!f.receiving());
        QTest::mouseClick(f.window().pnRUN, Qt::LeftButton);
        QVERIFY(f.receiving());
        QVERIFY(looksReceiving(f.window()));
        QCOMPARE(f.storedRun(), 1);
        // A second click on the lowered RUN panel keeps reception on and raises no message.
        QTest::mouseClick(f.window().pnRUN, Qt::LeftButton);
        QVERIFY(f.receiving());
        QCOMPARE(answeredTexts(), QStringList());
    }

    // A record the PBX sends shows in the list in place of the placeholder.
    void receivedRecordIsListed()
    {
        WindowFixture f(1);
        QVERIFY(f.forms);
        // Before any record, the list holds just the placeholder line.
        QCOMPARE(f.listLines(), QStringList{LastCallsList::placeholder()});
        PbxSimulator pbx(f.line.pbxEnd);
        QVERIFY(pbx.isOpen());
        const QString line = tdaLine(u"23/05/25"_s);
        // The record is sent in two pieces split at character 20, so the reader has to join them
        // into one line.
        pbx.sendChunks({cp1250::encode(line.left(20)), cp1250::encode(line.mid(20))});
        QTRY_COMPARE(f.listLines().size(), 1);
        // The list shows the record as filed, with the date as year.month.day.
        const QString filed = cp1250::decode(f.folder.read(u"KVdata.txt"_s));
        QCOMPARE(filed.size(), 82);
        // The filed record is 82 characters. The list line is the date as 2025.05.23 followed by
        // the 66 characters from position 8 of the filed record.
        QCOMPARE(f.listLines(), QStringList{u"2025.05.23"_s + filed.mid(8, 66)});
    }

    // Losing the port: told once, the panels show STOP, START opens it again.
    void lostPortShowsStop()
    {
        WindowFixture f(1);
        QVERIFY(f.forms);
        // The lost port is expected to raise exactly one message, answered in advance.
        setNextAnswer(mrOk);
        // Stopping the pair cuts the collector's serial line under it.
        f.line.stop();
        QTRY_VERIFY(!f.receiving());
        QVERIFY(looksStopped(f.window()));
        const QStringList messages = answeredTexts();
        QCOMPARE(messages.size(), 1);
        // The message names the collector end of the line, followed by further detail.
        QVERIFY(messages[0].startsWith(u"A soros port megszakadt: "_s + f.line.collectorEnd));
        // With the line back, RUN reopens the port without a login.
        QVERIFY(f.line.start());
        QTest::mouseClick(f.window().pnRUN, Qt::LeftButton);
        QVERIFY(f.receiving());
    }

    void closingNeedsTheLogin_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("closes");
        QTest::newRow("close box, Esc") << false << kAdminPassword << false << false;
        QTest::newRow("close box, wrong password") << false << u"rossz"_s << true << false;
        QTest::newRow("close box, administrator") << false << kAdminPassword << true << true;
        QTest::newRow("menu, Esc") << true << kAdminPassword << false << false;
        QTest::newRow("menu, administrator") << true << kAdminPassword << true << true;
    }
    void closingNeedsTheLogin()
    {
        QFETCH(bool, fromMenu);
        QFETCH(QString, password);
        QFETCH(bool, confirm);
        QFETCH(bool, closes);
        WindowFixture f(1);
        QVERIFY(f.forms);
        TdlAform1& window = f.window();
        // Without a notification area the window is on the screen from the start.
        QVERIFY(!window.trayIcon());
        QVERIFY(window.isVisible());
        // Counts programClosing, which must fire once only for an accepted close.
        QSignalSpy closing(&window, &TdlAform1::programClosing);
        LoginSeen seen;
        answerLogin(kAdmin, password, confirm, &seen);
        // Only a confirmed but refused login raises the message to answer.
        if (confirm && !closes)
            setNextAnswer(mrOk);
        // Both the menu item and the close box must go through the same login.
        if (fromMenu)
            window.mpKilep->trigger();
        else
            window.close();
        QCOMPARE(seen.panelLines, loginPanel(LoginPurpose::Close).lines);
        QCOMPARE(closing.size(), closes ? 1 : 0);
        QCOMPARE(window.isVisible(), !closes);
        QCOMPARE(answeredTexts(), confirm && !closes ? QStringList{kLoginRefused} : QStringList());
        // Reception goes on until the program really ends.
        QVERIFY(f.receiving());
    }

    void menuShowsTheWindow()
    {
        WindowFixture f(0);
        QVERIFY(f.forms);
        TdlAform1& window = f.window();
        // Items 0 and 2 are the two commands, with a separator at index 1 between them.
        const QStringList items{window.Menu1->actions()[0]->text(), window.Menu1->actions()[2]->text()};
        QCOMPARE(items, (QStringList{u"Kezelőablak megnyitása"_s, u"Program bezárása"_s}));
        QVERIFY(window.Menu1->actions()[1]->isSeparator());
        window.hide();
        // The menu command shows a window that was hidden.
        window.mpMutat->trigger();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), u" Kalvix - Com.Port.Reader for Teloran - ver 2.11"_s);
    }

    // A left click on the tray icon hides a visible window and shows a hidden
    // one; "Ikon állapotba" hides it into the icon, or, with no notification
    // area to hide into, makes it small.
    void trayClicksAndIconButton()
    {
        WindowFixture f(0);
        QVERIFY(f.forms);
        TdlAform1& window = f.window();
        QVERIFY(window.isVisible());
        // trayActivated is called directly because there is no tray icon to click.
        window.trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(!window.isVisible());
        // A context activation leaves the hidden window hidden.
        window.trayActivated(QSystemTrayIcon::Context);
        QVERIFY(!window.isVisible());
        window.trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        // With no tray to hide into, the icon button only minimizes the window.
        QTest::mouseClick(window.sbTray, Qt::LeftButton);
        QVERIFY(window.isMinimized());
        // A tray trigger restores a minimized window as well as showing it.
        window.trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible() && !window.isMinimized());
    }
};

// The record tester behind Ctrl+Shift+right click on "Az utolsó hívás(ok) adatai:".
class TestRecordTester : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    void opensOnlyWithCtrlShiftRightClick()
    {
        TempFolder folder;
        writeKalvixIni(folder, settingsText(u"1-002-01"_s, 0, u"ttyS0"_s));
        KalvixForms forms(folder.path());
        TdlAform1& window = *forms.dlAform1;
        // Waits until the window is active so the clicks reach it as a user's would.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Neither Ctrl with a right click nor Ctrl+Shift with a left click opens the tester.
        QTest::mouseClick(window.Label1, Qt::RightButton, Qt::ControlModifier);
        QTest::mouseClick(window.Label1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.sbTeszter->isHidden());
        QVERIFY(window.Memo1->isReadOnly());
        // The right combination shows the tester button, makes the list editable, empties it and
        // puts the focus in it.
        QTest::mouseClick(window.Label1, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.sbTeszter->isVisible());
        QVERIFY(!window.Memo1->isReadOnly());
        QCOMPARE(window.Memo1->toPlainText(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.Memo1));
        // An empty list gives nothing to test.
        QTest::mouseClick(window.sbTeszter, Qt::LeftButton);
        QCOMPARE(window.Memo1->toPlainText(), QString());
    }

    // Ten records typed into the list: the list keeps the last eight results.
    void listKeepsTheLastEightLines()
    {
        TempFolder folder;
        writeKalvixIni(folder, settingsText(u"1-002-01"_s, 0, u"ttyS0"_s));
        KalvixForms forms(folder.path());
        TdlAform1& window = *forms.dlAform1;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.Memo1->toPlainText(), LastCallsList::placeholder());
        QTest::mouseClick(window.Label1, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        // Types records for days 01 to 10 without the line's last two characters; Enter supplies
        // each line end.
        for (int day = 1; day <= 10; ++day) {
            QTest::keyClicks(QApplication::focusWidget(),
                             tdaLine(QString::number(day).rightJustified(2, u'0') + u"/05/25"_s).chopped(2));
            pressKeyInFocus(Qt::Key_Return);
        }
        // "." gives the last line its line end and is left out.
        QTest::keyClicks(QApplication::focusWidget(), u"."_s);
        // Runs the tester on all ten typed lines at once.
        QTest::mouseClick(window.sbTeszter, Qt::LeftButton);
        const QStringList shown = window.Memo1->toPlainText().split(u'\n');
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.Memo1));
        // The tested records went to the record files like received ones, a
        // day's file each; the list shows the last eight as filed.
        forms.dlAform1->FormDestroy();
        QStringList expected;
        // Ten records were tested, but the list keeps eight, so days 03 to 10 are expected. Each
        // day is read from its own file, such as D0503 25A.txt for day 03.
        for (int day = 3; day <= 10; ++day) {
            const QString dd = QString::number(day).rightJustified(2, u'0');
            const QString filed = cp1250::decode(folder.read(u"D05"_s + dd + u"25A.txt"_s));
            QCOMPARE(filed.size(), 82);
            expected.append(u"2025.05."_s + dd + filed.mid(8, 66));
        }
        QCOMPARE(shown, expected);
    }

    // The tester works for variant 1 of the PBX types only.
    void otherVariantTestsNothing()
    {
        TempFolder folder;
        // A kind starting with 2 selects variant 2, which the tester does not handle.
        writeKalvixIni(folder, settingsText(u"2-002-01"_s, 0, u"ttyS0"_s));
        KalvixForms forms(folder.path());
        TdlAform1& window = *forms.dlAform1;
        QTest::mouseClick(window.Label1, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClicks(window.Memo1, tdaLine(u"23/05/25"_s).chopped(2));
        QTest::mouseClick(window.sbTeszter, Qt::LeftButton);
        // The typed record stays as a single untested line.
        QCOMPARE(window.Memo1->toPlainText().split(u'\n').size(), 1);
        // Nothing was filed: the record file is missing or empty.
        QVERIFY(!folder.names().contains(u"KVdata.txt"_s) || folder.read(u"KVdata.txt"_s).isEmpty());
    }
};

// The window with reception over the network: the same switch, the state
// of the connection under the list, the source chosen with "1.".
class TestNetworkWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    void startListenShowAndStop()
    {
        TempFolder folder;
        // A free port, so the collector can listen on the loopback address.
        const quint16 port = freeTcpPort();
        const QString endpoint = u"127.0.0.1:"_s + QString::number(port);
        // The TCP section is appended to the serial settings to make the network the source.
        writeKalvixIni(folder, settingsText(u"1-999-01"_s, 0, u"ttyS0"_s) +
                                   u"[TCP]\r\nFORRAS=FIGYEL\r\nCIM=127.0.0.1\r\nTCPPORT="_s +
                                   QString::number(port) + u"\r\n"_s);
        KalvixForms forms(folder.path());
        TdlAform1& w = *forms.dlAform1;
        QVERIFY(looksStopped(w));
        const QString stopped = u"Nincs vétel - hálózat, figyelés: "_s + endpoint;
        QCOMPARE(w.lbAllapot->text(), stopped);

        // Starting needs no login; the status changes to waiting for a connection on the same
        // endpoint.
        QTest::mouseClick(w.pnRUN, Qt::LeftButton);
        QVERIFY(looksReceiving(w));
        QCOMPARE(w.lbAllapot->text(), u"Kapcsolatra vár: "_s + endpoint);
        ExchangeConnection exchange;
        QVERIFY(exchange.connectTo(port));
        QTRY_COMPARE(w.lbAllapot->text(),
                     u"Kapcsolat a telefonközponttól: 127.0.0.1:"_s + QString::number(exchange.localPort()));
        // The lower-case pm record shows in the list with DU as its time suffix.
        exchange.send("23/05/25 09:05pm 201  01 06301234567          00:02'25\r\n");
        QTRY_VERIFY(w.Memo1->toPlainText().startsWith(u"2025.05.23  09:05DU 201  01 06301234567"_s));

        // The login is armed before STOP, which asks for one while receiving.
        answerLogin(kAdmin, kAdminPassword);
        QTest::mouseClick(w.pnSTP, Qt::LeftButton);
        QVERIFY(looksStopped(w));
        // Stopping must close the exchange's connection from the collector's side.
        QVERIFY(exchange.waitUntilClosedByKalvix());
        QCOMPARE(w.lbAllapot->text(), stopped);
        QCOMPARE(w.program().settings().readInteger(kSectionOther, kKeyRun, -1), 0);
    }

    // "1." after the login: the network chosen instead of the serial port
    // is stored and shown at once.
    void sourceChosenWithTheSettingsButton()
    {
        TempFolder folder;
        writeKalvixIni(folder, settingsText(u"1-999-01"_s, 0, u"ttyS0"_s));
        KalvixForms forms(folder.path());
        TdlAform1& w = *forms.dlAform1;
        QCOMPARE(w.lbAllapot->text(), u"Nincs vétel - soros port ttyS0 9600 8N1"_s);
        // After the login, the then callback answers the next modal window, expected to be the
        // port dialog.
        answerLogin(kAdmin, kAdminPassword, true, nullptr, [](QWidget* window) {
            auto* dialog = qobject_cast<PortSettingsDialog*>(window);
            if (!dialog) {
                qWarning("the port dialog was expected");
                static_cast<QDialog*>(window)->reject();
                return;
            }
            // The down arrow in cbForras changes the source, and Ctrl+A selects the whole port
            // field so the typed 2300 replaces it.
            dialog->cbForras->setFocus();
            pressKeyInFocus(Qt::Key_Down);
            dialog->deTcpPort->setFocus();
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"2300"_s);
            QTest::mouseClick(dialog->gmRnb1, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbBeall2, Qt::LeftButton);
        const NetworkReading stored = readNetworkSettings(w.program().settings());
        QCOMPARE(stored.settings.source, ReceptionKind::Listen);
        QCOMPARE(stored.settings.port, quint16(2300));
        QCOMPARE(stored.settings.bindAddress, u"127.0.0.1"_s);
        QCOMPARE(w.lbAllapot->text(), u"Nincs vétel - hálózat, figyelés: 127.0.0.1:2300"_s);
        // Choosing the network leaves the stored serial port setting unchanged.
        QCOMPARE(w.program().settings().readString(u"SP2"_s, u"Port"_s), u"ttyS0"_s);
    }
};

// All three test classes register with the shared test runner.
REGISTER_TEST(TestMainWindow)
REGISTER_TEST(TestNetworkWindow)
REGISTER_TEST(TestRecordTester)
#include "test_main_window.moc"

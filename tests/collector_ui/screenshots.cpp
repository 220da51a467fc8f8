// Shows the collector's windows one after the other on the screen the
// program runs on and saves a picture of each into the folder given as
// argument: scripts/screenshot-kalvix runs it on virtual screens.

#include "collector/core/collector_program.h"
#include "collector/core/collector_settings.h"
#include "collector/ui/kalvix_icon.h"
#include "collector/ui/login_dialog.h"
#include "collector/ui/main_window.h"
#include "collector/ui/port_dialog.h"
#include "collector/ui/settings_dialog.h"
#include "collector/ui/window_mode.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kalvix;

namespace {

// Output folder for the pictures. main sets it from the first argument, or "." without one, before
// anything calls save, because save builds every file path from it.
QString folder;
QTextStream out(stdout);

// Grabs the window through its screen by native window id, as the screen shows it. If the window
// has no screen or that grab is empty, it falls back to rendering the widget itself. It writes
// name.png into folder and prints the path, title and size on stdout; a failed save is not
// reported.
void save(QWidget* window, const QString& name)
{
    QScreen* screen = window->screen();
    QPixmap picture = screen ? screen->grabWindow(window->winId()) : QPixmap();
    if (picture.isNull())
        picture = window->grab();
    const QString file = folder + u'/' + name + u".png"_s;
    picture.save(file);
    out << file << u"  ("_s << window->windowTitle() << u", "_s << window->width() << u" x "_s
        << window->height() << u")"_s << Qt::endl;
}

// Polls until the native window exists and is exposed, or qWaitFor's default timeout passes. main
// ignores the result, so a window that never shows is still saved.
bool waitExposed(QWidget* window)
{
    return QTest::qWaitFor(
        [window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

// Takes the picture of the next modal window once it is painted, after
// prepare has run in it, then closes it.
void pictureOfNextModal(const QString& name, std::function<void(QDialog*)> prepare = {})
{
    // Must be armed before the exec or Execute call that opens the dialog, since that call does
    // not return until the dialog closes. The timer keeps ticking every 50 ms inside the dialog's
    // own event loop and deletes itself once it finds the dialog.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, prepare] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks pass without effect until a modal QDialog is active and its native window is
        // exposed.
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        timer->stop();
        timer->deleteLater();
        if (prepare)
            prepare(dialog);
        // The 300 ms delay lets the dialog paint what prepare changed before the grab. Rejecting
        // it afterwards returns control to the blocked call in main, so the next step can run.
        QTimer::singleShot(300, dialog, [dialog, name] {
            save(dialog, name);
            dialog->reject();
        });
    });
    timer->start();
}

// Writes the settings as CP1250 text with CR LF line ends, then adds administrator entries 1 and 2
// through IniFile. The open result and the store results are not checked.
void writeSettings(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(cp1250::encode(u"[OTHER]\r\nKIND=1-999-01\r\nRUN=0\r\nMSG1=0\r\n[SP2]\r\nPort=/dev/ttyUSB0\r\n"
                              u"BaudRate=9600\r\n[KIND999]\r\nDatSor=0\r\nIdoVal=:\r\n"_s));
    file.close();
    IniFile ini(path);
    (void)storeAdministrator(ini, 1, u"admin"_s, u"titok"_s, u"titok"_s);
    (void)storeAdministrator(ini, 2, u"Kovács Éva"_s, u"jelszó"_s, u"jelszó"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Kalvix"_s);
    QApplication::setWindowIcon(kalvixIcon());
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    installDialogReporter(ProgramKind::Collector);

    // Holds the settings for this run only; the folder goes away when main returns.
    QTemporaryDir work;
    writeSettings(work.filePath(u"Kalvix.ini"_s));
    KalvixForms forms(work.path());
    TdlAform1& window = *forms.dlAform1;
    window.show();
    waitExposed(&window);

    // The list with received records and a defect, through the tester's path.
    window.program().feedTester({u"23/05/25 09:05PM 201  01 06301234567          00:02'25"_s,
                                 u"23/05/25 10:17AM *12  02 <1234567>            00:00'48"_s,
                                 u"23/05/25 11:42AM 203  01 06205551234          00:11'07"_s,
                                 u"23/05/25 25:99XX 203  01 0612345678           00:01'00"_s, u"."_s});
    // Gives the window time to show the fed records before its picture is taken.
    QTest::qWait(300);
    save(&window, u"01-main-window"_s);

    pictureOfNextModal(u"02-settings-configured-layout"_s);
    forms.dlBeall1->Execute();
    // prepare runs in the already open dialog, so its changes appear in this second picture of the
    // same settings dialog.
    pictureOfNextModal(u"03-settings-administrator-editor"_s, [&](QDialog*) {
        TdlBeall1& dialog = *forms.dlBeall1;
        dialog.SzerkButtonClick(2);
        dialog.deJsz1->setText(u"jelszó"_s);
    });
    forms.dlBeall1->Execute();

    // One picture per purpose; each Execute blocks until its armed timer has saved and rejected
    // the dialog.
    const QList<std::pair<LoginPurpose, QString>> purposes = {
        {LoginPurpose::Close, u"04-login-close"_s},
        {LoginPurpose::Settings, u"05-login-settings"_s},
        {LoginPurpose::Stop, u"06-login-stop"_s}};
    for (const auto& [purpose, name] : purposes) {
        // The fields are filled inside the open dialog so the picture shows them in use.
        pictureOfNextModal(name, [&](QDialog*) {
            forms.dlPwd->deNev->setText(u"admin"_s);
            forms.dlPwd->deJsz->setText(u"titok"_s);
        });
        forms.dlPwd->Execute(purpose);
    }

    pictureOfNextModal(u"07-serial-port"_s);
    // exec blocks until the timer armed just above saves and closes it.
    PortSettingsDialog port(window.program().portSettings());
    port.exec();

    // The same dialog with the exchange connecting over the network.
    NetworkSettings listen;
    listen.source = ReceptionKind::Listen;
    listen.bindAddress = u"192.168.1.5"_s;
    listen.allowedHosts = u"192.168.1.20"_s;
    pictureOfNextModal(u"07b-network-listen"_s);
    PortSettingsDialog network(window.program().portSettings());
    network.setNetworkSettings(listen);
    network.exec();
    // A copy of the listening settings with a different bind address and no allowed hosts.
    NetworkSettings everyAddress = listen;
    everyAddress.bindAddress = u"0.0.0.0"_s;
    everyAddress.allowedHosts.clear();
    pictureOfNextModal(u"07c-network-every-address"_s);
    // The same dialog object is reused for each network picture; each exec needs its own
    // pictureOfNextModal before it.
    network.setNetworkSettings(everyAddress);
    network.exec();
    NetworkSettings connect;
    connect.source = ReceptionKind::Connect;
    connect.host = u"alkozpont.ceg.hu"_s;
    connect.port = 2300;
    pictureOfNextModal(u"07d-network-connect"_s);
    network.setNetworkSettings(connect);
    network.exec();

    // The picture is taken only if the message opens as a modal QDialog, because the timer looks
    // for nothing else.
    pictureOfNextModal(u"08-first-start-message"_s);
    Uzenet(
        u"A program első indításakor a kommunikáció nem indul el automatikusan, ;hogy a telefonközpont "
        u"típusát (és paramétereit) be lehessen állítani. ;(a beállításhoz használja a [2.] (illetve [1.]) "
        u"gombot) ;És utána indíthatja a kommunikációt a START gombbal."_s,
        u'I', u"R"_s);
    // Exits with 0 whatever was saved. No app.exec is needed, because each modal window ran its
    // own event loop.
    return 0;
}

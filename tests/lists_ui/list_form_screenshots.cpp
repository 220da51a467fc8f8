// Shows the call lists' form, the master-data lists' form with the group
// chooser, and the preview of their reports read from a database on the
// screen the program runs on, and saves a picture of each into the folder
// given as argument, with the detailed list as PDF (lista.pdf).
// scripts/screenshot-lists runs it on virtual screens of 800 x 600 and
// 1024 x 768. It types and clicks as a user would, so it needs Qt Test.

#include "app/core/parameter_store.h"
#include "app/core/startup.h"
#include "call_list_fixture.h"
#include "common/core/ini_file.h"
#include "common/core/program_kind.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "lists/core/call_lists.h"
#include "lists/core/report_export.h"
#include "lists/core/report_lookup.h"
#include "lists/ui/call_list_form.h"
#include "lists/ui/master_list_form.h"
#include "lists/ui/report_preview.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/ui/group_chooser.h"
#include "test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Set in main from the first argument, and used by save as the folder for every picture.
QString folder;
QTextStream out(stdout);

// Grabs the area of the whole screen covered by the window's frame, so anything lying over it is
// captured too. When `also` is given, such as a popup, the area is widened to contain both frames.
// Pending events are processed first so the latest paints are on screen.
void save(QWidget* window, const QString& name, QWidget* also = nullptr)
{
    QApplication::processEvents();
    QRect area = window->frameGeometry();
    if (also)
        area = area.united(also->frameGeometry());
    const QPixmap grabbed =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = folder + u'/' + name + u".png"_s;
    grabbed.save(file);
    out << file << u"  ("_s << area.width() << u" x "_s << area.height() << u")"_s << Qt::endl;
}

// Acts on the next modal window of the class once it is painted.
template <typename Window> void whenPainted(std::function<void(Window*)> action)
{
    // Exec of a modal window blocks the caller, so a parentless timer polls every 50 ms until the
    // active modal widget has the right class and is exposed. The timer then stops, deletes
    // itself, and waits 400 ms before acting. The single shot is bound to the window, so it is
    // dropped if the window goes first.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        timer->stop();
        timer->deleteLater();
        QTimer::singleShot(400, window, [window, action] {
            window->activateWindow();
            action(window);
        });
    });
    timer->start();
}

void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to the focused widget, so Alt shortcuts reach the form the way a user's keystrokes
    // would.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, k, modifiers);
}

void callLists(Tdm1& dm, const ListEnvironment& environment, TdlFR3& preview)
{
    TdlLForg1 form(environment, dm, preview);
    // The action is registered before Execute, so its timer is already polling when the form's
    // modal loop starts. The action uses the captured form, not its argument.
    whenPainted<TdlLForg1>([&form](TdlLForg1*) {
        key(&form, Qt::Key_M, Qt::AltModifier);
        form.lb1->setCurrentRow(3);
        form.lb2->setCurrentRow(1);
        form.cbMinddat->setChecked(true);
        QTest::qWait(300);
        save(&form, u"dlLForg1-mellek"_s);
        key(&form, Qt::Key_N, Qt::AltModifier);
        form.rgLisTip->item(0)->click();
        QTest::qWait(300);
        save(&form, u"dlLForg1-nev"_s);
        // The preview's action is registered before gmRnb1 is clicked, so it is waiting when the
        // preview appears. It pages and zooms the preview, saves it, and closes it with done(2).
        whenPainted<TdlFR3>([](TdlFR3* p) {
            save(p, u"preview-calls"_s);
            p->cbZoom->setCurrentIndex(p->cbZoom->findText(u"Oldalszélesség"_s));
            p->setCurrentPage(1);
            QTest::qWait(300);
            save(p, u"preview-calls-width"_s);
            p->done(2);
        });
        form.gmRnb1->click();
        QTest::qWait(300);
        // Closing the form ends Execute below.
        form.done(2);
    });
    form.Execute(QString());
}

void masterLists(Tdm1& dm, ListEnvironment environment, TdlFR3& preview, const QString& baseDirectory)
{
    // Notices from the parameter stores are dropped, because the run only needs the loaded values.
    const MessageSink ignore = [](const Notice&) {};
    ParameterStore ceg(ignore);
    const ParameterDefinition definition = cegParameterDefinition(baseDirectory);
    if (!ceg.Init(definition.caption, cegIniFileName(baseDirectory), definition.pages, definition.items))
        qFatal("Ceg.ini");
    ParameterStore dij(ignore);
    if (!AlapdijOldalak(dij, ceg, baseDirectory, ignore))
        qFatal("tariff parameters");
    TdlCsopval chooser(dm, ceg, dij);
    // `environment` is a copy, so this logical parameter is seen only by this form. It reads the
    // Ceg.ini values that main wrote.
    environment.logicalParameter = [&ceg](const QString& key) -> std::optional<bool> {
        return ceg.ParamL(key);
    };
    // The form gets the chooser through a factory that returns the one built above, so the action
    // below can find it as the next modal TdlCsopval.
    TdlLTorzs1 form(environment, dm, preview, [&chooser]() -> TdlCsopval& { return chooser; });
    whenPainted<TdlLTorzs1>([&form](TdlLTorzs1*) {
        save(&form, u"dlLTorzs1"_s);
        // Registered before Alt+V opens the chooser. It saves the form together with the chooser,
        // then clicks the chooser's third item, which closes it and fills the group.
        whenPainted<TdlCsopval>([&form](TdlCsopval* c) {
            save(&form, u"dlLTorzs1-csopval"_s, c);
            c->items()[2]->click();
        });
        key(&form, Qt::Key_V, Qt::AltModifier);
        QTest::qWait(300);
        save(&form, u"dlLTorzs1-csoport"_s);
        whenPainted<TdlFR3>([](TdlFR3* p) {
            save(p, u"preview-areas"_s);
            p->done(2);
        });
        form.gmRnb1->click();
        QTest::qWait(300);
        form.done(2);
    });
    form.Execute(QString());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Teloran"_s);
    installDialogReporter(ProgramKind::Main);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"screenshots"_s;
    QDir().mkpath(folder);

    // Generated calls plus tariffs for the base set and group B are written into a fresh SQLite
    // database, and any failure stops the run.
    TestDatabase database(u"sqlite"_s);
    auto dm = database.dataModule();
    if (!insertRows(*dm, generatedRows(8, 40)) || !dm->bindTariffGroup(u"B"_s) ||
        !insertTariffs(*dm, QString()) || !insertTariffs(*dm, u"B"_s))
        qFatal("rows not written");
    IniFile ceg(cegIniFileName(database.baseDirectory()));
    // These Ceg.ini entries are written before masterLists loads Ceg.ini, so its parameter store
    // sees them when it builds the chooser and the form's logical parameters.
    if (!ceg.writeString(u"VONALAK"_s, u"KEZELES"_s, u"1"_s) ||
        !ceg.writeString(u"VONALAK"_s, u"CSOPDRB"_s, u"2"_s) ||
        !ceg.writeString(u"VONALAK"_s, u"MEGNEVA"_s, u"Budai vonalak"_s) ||
        !ceg.writeString(u"CEG"_s, u"CEGNEV"_s, u"Dravasoft Kft."_s))
        qFatal("Ceg.ini");
    ListEnvironment environment;
    environment.baseDirectory = database.baseDirectory();
    environment.currentUser = [] { return u"USR001"_s; };

    // One preview window serves both forms in turn.
    TdlFR3 preview;
    callLists(*dm, environment, preview);
    masterLists(*dm, environment, preview, database.baseDirectory());

    // The detailed list for one month is read and exported straight to PDF, with no preview shown.
    CallListSelection selection;
    selection.type = CallListType::Reszletes;
    selection.period = CallListPeriod::of(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const Result<ReportTable> rows = readCallList(*dm->qrListak(), selection, dm->dialect());
    const Result<ReportDefinition> definition = loadReportDefinition(u"Forg1"_s);
    if (!rows || !definition)
        qFatal("list");
    const ReportVariables variables =
        callListVariables(selection, {callListTitle(selection.type), u"2024.04.02 - 10:15:00"_s, kMindEntry,
                                      u"Dravasoft Kft."_s});
    if (!exportReport(*definition, *rows, variables, folder + u"/lista.pdf"_s))
        qFatal("PDF");
    return 0;
}

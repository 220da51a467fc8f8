// Shows the master-data windows on a small embedded database and saves a
// picture of each: scripts/screenshot-tables runs it on virtual screens.
// Argument: the folder for the pictures.

#include "app/core/table_maintenance.h"
#include "app/ui/input_query.h"
#include "app/ui/table_form.h"
#include "app/ui/table_grid.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "pricing/core/area_tariffs.h"
#include "pricing/ui/area_input.h"
#include "pricing/ui/area_models.h"
#include "pricing/ui/area_window.h"
#include "table_fixture.h"
#include "test_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;
using namespace teloran;
using namespace tables_test;

namespace {

// Set once in main from the first argument; every picture is saved here.
QString folder;
// Prints each saved picture's path and window title.
QTextStream out(stdout);

// Waits inside a local event loop so windows keep painting and timers keep firing during the wait.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Grabs the window from its screen, frame included, and falls back to rendering the widget itself
// when that gives no picture.
void shoot(QWidget* window, const QString& name)
{
    QScreen* screen = window->screen();
    QPixmap picture = screen ? screen->grabWindow(window->winId()) : QPixmap();
    if (picture.isNull())
        picture = window->grab();
    const QString file = folder + u'/' + name + u".png"_s;
    picture.save(file);
    out << file << u"  ("_s << window->windowTitle() << u")"_s << Qt::endl;
}

// Sends the key to the focused widget when there is one, so the grid or edit handles it as it
// would a real key press.
void key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Acts on the next modal window of its class once it is on the screen.
template <typename Window> void when(std::function<void(Window*)> action)
{
    // The window's modal loop blocks the caller, so a timer polls every 50 ms until the window is
    // shown and exposed, fires once, deletes itself and waits 300 ms for painting before acting.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !window->windowHandle() ||
            !window->windowHandle()->isExposed())
            return;
        timer->stop();
        timer->deleteLater();
        pause(300);
        action(window);
    });
    timer->start();
}

// Results of these inserts are not checked; a failing row only leaves the pictures with fewer
// rows.
void fill(Tdm1& dm)
{
    insertCeges(dm, {{u"0612345678"_s, u"Kovács és Társa Kft."_s},
                     {u"0630111222"_s, u"Béta Bt."_s},
                     {u"0623456789"_s, u"Ödön Zrt."_s},
                     {u"0614445555"_s, u"Dravasoft Kft."_s}});
    const QStringList statements{
        u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('0680123456', 'Zöld szám', 0, 0)"_s,
        u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('0690123456', 'Emelt díjas', 199.9, 0)"_s,
        u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('1788', 'Tudakozó', 0, 120)"_s,
        u"insert into Account (azon, nev, tipus) values ('2024.05.31', 'Hónap vége', '1')"_s,
    };
    for (const QString& sql : statements)
        exec(dm, sql);
    AreaTariffs tariffs(dm, QString());
    const QList<AreaRow> areas{{u"1"_s, u"1"_s, QString(), 12.5, u"Budapest"_s},
                               {u"62"_s, u"62"_s, QString(), 20, u"Szeged"_s},
                               {u"72"_s, u"72"_s, QString(), 20, u"Pécs"_s},
                               {u"049"_s, u"0"_s, u"49"_s, 80, u"Németország"_s}};
    for (const AreaRow& area : areas)
        (void)tariffs.addArea(area);
    const QList<BandRow> bands{{u"1"_s, u"08:05:00"_s, u"09:59:59"_s, u"0"_s, 15, u"1-08:05:00"_s},
                               {u"1"_s, u"10:00:00"_s, u"16:59:59"_s, u"1"_s, 12, u"1-10:00:00"_s},
                               {u"1"_s, u"17:00:00"_s, u"21:59:59"_s, u"2"_s, 8, u"1-17:00:00"_s}};
    for (const BandRow& band : bands)
        (void)tariffs.addBand(band);
}

// Each when is queued before the call that opens the form, and its action runs inside the form's
// modal loop; Escape closes the form and lets the next Karb start.
void tableForm(TdlTkarb& form)
{
    when<TdlTkarb>([](TdlTkarb* window) {
        shoot(window, u"table-form"_s);
        // "0629" matches no number in the table, which gives the not-found picture.
        key(window, Qt::Key_0);
        key(window, Qt::Key_6);
        key(window, Qt::Key_2);
        key(window, Qt::Key_9);
        pause(100);
        shoot(window, u"table-form-not-found"_s);
        key(window, Qt::Key_Return);
        key(window, Qt::Key_Return);
        pause(100);
        shoot(window, u"table-form-modification"_s);
        key(window, Qt::Key_Escape);
        key(window, Qt::Key_Escape);
    });
    std::optional<MenuTableForm> ceges = menuTableForm(u"mpCeges"_s);
    form.Karb(form.table(ceges->table), ceges->arguments);

    // Keys that are dates: the date dialog of a new key.
    when<TdlTkarb>([](TdlTkarb* window) {
        when<TInputQuery>([](TInputQuery* query) {
            shoot(query, u"date-dialog"_s);
            query->gmMgs1->click();
        });
        key(window, Qt::Key_Plus, Qt::KeypadModifier);
        key(window, Qt::Key_Escape);
    });
    // The account table, whose key '2024.05.31' from fill is a date, is shown with DAT keys and
    // its own titles.
    std::optional<MenuTableForm> days = menuTableForm(u"mpAzonok"_s);
    days->arguments.Title = u"Napok"_s;
    days->arguments.NewKey = u"DAT"_s;
    days->arguments.Titles = QStringList{u"Nap"_s, u"Megnevezés"_s, u"Típus"_s};
    form.Karb(form.table(days->table), days->arguments);

    when<TdlTkarb>([](TdlTkarb* window) {
        shoot(window, u"table-form-fees"_s);
        // A narrower window lets End scroll to columns that do not fit.
        window->resize(560, window->height());
        key(window, Qt::Key_End);
        pause(200);
        shoot(window, u"table-form-fees-scrolled"_s);
        key(window, Qt::Key_Escape);
    });
    std::optional<MenuTableForm> fees = menuTableForm(u"mpDijak2"_s);
    form.Karb(form.table(fees->table), fees->arguments);
}

void areaWindow(TdlDijtorzs& window)
{
    // Queued before Execute; it opens the area dialog, picks the second area and selects cells
    // from row 0 to row 11 of column 23 before the last picture.
    when<TdlDijtorzs>([](TdlDijtorzs* areas) {
        shoot(areas, u"area-window"_s);
        when<TdlInput1>([](TdlInput1* input) {
            shoot(input, u"area-dialog"_s);
            input->gmMgs1->click();
        });
        areas->gmMasol->click();
        areas->Grid1->setCurrentIndex(areas->areaModel()->index(1, 0));
        areas->gmBe->click();
        pause(200);
        const QModelIndex start = areas->dxTL1->model()->index(0, 23);
        const QModelIndex end = areas->dxTL1->model()->index(11, 23);
        QTest::mouseClick(areas->dxTL1->viewport(), Qt::LeftButton, {},
                          areas->dxTL1->visualRect(start).center());
        QTest::mouseClick(areas->dxTL1->viewport(), Qt::LeftButton, {},
                          areas->dxTL1->visualRect(end).center());
        pause(200);
        shoot(areas, u"area-window-bands"_s);
        key(areas, Qt::Key_Escape);
    });
    window.Execute(QString());
}

} // namespace

// Needs the picture folder as its argument and exits with 2 without it.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Teloran"_s);
    installDialogReporter(ProgramKind::Main);
    if (argc < 2) {
        QTextStream(stderr) << "usage: tables_screenshots FOLDER" << Qt::endl;
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    // An sqlite database filled by fill; the table forms run first, then the area window, each
    // returning when its window closes.
    TestDatabase database(u"sqlite"_s);
    std::unique_ptr<Tdm1> dm = database.dataModule();
    fill(*dm);
    TdlTkarb form(*dm);
    tableForm(form);
    TdlDijtorzs areas(*dm);
    areaWindow(areas);
    return 0;
}

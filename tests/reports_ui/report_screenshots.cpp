// Pictures of the report preview with a real report, for people to look at
// (scripts/screenshot-reports runs it on virtual screens); not a test.
//   report_screenshots FOLDER
// Writes preview-100.png (the preview as it opens), preview-width.png (zoom
// to the page's width, second page), preview-export.png (the export menu
// open), preview-masterdata.png (the area tariff list) and lista.pdf.

#include "common/ui/buttons.h"
#include "lists/core/report_document.h"
#include "lists/core/report_export.h"
#include "lists/ui/report_page_view.h"
#include "lists/ui/report_preview.h"
#include "report_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Target folder from the command line; main sets it before any picture is saved.
QString g_folder;

void save(const QString& name)
{
    // Lets pending paints and layout finish, so the grab shows the latest state of the preview.
    QApplication::processEvents();
    const QString file = g_folder + u'/' + name;
    // Window id 0 grabs the whole primary screen, including popup menus that lie outside the
    // preview's window.
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        qFatal("cannot write %s", qPrintable(file));
}

// Runs the steps on the preview once it is on the screen, then closes it.
void whenShown(TdlFR3& form, std::function<void()> steps)
{
    // The timer is parented to the form, so it cannot outlive it; polling every 50 ms waits until
    // ShowReport has the form on the screen.
    auto* timer = new QTimer(&form);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [&form, timer, steps] {
        // Ticks that come before the form is visible do nothing; the timer stops once the steps
        // have run.
        if (!form.isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        steps();
        // Closing the form with done() ends the preview, so ShowReport returns and main can go on.
        form.done(2);
    });
    timer->start();
}

ReportDocument document(const QString& name, const ReportTable& data, const ReportVariables& variables)
{
    // A definition that does not fit the data stops the program with the error text.
    auto made = ReportDocument::create(shippedDefinition(name), data, variables);
    if (!made)
        qFatal("%s", qPrintable(made.error()));
    return std::move(*made);
}

ReportTable areaTariffs()
{
    ReportTable table;
    // The two "ID" columns and the rest follow the field names the Torzs1 definition reads.
    table.columns = {u"ID"_s,  u"korzet"_s, u"orszag"_s, u"percdij"_s, u"varos"_s, u"ID"_s,
                     u"Tol"_s, u"Ig"_s,     u"Szin"_s,   u"Percdij"_s, u"Kulcs"_s};
    const QStringList towns{
        u"Budapest"_s,       u"Győr"_s,    u"Pécs"_s,        u"Szeged"_s,    u"Debrecen"_s,
        u"Székesfehérvár"_s, u"Miskolc"_s, u"Nyíregyháza"_s, u"Kecskemét"_s, u"Érd"_s};
    for (int i = 0; i < towns.size(); ++i) {
        // The first town is area 1; the others are 20 + 3i, so i = 1 gives 23 and i = 9 gives 47.
        const QString area = QString::number(i == 0 ? 1 : 20 + i * 3);
        // Each area gets two rows: a daytime band with a minute fee of 6 + i, and a night band
        // whose fee is -1; the key joins the area and the start time.
        table.rows.append(QVariantList{area, area, QString(), 4.5 + i, towns[i], area, u"07:00:00"_s,
                                       u"17:59:59"_s, u"1"_s, 6.0 + i, QString(area + u"-07:00:00"_s)});
        table.rows.append(QVariantList{area, area, QString(), 4.5 + i, towns[i], area, u"18:00:00"_s,
                                       u"06:59:59"_s, u"2"_s, -1.0, QString(area + u"-18:00:00"_s)});
    }
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Teloran"_s);
    // Without a folder nothing could be written, so the program stops at once.
    if (argc < 2)
        qFatal("usage: report_screenshots FOLDER");
    g_folder = QString::fromLocal8Bit(argv[1]);

    const ReportTable calls = detailedCalls(4, 45);
    TdlFR3 form;
    // The steps are queued before ShowReport, because they run while the preview is open.
    whenShown(form, [&form] {
        save(u"preview-100.png"_s);
        form.cbZoom->setCurrentIndex(form.cbZoom->findText(u"Oldalszélesség"_s));
        // Pages count from zero here, so this shows the report's second page.
        form.setCurrentPage(1);
        save(u"preview-width.png"_s);
        // The export menu pops up under its button; hiding it afterwards leaves the preview ready
        // to be closed.
        form.exportMenu->popup(form.mapToGlobal(form.gmExport->geometry().bottomLeft()));
        save(u"preview-export.png"_s);
        form.exportMenu->hide();
    });
    form.ShowReport(document(u"Forg1"_s, calls, callListVariables()));

    const ReportVariables master{{u"Listacim"_s, u"Körzeti hívásdíjak"_s},
                                 {u"Listaido"_s, u"2024.04.02 - 10:15"_s},
                                 {u"Sorrend"_s, u"Körzet | T.szám | Azonosító"_s},
                                 {u"Cegazon"_s, u"Dravasoft Kft."_s}};
    // The same form is reused, so a second wait is queued for its second showing.
    whenShown(form, [] { save(u"preview-masterdata.png"_s); });
    form.ShowReport(document(u"Torzs1"_s, areaTariffs(), master));

    // The PDF is written without the preview and from the same call data as the first picture.
    if (auto written =
            exportReport(document(u"Forg1"_s, calls, callListVariables()), g_folder + u"/lista.pdf"_s);
        !written)
        qFatal("%s", qPrintable(written.error()));
    return 0;
}

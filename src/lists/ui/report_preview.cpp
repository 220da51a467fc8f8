/*
 * Runs a modal report preview: a toolbar, a scroll area holding a ReportPageView, and a status
 * label. ShowReport takes ownership of a laid-out document and hands it to the page view. It then
 * sets the page spin box's range, applies the zoom choice and shows page 0. Navigation buttons,
 * keys and the spin box all go through showPage, which clamps the page and keeps the controls in
 * step. Printing, page set-up and exports read the same document, and page set-up lays it out
 * again.
 */
#include "lists/ui/report_preview.h"

#include "common/core/file_io.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "lists/core/report_document.h"
#include "lists/core/report_lookup.h"
#include "lists/ui/report_page_view.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Zoom choices: a factor, or one of the two that fit the window.
constexpr double kFitWidth = -1;
constexpr double kFitPage = -2;
// kZoomSteps must stay in ascending order, because zoomStep searches them in order for the next
// larger or smaller factor.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QToolButton* navigationButton(QStyle::StandardPixmap icon, const QString& name, const QString& tip,
                              QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Toolbar buttons take no focus, so the scroll area keeps it and its key filter stays in
    // effect.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TGomb* toolButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new TGomb(caption, 0, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TdlFR3::TdlFR3(QWidget* parent) : TdlAlap(parent)
{
    setObjectName(u"dlFR3"_s);
    setWindowTitle(u"Előnézet"_s);
    // The layout has to exist before buildToolBar runs, because buildToolBar adds its bar to
    // layout(). Adding the bar first also puts it above the page area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    buildToolBar();
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(u"scrollArea"_s);
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollArea->setBackgroundRole(QPalette::Dark);
    scrollArea->setFocusPolicy(Qt::StrongFocus);
    pageView = new ReportPageView;
    scrollArea->setWidget(pageView);
    layout->addWidget(scrollArea, 1);
    lbStat = new QLabel(this);
    lbStat->setObjectName(u"lbStat"_s);
    layout->addWidget(lbStat);
    // The scroll area holds the focus, so its key presses and resizes are caught here before it
    // scrolls by itself.
    scrollArea->installEventFilter(this);
}

TdlFR3::~TdlFR3() = default;

void TdlFR3::buildToolBar()
{
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    sbElso = navigationButton(QStyle::SP_MediaSkipBackward, u"sbElso"_s, u"Első oldal (Ctrl+Home)"_s, this);
    sbElozo = navigationButton(QStyle::SP_MediaSeekBackward, u"sbElozo"_s, u"Előző oldal (Page Up)"_s, this);
    sePage = new QSpinBox(this);
    sePage->setObjectName(u"sePage"_s);
    sePage->setToolTip(u"Oldal"_s);
    // The range stays 1 to 1 until showDocument sets it to the document's page count.
    sePage->setRange(1, 1);
    // With tracking off, valueChanged fires only on Enter or when focus leaves, not on each digit
    // typed.
    sePage->setKeyboardTracking(false);
    lbPages = new QLabel(u"/ 1"_s, this);
    lbPages->setObjectName(u"lbPages"_s);
    sbKovetkezo = navigationButton(QStyle::SP_MediaSeekForward, u"sbKovetkezo"_s,
                                   u"Következő oldal (Page Down)"_s, this);
    sbUtolso =
        navigationButton(QStyle::SP_MediaSkipForward, u"sbUtolso"_s, u"Utolsó oldal (Ctrl+End)"_s, this);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(u"cbZoom"_s);
    cbZoom->setToolTip(u"Nagyítás (Ctrl++, Ctrl+-)"_s);
    cbZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbZoom->addItem(u"Egész oldal"_s, kFitPage);
    cbZoom->addItem(u"Oldalszélesség"_s, kFitWidth);
    for (const double step : kZoomSteps)
        cbZoom->addItem(QString::number(qRound(step * 100)) + u" %"_s, step);
    // The preview opens at 100 %; the fit choices are found by their negative data values.
    cbZoom->setCurrentIndex(cbZoom->findData(1.0));
    gmNyomtat = toolButton(u"Nyomtatás"_s, u"gmNyomtat"_s, this);
    gmOldalbeallitas = toolButton(u"Oldalbeállítás"_s, u"gmOldalbeallitas"_s, this);
    gmExport = toolButton(u"Exportálás"_s, u"gmExport"_s, this);
    exportMenu = new QMenu(gmExport);
    exportMenu->setObjectName(u"exportMenu"_s);
    for (const ExportFormatInfo& format : exportFormats()) {
        QAction* action =
            exportMenu->addAction(format.caption + u" (*."_s + format.extensions.first() + u')');
        action->setData(int(format.format));
        // Each action captures its own format, so the menu entry decides what exportTo writes.
        connect(action, &QAction::triggered, this, [this, f = format.format] { exportTo(f); });
    }
    gmExport->setMenu(exportMenu);
    gmBezar = new TGomb(u"Bezárás"_s, mrCancel, this);
    gmBezar->setObjectName(u"gmBezar"_s);
    gmBezar->setCancel(true);
    gmBezar->setFocusPolicy(Qt::NoFocus);

    for (QWidget* widget :
         std::initializer_list<QWidget*>{sbElso, sbElozo, sePage, lbPages, sbKovetkezo, sbUtolso})
        bar->addWidget(widget);
    bar->addSpacing(8);
    bar->addWidget(cbZoom);
    bar->addSpacing(8);
    bar->addWidget(gmNyomtat);
    bar->addWidget(gmOldalbeallitas);
    bar->addWidget(gmExport);
    bar->addStretch(1);
    bar->addWidget(gmBezar);
    // This cast relies on the constructor having installed a QVBoxLayout before calling
    // buildToolBar.
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);

    connect(sbElso, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(sbElozo, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(sbKovetkezo, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    // INT_MAX is clamped by showPage to the last page, whatever the page count.
    connect(sbUtolso, &QToolButton::clicked, this, [this] { showPage(INT_MAX); });
    // The spin box counts from 1, while pages count from 0.
    connect(sePage, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TdlFR3::applyZoom);
    connect(gmNyomtat, &QPushButton::clicked, this, &TdlFR3::gmNyomtatClick);
    connect(gmOldalbeallitas, &QPushButton::clicked, this, &TdlFR3::gmOldalbeallitasClick);
}

bool TdlFR3::previewKey(const QKeyEvent& event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_PageDown:
        showPage(currentPage() + 1);
        return true;
    case Qt::Key_PageUp:
        showPage(currentPage() - 1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!control)
            return false;
        showPage(event.key() == Qt::Key_Home ? 0 : INT_MAX);
        return true;
    case Qt::Key_Plus:
    // Ctrl+= counts as zoom in, like Ctrl++.
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (!control)
            return false;
        zoomStep(event.key() == Qt::Key_Minus ? -1 : 1);
        return true;
    case Qt::Key_P:
        if (!control)
            return false;
        gmNyomtatClick();
        return true;
    default:
        return false;
    }
}

void TdlFR3::keyPressEvent(QKeyEvent* event)
{
    if (previewKey(*event))
        event->accept();
    else
        TdlAlap::keyPressEvent(event);
}

bool TdlFR3::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the scroll area from also scrolling on Page Up or Page Down.
    if (watched == scrollArea && event->type() == QEvent::KeyPress &&
        previewKey(*static_cast<QKeyEvent*>(event)))
        return true;
    // A page fitted to the window follows the window's size.
    if (watched == scrollArea && event->type() == QEvent::Resize && m_document &&
        cbZoom->currentData().toDouble() < 0)
        applyZoom();
    return TdlAlap::eventFilter(watched, event);
}

bool TdlFR3::ShowReport(const QString& reportName, const ReportTable& rows, const ReportVariables& variables)
{
    auto definition = loadReportDefinition(reportName);
    if (!definition) {
        // A missing or unreadable definition is reported and nothing is shown.
        Uzenet(definition.error(), u'H', u"R"_s);
        return false;
    }
    auto document = ReportDocument::create(std::move(*definition), rows, variables);
    if (!document) {
        Uzenet(document.error(), u'H', u"R"_s);
        return false;
    }
    // The modal result of the preview is not passed on; true only means the report was shown.
    ShowReport(std::move(*document));
    return true;
}

void TdlFR3::EditReport(const QString& reportName)
{
    const Result<QString> file = findReportFile(reportName);
    if (!file) {
        Uzenet(file.error(), u'H', u"R"_s);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(*file)))
        Uzenet(u"A lista leírása nem nyitható meg:;"_s + *file, u'H', u"R"_s);
}

int TdlFR3::ShowReport(ReportDocument document)
{
    // The preview now owns the document, and the previous one is destroyed here.
    m_document = std::make_unique<ReportDocument>(std::move(document));
    const QString title = m_document->variables().value(u"Listacim"_s);
    // The Listacim variable gives the title; when it is empty or absent, the definition's name is
    // used.
    setWindowTitle(u"Előnézet - "_s + (title.isEmpty() ? m_document->definition().name : title));
    lbStat->clear();
    if (const QScreen* screen = this->screen())
        setSizeWithoutRescale(screen->availableGeometry().size() * 0.92);
    showDocument();
    scrollArea->setFocus(Qt::OtherFocusReason);
    // exec blocks until the user closes the preview.
    return exec();
}

void TdlFR3::showDocument()
{
    pageView->setDocument(m_document.get());
    const int pages = m_document->pageCount();
    {
        // Blocking signals stops the range change, which can move the value, from calling showPage
        // through valueChanged.
        const QSignalBlocker blocker(sePage);
        sePage->setRange(1, pages);
    }
    lbPages->setText(u"/ "_s + QString::number(pages));
    // The zoom is applied before showing the page, so a fitted zoom uses the new document's page
    // size.
    applyZoom();
    showPage(0);
}

int TdlFR3::currentPage() const
{
    return pageView->page();
}

void TdlFR3::setCurrentPage(int page)
{
    showPage(page);
}

void TdlFR3::showPage(int page)
{
    if (!m_document)
        return;
    // Out-of-range requests land on the nearest page. For example, with 5 pages, -1 becomes 0 and
    // INT_MAX becomes 4.
    page = std::clamp(page, 0, m_document->pageCount() - 1);
    // The view scrolls back to the top only when the page changes, so showing the same page again
    // keeps the scroll position.
    if (page != pageView->page())
        scrollArea->verticalScrollBar()->setValue(0);
    pageView->setPage(page);
    {
        const QSignalBlocker blocker(sePage);
        // The spin box is updated without signals, otherwise its valueChanged would call showPage
        // again.
        sePage->setValue(page + 1);
    }
    const bool first = page == 0;
    const bool last = page == m_document->pageCount() - 1;
    // The first and last buttons are disabled at the ends, so they match what a click could still
    // do.
    sbElso->setEnabled(!first);
    sbElozo->setEnabled(!first);
    sbKovetkezo->setEnabled(!last);
    sbUtolso->setEnabled(!last);
}

double TdlFR3::zoom() const
{
    return pageView->zoom();
}

void TdlFR3::applyZoom()
{
    const double choice = cbZoom->currentData().toDouble();
    // The area inside the frame, whether the scroll bars show now or not: a
    // fitted page then never makes them come and go in turn.
    const QSize area = scrollArea->contentsRect().size();
    if (choice == kFitWidth) {
        // A tall page takes a vertical scroll bar's width from the area.
        const int bar = scrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea);
        pageView->setZoom(pageView->zoomForWidth(area.width() - bar));
    } else if (choice == kFitPage) {
        pageView->setZoom(pageView->zoomForPage(area));
    } else {
        pageView->setZoom(choice);
    }
}

void TdlFR3::zoomStep(int direction)
{
    // For example, after fitting the width at 1.1, stepping up picks 1.25 and stepping down picks
    // 1.0.
    const double now = zoom();
    int index = -1;
    if (direction > 0) {
        for (const double step : kZoomSteps)
            if (step > now + 1e-6) {
                index = cbZoom->findData(step);
                break;
            }
    } else {
        for (const double step : kZoomSteps)
            if (step < now - 1e-6)
                index = cbZoom->findData(step);
    }
    // Past the smallest or largest step the index stays -1 and the zoom does not change. Otherwise
    // the combo's index change runs applyZoom.
    if (index >= 0)
        cbZoom->setCurrentIndex(index);
}

QPrinter& TdlFR3::printer()
{
    // The printer is made on first use and kept, so the choices made in the print and set-up
    // dialogs last across prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TdlFR3::gmNyomtatClick()
{
    if (!m_document)
        return;
    QPrinter& device = printer();
    // Each print starts from the document's own page layout, not from the printer's last one.
    device.setPageLayout(m_document->pageLayout());
    const int pages = m_document->pageCount();
    QPrintDialog dialog(&device, this);
    dialog.setWindowTitle(u"Nyomtatás"_s);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pages);
    // The dialog offers every page by default.
    device.setFromTo(1, pages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = pages - 1;
    // The printer's page numbers count from 1 and are turned into 0-based pages for print.
    if (device.printRange() == QPrinter::PageRange) {
        first = device.fromPage() - 1;
        last = device.toPage() - 1;
    } else if (device.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    }
    // With full page set, the document's origin is the paper's corner rather than the printable
    // area's. It is reset afterwards for the dialogs.
    device.setFullPage(true);
    const auto printed = m_document->print(device, first, last);
    device.setFullPage(false);
    if (!printed)
        Uzenet(printed.error(), u'H', u"R"_s);
    else
        lbStat->setText(u"Nyomtatásra elküldve: "_s + QString::number(last - first + 1) + u" oldal"_s);
}

void TdlFR3::gmOldalbeallitasClick()
{
    if (!m_document)
        return;
    QPrinter& device = printer();
    device.setPageLayout(m_document->pageLayout());
    QPageSetupDialog dialog(&device, this);
    dialog.setWindowTitle(u"Oldalbeállítás"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The document takes the new layout; a layout it cannot use is reported and the view stays as
    // it was.
    if (const auto done = m_document->setPageLayout(device.pageLayout()); !done) {
        Uzenet(done.error(), u'H', u"R"_s);
        return;
    }
    // showDocument goes back to page 0, so the page shown is saved here and restored, clamped if
    // the document now has fewer pages.
    const int page = currentPage();
    showDocument();
    showPage(page);
}

QString TdlFR3::askFileName(const ExportFormatInfo& format, const QString& reportName)
{
    const QString extension = format.extensions.first();
    QStringList patterns;
    for (const QString& e : format.extensions)
        patterns.append(u"*."_s + e);
    // The suggested file lies in the current folder, named after the report, with the format's
    // first extension.
    QFileDialog dialog(this, u"Exportálás: "_s + format.caption,
                       QDir::current().filePath(reportName + u'.' + extension),
                       format.caption + u" ("_s + patterns.join(u' ') + u')');
    dialog.setObjectName(u"SaveDial1"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without an extension gets the format's first one.
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TdlFR3::exportTo(ExportFormat format)
{
    if (!m_document)
        return;
    const QString file = askFileName(exportFormatInfo(format), m_document->definition().name);
    if (file.isEmpty())
        return;
    const auto written = exportReport(*m_document, format, file);
    if (!written) {
        Uzenet(written.error(), u'H', u"R"_s);
        return;
    }
    // For several files, the status line gives their count and the first name.
    lbStat->setText(written->size() == 1
                        ? u"Elkészült: "_s + written->first()
                        : u"Elkészült %1 fájl: %2 ..."_s.arg(written->size()).arg(written->first()));
    Q_EMIT exported(*written);
}

void TdlFR3::ExcelExp(const ReportDefinition& definition, const ReportTable& rows)
{
    const QString file = askFileName(exportFormatInfo(ExportFormat::Xlsx), definition.name);
    if (file.isEmpty())
        return;
    // A spreadsheet whatever the name ends with.
    const auto bytes = xlsxBytes(definition, rows);
    // A failure to build the spreadsheet is passed on like a write failure, so one message covers
    // both.
    const auto written = bytes ? writeFileAtomically(file, *bytes) : Result<>(std::unexpected(bytes.error()));
    if (!written)
        Uzenet(written.error(), u'H', u"R"_s);
}

} // namespace teloran

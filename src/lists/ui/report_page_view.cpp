/*
 * Paints one page of a ReportDocument as white paper with a shadow on a dark desk. The widget's
 * size is the paper plus the desk margins and the shadow. It is recomputed whenever the document
 * or the zoom changes, so an enclosing scroll area can scroll it. Report dots become pixels
 * through the screen's logical DPI times the zoom.
 */
#include "lists/ui/report_page_view.h"

#include "lists/core/report_document.h"

#include <QPaintEvent>
#include <QPainter>

namespace teloran {

namespace {

// The desk shows this much of itself around the paper.
constexpr int kDesk = 12;
// How far, in pixels, the shadow is offset right and down behind the paper; the widget is this
// much larger than paper plus desk.
constexpr int kShadow = 4;

} // namespace

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(false);
    // paintEvent fills every exposed pixel itself, starting with the desk colour, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setDocument(const ReportDocument* document)
{
    m_document = document;
    // A new document always starts at its first page.
    m_page = 0;
    updateSize();
}

void ReportPageView::setPage(int page)
{
    m_page = page;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
}

double ReportPageView::pixelsPerDot(double zoom) const
{
    // At zoom 1.0 one inch of report (kReportDotsPerInch dots) becomes logicalDpiX pixels.
    return zoom * logicalDpiX() / kReportDotsPerInch;
}

double ReportPageView::zoomForWidth(int width) const
{
    if (!m_document)
        return 1.0;
    // One pixel to spare: the paper's size is rounded to whole pixels.
    return double(width - 2 * kDesk - kShadow - 1) / pixelsPerDot(1.0) / m_document->pageSize().width();
}

double ReportPageView::zoomForPage(QSize viewport) const
{
    if (!m_document)
        return 1.0;
    const double height = double(viewport.height() - 2 * kDesk - kShadow - 1) / pixelsPerDot(1.0) /
                          m_document->pageSize().height();
    // The smaller of the two factors keeps both the width and the height inside the viewport.
    return std::min(zoomForWidth(viewport.width()), height);
}

QRect ReportPageView::paperRect() const
{
    if (!m_document)
        return {};
    const QSizeF paper = m_document->pageSize() * pixelsPerDot(m_zoom);
    // The paper's size is rounded to whole pixels here.
    return QRect(QPoint(kDesk, kDesk), paper.toSize());
}

void ReportPageView::updateSize()
{
    const QRect paper = paperRect();
    // Resizing here lets the scroll area show scroll bars only when the paper outgrows the window.
    resize(paper.width() + 2 * kDesk + kShadow, paper.height() + 2 * kDesk + kShadow);
    update();
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    // With no document, or a page out of range, only the desk is drawn.
    if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
        return;
    const QRect paper = paperRect();
    painter.fillRect(paper.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
    painter.fillRect(paper, Qt::white);
    // Clipping to the paper keeps the page's drawing from spilling onto the desk or the shadow.
    painter.setClipRect(paper.intersected(event->rect()));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(paper.topLeft());
    const double scale = pixelsPerDot(m_zoom);
    // After the translate and scale, paintPage draws in report dots from the paper's top-left
    // corner.
    painter.scale(scale, scale);
    m_document->paintPage(painter, m_page);
}

} // namespace teloran

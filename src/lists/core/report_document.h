#pragma once

#include "common/core/result.h"
#include "lists/core/report_bands.h"
#include "lists/core/report_data.h"
#include "lists/core/report_definition.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPagedPaintDevice;
class QPainter;

// Page coordinates are dots of 1/1200 inch from the paper's top-left
// corner, the PDF writer's own resolution; a painter on another device is
// scaled to them.
inline constexpr double kReportDotsPerInch = 1200;

// One thing painted on a page.
struct PageItem {
    enum Kind { Text, Rule, Shade, LightShade };
    Kind kind = Text;
    QRectF rect;      // the cell of a text, the area of a rule or shade
    QString text;     // as painted: cut to its cell with "…" when too long
    int font = 0;     // ReportDocument::FontRole, or a title line's font
    QPointF baseline; // where a text starts
};

// A report laid out on pages: the definition, the data and the variables
// composed into bands and cut into pages of the definition's paper (or of
// the paper the user set up in the preview). Column headers, the page header
// and footer (with "n / m") repeat on every page; a group's header repeats
// with "(folytatás)" on a page the group goes on to; a group header never
// stands alone at the bottom of a page. Needs the fonts of a GUI application
// but no window.
class ReportDocument {
public:
    enum FontRole { BodyFont, BoldFont, EdgeFont, FirstTitleFont };

    static Result<ReportDocument> create(ReportDefinition definition, ReportTable data,
                                         ReportVariables variables);

    // Lays the report out again on other paper.
    Result<> setPageLayout(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }

    const ReportDefinition& definition() const { return m_definition; }
    const ReportTable& data() const { return m_data; }
    const ReportVariables& variables() const { return m_variables; }
    const ComposedReport& composed() const { return m_composed; }

    int pageCount() const { return int(m_pages.size()); }
    // The paper in dots.
    QSizeF pageSize() const { return m_paper; }

    // What page `page` (from 0) shows, in painting order.
    QList<PageItem> pageItems(int page) const;
    // Its texts, top to bottom and left to right on each line.
    QStringList pageTexts(int page) const;

    // Paints a page; the painter's coordinates are dots of the paper.
    void paintPage(QPainter& painter, int page) const;
    // A picture of a page at a resolution, on white paper.
    QImage pageImage(int page, double dpi, QImage::Format format = QImage::Format_RGB32) const;
    // Paints pages first .. last (from 0) onto a PDF writer or a printer,
    // whose paper is set to the report's.
    Result<> print(QPagedPaintDevice& device, int first, int last) const;

private:
    struct Placement {
        int band = 0;
        double y = 0;
        bool continued = false;
    };
    struct Page {
        QList<Placement> placements;
    };
    struct FontSlot {
        QFont font;
        QFontMetricsF metrics;
    };

    ReportDocument() = default;
    Result<> layOut();
    void makeFonts();
    void placeColumns();
    void paginate();
    double bandHeight(const ReportBand& band) const;
    double headerChainHeight(int band) const;
    bool showsPageHeader(int page) const;
    double bodyTop(int page) const;
    double bodyBottom() const;
    int sumLabelEnd() const;

    void addText(QList<PageItem>& items, const QRectF& cell, const QString& text, int font,
                 ReportAlign align) const;
    void addEdgeBand(QList<PageItem>& items, const ReportEdgeBand& band, double top, int page) const;
    void addColumnHeader(QList<PageItem>& items, double top) const;
    void addBand(QList<PageItem>& items, const Placement& placement) const;
    void addSumBand(QList<PageItem>& items, const ReportBand& band, double top) const;

    ReportDefinition m_definition;
    ReportTable m_data;
    ReportVariables m_variables;
    ComposedReport m_composed;
    QPageLayout m_layout;
    std::vector<FontSlot> m_fonts;
    QSizeF m_paper;
    QRectF m_content; // the paper within the margins
    QList<double> m_columnX;
    QList<double> m_columnWidth;
    double m_padding = 0;
    double m_edgeHeight = 0;
    double m_titleHeight = 0;
    double m_columnHeaderHeight = 0;
    double m_rowHeight = 0;
    double m_groupHeaderHeight = 0;
    double m_sumHeight = 0;
    QList<Page> m_pages;
};

// Millimetres in page dots.
inline double dotsOfMillimetres(double mm)
{
    return mm * kReportDotsPerInch / 25.4;
}

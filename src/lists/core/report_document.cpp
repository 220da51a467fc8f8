/*
 * Lays a composed report out on paper and draws it. create composes the bands, builds the fonts
 * and calls layOut, which measures band heights from the fonts, places the columns and lets
 * paginate give each band after the title a page, a y and a flag for repeated group headers.
 * pageItems turns one page's placements, its page header, title, column header and page footer
 * into shades, rules and texts with ready baselines; paintPage draws them, pageTexts lists the
 * texts in reading order, and pageImage and print paint whole pages. Positions are in report dots,
 * kReportDotsPerInch to the inch.
 */
#include "lists/core/report_document.h"

#include "lists/core/report_format.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sizes of the bands, as multiples of their font's height.
constexpr double kRowSpacing = 1.3;
constexpr double kHeaderSpacing = 1.7;
constexpr double kGroupSpacing = 1.6;
constexpr double kSumSpacing = 1.6;
constexpr double kTitleSpacing = 1.25;
constexpr double kEdgeSpacing = 1.5;

// kShade fills the column header; the lighter kGroupShade fills outermost group headers.
const QColor kShade(0xE4, 0xE4, 0xE4);
const QColor kGroupShade(0xF2, 0xF2, 0xF2);

double dotsOfPoints(double points)
{
    // A point is 1/72 inch, so points become dots at kReportDotsPerInch.
    return points * kReportDotsPerInch / 72.0;
}

QFont reportFont(const QString& family, double points, bool bold, bool italic)
{
    QFont font(family);
    // Rounded to whole pixels and never below 1, so a tiny point size still gives a positive pixel
    // size.
    font.setPixelSize(qMax(1, qRound(dotsOfPoints(points))));
    font.setBold(bold);
    font.setItalic(italic);
    // The same glyph widths on paper, on screen and in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QString continuedText(const QString& text)
{
    // Appended to the text of a group header repeated on a later page.
    return text + u" (folytatás)"_s;
}

} // namespace

Result<ReportDocument> ReportDocument::create(ReportDefinition definition, ReportTable data,
                                              ReportVariables variables)
{
    ReportDocument document;
    // Composing comes first, so a missing column returns its error before anything is stored; the
    // definition is moved in only afterwards because composeReport reads it.
    auto composed = composeReport(definition, data, variables);
    if (!composed)
        return std::unexpected(composed.error());
    document.m_composed = std::move(*composed);
    document.m_definition = std::move(definition);
    document.m_data = std::move(data);
    document.m_variables = std::move(variables);
    document.m_layout = document.m_definition.page.layout();
    // makeFonts and layOut read m_definition, so they must follow the moves.
    document.makeFonts();
    if (auto done = document.layOut(); !done)
        return std::unexpected(done.error());
    return document;
}

Result<> ReportDocument::setPageLayout(const QPageLayout& layout)
{
    // On failure the previous layout is restored and laid out again, so the pages stay those of
    // the last layout that fitted, and the error is returned.
    const QPageLayout previous = m_layout;
    m_layout = layout;
    m_layout.setUnits(QPageLayout::Millimeter);
    if (auto done = layOut(); !done) {
        m_layout = previous;
        layOut();
        return done;
    }
    return {};
}

void ReportDocument::makeFonts()
{
    const QString& family = m_definition.fontFamily;
    // Fonts are appended in a fixed order, body, bold, edge, then one per title line, and lookups
    // by BodyFont, BoldFont, EdgeFont and FirstTitleFont + i rely on that order; each keeps its
    // metrics for measuring.
    const auto add = [this](const QFont& font) { m_fonts.push_back({font, QFontMetricsF(font)}); };
    add(reportFont(family, m_definition.fontSize, false, false));
    add(reportFont(family, m_definition.fontSize, true, false));
    // Page header and page footer share one font, the larger of their two sizes.
    add(reportFont(family, std::max(m_definition.pageHeader.size, m_definition.pageFooter.size), false,
                   false));
    for (const ReportTextLine& line : m_definition.title)
        add(reportFont(family, line.size, line.bold, line.italic));
}

Result<> ReportDocument::layOut()
{
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    // The content rectangle is the paper less the margins, both converted to dots.
    m_paper = QSizeF(dotsOfMillimetres(paper.width()), dotsOfMillimetres(paper.height()));
    const QMarginsF mm = m_layout.margins(QPageLayout::Millimeter);
    m_content = QRectF(QPointF(dotsOfMillimetres(mm.left()), dotsOfMillimetres(mm.top())),
                       QPointF(m_paper.width() - dotsOfMillimetres(mm.right()),
                               m_paper.height() - dotsOfMillimetres(mm.bottom())));
    const double body = m_fonts[BodyFont].metrics.height();
    const double bold = m_fonts[BoldFont].metrics.height();
    m_padding = dotsOfMillimetres(1);
    m_edgeHeight = m_fonts[EdgeFont].metrics.height() * kEdgeSpacing;
    m_rowHeight = body * kRowSpacing;
    m_columnHeaderHeight = bold * kHeaderSpacing;
    m_groupHeaderHeight = bold * kGroupSpacing;
    m_sumHeight = bold * kSumSpacing;
    m_titleHeight = 0;
    // Each title line takes its font's height times kTitleSpacing; a 3 mm gap follows the title
    // when there is one.
    for (int i = 0; i < m_definition.title.size(); ++i)
        m_titleHeight += m_fonts[FirstTitleFont + i].metrics.height() * kTitleSpacing;
    if (m_titleHeight > 0)
        m_titleHeight += dotsOfMillimetres(3);
    // Fails when the content is under 20 mm wide or the first page leaves room for fewer than
    // three rows below its page header, title and column header.
    if (m_content.width() < dotsOfMillimetres(20) || bodyBottom() - bodyTop(0) < 3 * m_rowHeight)
        return Failure(u"A(z) "_s + m_definition.name +
                       u" lista nem fér el a lapon: túl nagyok a margók, vagy túl hosszú a cím."_s);
    placeColumns();
    paginate();
    return {};
}

// Columns keep their widths unless together they are wider than the paper:
// then all are narrowed in proportion.
void ReportDocument::placeColumns()
{
    double total = 0;
    for (const ReportColumn& column : m_definition.columns)
        total += dotsOfMillimetres(column.width);
    // Example: columns of 100 and 100 mm on 180 mm of content give a scale of 0.9, so both become
    // 90 mm; narrower tables keep their widths and leave the right side empty.
    const double scale = total > m_content.width() ? m_content.width() / total : 1.0;
    m_columnX.clear();
    m_columnWidth.clear();
    double x = m_content.left();
    for (const ReportColumn& column : m_definition.columns) {
        const double width = dotsOfMillimetres(column.width) * scale;
        m_columnX.append(x);
        m_columnWidth.append(width);
        x += width;
    }
}

bool ReportDocument::showsPageHeader(int page) const
{
    // Pages count from 0, so with FirstPage=No the header starts on page 1, the second page.
    return !m_definition.pageHeader.isEmpty() && (page > 0 || m_definition.pageHeader.firstPage);
}

double ReportDocument::bodyTop(int page) const
{
    double top = m_content.top();
    if (showsPageHeader(page))
        top += m_edgeHeight;
    if (page == 0)
        top += m_titleHeight;
    // The column header is drawn on every page, so every body starts under it.
    return top + m_columnHeaderHeight;
}

double ReportDocument::bodyBottom() const
{
    // A footer reserves one edge band at the bottom of every page.
    return m_content.bottom() - (m_definition.pageFooter.isEmpty() ? 0 : m_edgeHeight);
}

// The footer's and the total's label stand left of the first summed column.
int ReportDocument::sumLabelEnd() const
{
    // The index of the first summed column, or the column count when none is summed; the label
    // spans the columns left of it.
    for (int c = 0; c < m_definition.columns.size(); ++c)
        if (m_definition.columns[c].sum)
            return c;
    return int(m_definition.columns.size());
}

double ReportDocument::bandHeight(const ReportBand& band) const
{
    switch (band.kind) {
    case ReportBand::Title:
        // Title lines are drawn from the definition in pageItems and take no body room.
        return 0;
    case ReportBand::Detail:
        return m_rowHeight;
    case ReportBand::GroupHeader:
        return m_groupHeaderHeight;
    case ReportBand::GroupFooter:
    case ReportBand::Total:
        // With no room left of the sums the label takes a line of its own.
        return sumLabelEnd() == 0 && !band.text.isEmpty() ? 2 * m_sumHeight : m_sumHeight;
    }
    return 0;
}

// A group header needs room for itself, the headers of the groups inside it
// and the first band after them.
double ReportDocument::headerChainHeight(int band) const
{
    const auto& bands = m_composed.bands;
    double height = 0;
    int i = band;
    // Example: headers of groups 0 and 1 followed by a row need two group header heights plus one
    // row height, so a header is never left alone at the foot of a page.
    for (; i < bands.size() && bands[i].kind == ReportBand::GroupHeader; ++i)
        height += bandHeight(bands[i]);
    if (i < bands.size())
        height += bandHeight(bands[i]);
    return height;
}

void ReportDocument::paginate()
{
    m_pages.clear();
    const auto& bands = m_composed.bands;
    Page page;
    double y = bodyTop(0);
    bool pageHasBody = false;
    QList<int> openHeaders; // the header band of each open group, outermost first
    for (int i = m_composed.titleLines; i < bands.size(); ++i) {
        const ReportBand& band = bands[i];
        const bool header = band.kind == ReportBand::GroupHeader;
        const double needed = header ? headerChainHeight(i) : bandHeight(band);
        const bool groupOnNewPage = header && m_definition.groups[band.level].newPage;
        // Breaks only on a page that already holds a band, so a band taller than the body still
        // goes on a fresh page instead of forcing empty ones, and NewPage never leaves the first
        // page empty.
        if (pageHasBody && (y + needed > bodyBottom() || groupOnNewPage)) {
            m_pages.append(page);
            page = Page();
            pageHasBody = false;
            y = bodyTop(int(m_pages.size()));
            // The groups this band belongs to show their headers again.
            qsizetype levels = openHeaders.size();
            // A header at level L repeats the groups outside it (0 to L-1), a footer at level L
            // also its own (0 to L), the total none, a row every open group. Example: with groups
            // 0 and 1 open, a footer of level 0 repeats only the header of group 0.
            if (header)
                levels = band.level;
            else if (band.kind == ReportBand::GroupFooter)
                levels = band.level + 1;
            else if (band.kind == ReportBand::Total)
                levels = 0;
            // Fewer groups may be open than levels asks for; groups with Repeat=No are skipped,
            // and repeated headers are marked continued.
            for (qsizetype level = 0; level < std::min(levels, openHeaders.size()); ++level) {
                if (!m_definition.groups[level].repeatHeader)
                    continue;
                page.placements.append({openHeaders[level], y, true});
                y += m_groupHeaderHeight;
            }
        }
        page.placements.append({i, y, false});
        y += bandHeight(band);
        pageHasBody = true;
        if (header) {
            // A header drops any inner groups still listed and opens its own level; a footer
            // closes its own level and every level inside it.
            openHeaders.resize(band.level);
            openHeaders.append(i);
        } else if (band.kind == ReportBand::GroupFooter) {
            openHeaders.resize(band.level);
        }
    }
    // The last page is always kept, so even a report with no bands has one page.
    m_pages.append(page);
}

void ReportDocument::addText(QList<PageItem>& items, const QRectF& cell, const QString& text, int font,
                             ReportAlign align) const
{
    // An empty text makes no item, so empty cells and missing labels add nothing.
    if (text.isEmpty())
        return;
    const QFontMetricsF& metrics = m_fonts[font].metrics;
    QString shown = text;
    double width = metrics.horizontalAdvance(shown);
    if (width > cell.width()) {
        // Text wider than the cell is cut with an ellipsis, and the alignment then uses the width
        // of what is shown.
        shown = metrics.elidedText(text, Qt::ElideRight, cell.width());
        width = metrics.horizontalAdvance(shown);
    }
    double x = cell.left();
    if (align == ReportAlign::Right)
        x = cell.right() - width;
    else if (align == ReportAlign::Center)
        x = cell.left() + (cell.width() - width) / 2;
    // Centres the font's height in the cell: a cell 30 dots high with font height 20 and ascent 16
    // puts the baseline 5 + 16 = 21 dots below the cell's top.
    const double baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
    items.append({PageItem::Text, cell, shown, font, QPointF(x, baseline)});
}

void ReportDocument::addEdgeBand(QList<PageItem>& items, const ReportEdgeBand& band, double top,
                                 int page) const
{
    // Page counts from 1 here; Count is every data row of the report; other names go to the report
    // variables, and unknown ones return nullopt for expandText to handle.
    const auto resolve = [&](const QString& name) -> std::optional<QString> {
        if (name.compare(u"Page"_s, Qt::CaseInsensitive) == 0)
            return QString::number(page + 1);
        if (name.compare(u"Pages"_s, Qt::CaseInsensitive) == 0)
            return QString::number(pageCount());
        if (name.compare(u"Count"_s, Qt::CaseInsensitive) == 0)
            return QString::number(m_data.rowCount());
        if (m_variables.contains(name))
            return m_variables.value(name);
        return std::nullopt;
    };
    // All three texts share one full-width cell and differ only in alignment.
    const QRectF cell(m_content.left(), top, m_content.width(), m_edgeHeight);
    addText(items, cell, expandText(band.left, resolve), EdgeFont, ReportAlign::Left);
    addText(items, cell, expandText(band.center, resolve), EdgeFont, ReportAlign::Center);
    addText(items, cell, expandText(band.right, resolve), EdgeFont, ReportAlign::Right);
}

void ReportDocument::addColumnHeader(QList<PageItem>& items, double top) const
{
    // The shade runs from the content's left to the last column's right edge, narrower than the
    // content when the columns do not fill it.
    const QRectF band(m_content.left(), top, m_columnX.last() + m_columnWidth.last() - m_content.left(),
                      m_columnHeaderHeight);
    items.append({PageItem::Shade, band, {}, 0, {}});
    for (int c = 0; c < m_columnX.size(); ++c)
        addText(items, QRectF(m_columnX[c] + m_padding, top, m_columnWidth[c] - 2 * m_padding, band.height()),
                m_composed.headers[c], BoldFont, m_definition.columns[c].align);
    const double rule = dotsOfMillimetres(0.25);
    items.append({PageItem::Rule, QRectF(band.left(), band.bottom() - rule, band.width(), rule), {}, 0, {}});
}

void ReportDocument::addSumBand(QList<PageItem>& items, const ReportBand& band, double top) const
{
    const int labelEnd = sumLabelEnd();
    const double width = m_columnX.last() + m_columnWidth.last() - m_content.left();
    // The total's rule is 0.4 mm thick, a group footer's 0.2 mm.
    const double thin = dotsOfMillimetres(band.kind == ReportBand::Total ? 0.4 : 0.2);
    // A group's rule stands over its sums; the total's over the whole table.
    if (band.kind == ReportBand::Total || labelEnd < m_columnX.size()) {
        const double left = band.kind == ReportBand::Total ? m_content.left() : m_columnX[labelEnd];
        items.append({PageItem::Rule, QRectF(left, top, m_content.left() + width - left, thin), {}, 0, {}});
    }
    double sumsTop = top;
    // With the first column summed, the label takes the full width on its own line and the sums go
    // one line lower, as bandHeight allows for.
    if (labelEnd == 0) {
        addText(items, QRectF(m_content.left() + m_padding, top, width, m_sumHeight), band.text, BoldFont,
                ReportAlign::Left);
        sumsTop += m_sumHeight;
    } else {
        // The label fills the columns left of the first summed one, up to the right edge of column
        // labelEnd - 1.
        const double labelWidth = m_columnX[labelEnd - 1] + m_columnWidth[labelEnd - 1] - m_content.left();
        addText(items, QRectF(m_content.left() + m_padding, top, labelWidth - 2 * m_padding, m_sumHeight),
                band.text, BoldFont, ReportAlign::Left);
    }
    // Cells are matched to columns by index; empty cells add nothing through addText.
    for (int c = 0; c < band.cells.size(); ++c)
        addText(items,
                QRectF(m_columnX[c] + m_padding, sumsTop, m_columnWidth[c] - 2 * m_padding, m_sumHeight),
                band.cells[c], BoldFont, m_definition.columns[c].align);
}

void ReportDocument::addBand(QList<PageItem>& items, const Placement& placement) const
{
    const ReportBand& band = m_composed.bands[placement.band];
    const double top = placement.y;
    switch (band.kind) {
    case ReportBand::Title:
        break;
    case ReportBand::Detail:
        for (int c = 0; c < band.cells.size(); ++c)
            addText(items,
                    QRectF(m_columnX[c] + m_padding, top, m_columnWidth[c] - 2 * m_padding, m_rowHeight),
                    band.cells[c], BodyFont, m_definition.columns[c].align);
        break;
    case ReportBand::GroupHeader: {
        // Each level is indented 3 mm further; the area starts a tenth of the band down and takes
        // the other nine tenths, and only level 0 gets the light shade.
        const double indent = dotsOfMillimetres(3) * band.level;
        const QRectF area(m_content.left() + indent, top + m_groupHeaderHeight * 0.1,
                          m_columnX.last() + m_columnWidth.last() - m_content.left() - indent,
                          m_groupHeaderHeight * 0.9);
        if (band.level == 0)
            items.append({PageItem::LightShade, area, {}, 0, {}});
        addText(items, area.adjusted(m_padding, 0, -m_padding, 0),
                placement.continued ? continuedText(band.text) : band.text, BoldFont, ReportAlign::Left);
        break;
    }
    case ReportBand::GroupFooter:
    case ReportBand::Total:
        addSumBand(items, band, top);
        break;
    }
}

QList<PageItem> ReportDocument::pageItems(int page) const
{
    QList<PageItem> items;
    // A page outside 0 to pageCount() - 1 gives no items.
    if (page < 0 || page >= pageCount())
        return items;
    double top = m_content.top();
    if (showsPageHeader(page)) {
        addEdgeBand(items, m_definition.pageHeader, top, page);
        const double rule = dotsOfMillimetres(0.2);
        // The rule sits two rule thicknesses above the bottom of the header band.
        items.append({PageItem::Rule,
                      QRectF(m_content.left(), top + m_edgeHeight - 2 * rule, m_content.width(), rule),
                      {},
                      0,
                      {}});
        top += m_edgeHeight;
    }
    if (page == 0) {
        for (int i = 0; i < m_definition.title.size(); ++i) {
            const ReportTextLine& line = m_definition.title[i];
            const double height = m_fonts[FirstTitleFont + i].metrics.height() * kTitleSpacing;
            // The text comes from the first bands of the composed report, taken in the order of
            // the definition's title lines; font and alignment come from the definition.
            addText(items, QRectF(m_content.left(), top, m_content.width(), height), m_composed.bands[i].text,
                    FirstTitleFont + i, line.align);
            top += height;
        }
        if (m_titleHeight > 0)
            top += dotsOfMillimetres(3);
    }
    addColumnHeader(items, top);
    for (const Placement& placement : m_pages[page].placements)
        addBand(items, placement);
    if (!m_definition.pageFooter.isEmpty()) {
        // The footer is pinned to the content's bottom however full the body is, with its rule
        // just above the footer texts.
        const double footerTop = m_content.bottom() - m_edgeHeight;
        const double rule = dotsOfMillimetres(0.2);
        items.append(
            {PageItem::Rule, QRectF(m_content.left(), footerTop + rule, m_content.width(), rule), {}, 0, {}});
        addEdgeBand(items, m_definition.pageFooter, footerTop + 2 * rule, page);
    }
    return items;
}

QStringList ReportDocument::pageTexts(int page) const
{
    QList<PageItem> items = pageItems(page);
    // Reading order: items on the same rounded baseline go left to right, and the stable sort
    // keeps equal items in drawing order.
    std::stable_sort(items.begin(), items.end(), [](const PageItem& a, const PageItem& b) {
        return qRound(a.baseline.y()) != qRound(b.baseline.y()) ? a.baseline.y() < b.baseline.y()
                                                                : a.baseline.x() < b.baseline.x();
    });
    QStringList texts;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Text)
            texts.append(item.text);
    return texts;
}

void ReportDocument::paintPage(QPainter& painter, int page) const
{
    int currentFont = -1;
    painter.setPen(Qt::black);
    for (const PageItem& item : pageItems(page)) {
        switch (item.kind) {
        case PageItem::Shade:
            painter.fillRect(item.rect, kShade);
            break;
        case PageItem::LightShade:
            painter.fillRect(item.rect, kGroupShade);
            break;
        case PageItem::Rule:
            painter.fillRect(item.rect, Qt::black);
            break;
        case PageItem::Text:
            // The font is set only when it differs from the previous text item's.
            if (item.font != currentFont) {
                painter.setFont(m_fonts[item.font].font);
                currentFont = item.font;
            }
            painter.drawText(item.baseline, item.text);
            break;
        }
    }
}

QImage ReportDocument::pageImage(int page, double dpi, QImage::Format format) const
{
    // Example: at 150 dpi the image carries 150 / 0.0254, about 5906 dots per metre, and the
    // painter scales report dots by 150 / kReportDotsPerInch.
    const double scale = dpi / kReportDotsPerInch;
    QImage image((m_paper * scale).toSize(), format);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintPage(painter, page);
    return image;
}

Result<> ReportDocument::print(QPagedPaintDevice& device, int first, int last) const
{
    device.setPageSize(m_layout.pageSize());
    device.setPageOrientation(m_layout.orientation());
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Clamping keeps the range inside the pages with last not before first: with 5 pages, first -3
    // and last 99 print pages 0 to 4.
    first = std::clamp(first, 0, pageCount() - 1);
    last = std::clamp(last, first, pageCount() - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return Failure(u"A(z) "_s + m_definition.name +
                       u" lista nem nyomtatható: a kimenet nem nyitható meg."_s);
    const double dpi = device.logicalDpiX();
    // A printer may keep margins of its own: its origin is where they end.
    const QPointF origin = device.pageLayout().paintRectPixels(qRound(dpi)).topLeft();
    // The translation is in device pixels, so it comes before the scale from report dots; report
    // coordinates then count from the paper's edge.
    painter.translate(-origin);
    painter.scale(dpi / kReportDotsPerInch, dpi / kReportDotsPerInch);
    for (int page = first; page <= last; ++page) {
        // A new page is started before every page but the first.
        if (page > first && !device.newPage())
            return Failure(u"A(z) "_s + m_definition.name + u" lista nyomtatása megszakadt."_s);
        paintPage(painter, page);
    }
    if (!painter.end())
        return Failure(u"A(z) "_s + m_definition.name + u" lista nyomtatása nem fejeződött be."_s);
    return {};
}

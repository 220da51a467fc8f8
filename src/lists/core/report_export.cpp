/*
 * Writes a report to files in eight formats, chosen by format or by the file's extension. PDF and
 * page pictures are painted from a laid-out ReportDocument through its print and pageImage. CSV
 * and XLSX take the raw table, with columns titled and formatted by dataExportColumns. HTML, plain
 * text and ODT take the composed bands. The definition-based exportReport builds a ReportDocument
 * only when the format's needsPages flag is set; otherwise it only composes the report. Each file
 * goes through writeFileAtomically, and the names written are returned.
 */
#include "lists/core/report_export.h"

#include "common/core/file_io.h"
#include "common/core/text_utils.h"
#include "lists/core/report_document.h"
#include "lists/core/report_format.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace {

// Pictures of pages are made at this resolution: sharp enough to read, small
// enough to mail.
constexpr double kPictureDpi = 150;

// True only for the integer and floating variant types listed; a QString holding digits, or a
// bool, gives false and is exported as text.
bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// A number for a spreadsheet that reads ";"-separated files: decimal comma,
// no grouping.
QString csvNumber(double value, std::optional<int> decimals)
{
    // With decimals the value is fixed-point: 1234.5 with 2 gives "1234.50", then "1234,50".
    // Without decimals, 'g' with 15 significant digits drops trailing zeros, so 0.1 gives "0,1",
    // and it can switch to exponent form for very large or small values.
    QString text = decimals ? QString::number(value, 'f', *decimals) : QString::number(value, 'g', 15);
    return text.replace(u'.', u',');
}

QString csvField(const QVariant& value, const ReportColumn* column)
{
    // Null values, and values the column counts as having no value, leave the field empty between
    // the separators.
    if (value.isNull() || (column && isNoValue(value, *column)))
        return QString();
    // A numeric column is formatted with its own decimals; a value numberOf cannot read falls
    // through to the text path below. Header titles pass a null column, so only their variant type
    // decides.
    if (column && column->isNumeric()) {
        if (const auto number = numberOf(value))
            return csvNumber(*number, decimalsOf(*column));
    } else if (isNumberType(value)) {
        return csvNumber(value.toDouble(), std::nullopt);
    }
    QString text = value.toString();
    // A field holding the separator, a quote or a line break is wrapped in quotes with inner
    // quotes doubled: a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', u"\"\""_s) + u'"';
    return text;
}

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A text of the definition inside the style sheet: nothing that could end it.
QString cssText(QString text)
{
    // Drops quotes, angle brackets, braces, semicolons and backslashes, so a font family such as
    // Arial;} cannot close the rule or the style element, while Arial stays as it is.
    text.removeIf([](QChar c) { return QStringView(u"\"<>{};\\").contains(c); });
    return text;
}

// Left, and any value the switch does not name, falls through to "left".
const char16_t* cssAlign(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Right:
        return u"right";
    case ReportAlign::Center:
        return u"center";
    case ReportAlign::Left:
        break;
    }
    return u"left";
}

// Columns before the first summed one hold a sum band's label. With no summed column the column
// count comes back: five columns, none summed, gives 5.
int firstSumColumn(const ReportDefinition& definition)
{
    for (int c = 0; c < definition.columns.size(); ++c)
        if (definition.columns[c].sum)
            return c;
    return int(definition.columns.size());
}

// Writes one band as table rows. Title bands give nothing here because htmlBytes writes titles as
// divs above the table. Detail and sum rows index band.cells by each definition column, so the
// band needs a cell for every column.
QString htmlRow(const ReportDefinition& definition, const ReportBand& band)
{
    const int columns = int(definition.columns.size());
    const auto cell = [&](int c, const QString& text) -> QString {
        return u"<td style=\"text-align:"_s + QStringView(cssAlign(definition.columns[c].align)) + u"\">"_s +
               htmlEscaped(text) + u"</td>"_s;
    };
    QString row;
    switch (band.kind) {
    case ReportBand::Title:
        return {};
    case ReportBand::Detail:
        row = u"<tr>"_s;
        for (int c = 0; c < columns; ++c)
            row += cell(c, band.cells[c]);
        return row + u"</tr>\n"_s;
    case ReportBand::GroupHeader:
        return u"<tr class=\"group level"_s + QString::number(band.level) + u"\"><td colspan=\""_s +
               QString::number(columns) + u"\">"_s + htmlEscaped(band.text) + u"</td></tr>\n"_s;
    case ReportBand::GroupFooter:
    case ReportBand::Total: {
        const QString kind = band.kind == ReportBand::Total ? u"total"_s : u"sum"_s;
        int labelEnd = firstSumColumn(definition);
        // When the very first column is summed there is no room for the label, so it gets its own
        // full-width row first: with four columns, a colspan-4 label row, then a row of four
        // cells.
        if (labelEnd == 0) {
            row = u"<tr class=\""_s + kind + u"\"><td colspan=\""_s + QString::number(columns) + u"\">"_s +
                  htmlEscaped(band.text) + u"</td></tr>\n"_s;
        }
        row += u"<tr class=\""_s + kind + u"\">"_s;
        // Otherwise the label spans the columns before the first sum: labelEnd 2 gives a colspan-2
        // label, then cells from column 2 on.
        if (labelEnd > 0)
            row += u"<td colspan=\""_s + QString::number(labelEnd) + u"\">"_s + htmlEscaped(band.text) +
                   u"</td>"_s;
        for (int c = labelEnd; c < columns; ++c)
            row += cell(c, band.cells[c]);
        return row + u"</tr>\n"_s;
    }
    }
    return row;
}

// The text export's columns: as wide as their widest text.
QList<int> textWidths(const ComposedReport& report)
{
    // Widths start from the headers, so there is one per header and a band cell past the last
    // header would index out of range. Widths count QString characters, not display width; titles
    // and group headers never widen a column.
    QList<int> widths;
    for (const QString& header : report.headers)
        widths.append(int(header.size()));
    for (const ReportBand& band : report.bands)
        if (band.kind == ReportBand::Detail || band.kind == ReportBand::GroupFooter ||
            band.kind == ReportBand::Total)
            for (int c = 0; c < band.cells.size(); ++c)
                widths[c] = std::max(widths[c], int(band.cells[c].size()));
    return widths;
}

QString aligned(const QString& text, int width, ReportAlign align)
{
    // A text already as wide as the column, or wider, comes back uncut, so the line grows instead
    // of losing characters.
    if (text.size() >= width)
        return text;
    const qsizetype space = width - text.size();
    switch (align) {
    case ReportAlign::Right:
        return QString(space, u' ') + text;
    case ReportAlign::Center:
        // An odd remainder goes to the right: "abc" in width 6 leaves 3 spaces, 1 before and 2
        // after.
        return QString(space / 2, u' ') + text + QString(space - space / 2, u' ');
    case ReportAlign::Left:
        break;
    }
    return text + QString(space, u' ');
}

// Joins cells from `from` on with two spaces. widths and definition.columns are indexed by the
// same c, so both need at least as many entries as cells.
QString textLine(const ReportDefinition& definition, const QList<int>& widths, const QStringList& cells,
                 int from = 0)
{
    QStringList parts;
    for (int c = from; c < cells.size(); ++c)
        parts.append(aligned(cells[c], widths[c], definition.columns[c].align));
    return parts.join(u"  "_s);
}

// The width of columns from .. to - 1 with their separators.
int spanWidth(const QList<int>& widths, int from, int to)
{
    // Widths 5, 3, 4 from 0 to 3 give 5 + (3 + 2) + (4 + 2) = 16: a two-space separator before
    // every column but the first.
    int width = 0;
    for (int c = from; c < to; ++c)
        width += widths[c] + (c > from ? 2 : 0);
    return width;
}

QString textBand(const ReportDefinition& definition, const QList<int>& widths, const ReportBand& band,
                 int totalWidth)
{
    switch (band.kind) {
    case ReportBand::Title:
        // band.level picks the title line whose alignment places the text within the full table
        // width.
        return TrimRightBlanks(aligned(band.text, totalWidth, definition.title[band.level].align));
    case ReportBand::Detail:
        return TrimRightBlanks(textLine(definition, widths, band.cells));
    case ReportBand::GroupHeader:
        // A blank line sets each group apart, and the text is indented two spaces per level, so
        // level 2 starts after four spaces.
        return u'\n' + QString(2 * band.level, u' ') + band.text;
    case ReportBand::GroupFooter:
    case ReportBand::Total: {
        const int labelEnd = firstSumColumn(definition);
        const int columns = int(widths.size());
        const QChar ruleChar = band.kind == ReportBand::Total ? u'=' : u'-';
        // The rule starts under the first summed column. With widths 5, 3, 4 and labelEnd 2,
        // ruleStart is 10 + 2 = 12, and the rule is 16 - 12 = 4 characters, under the last column
        // only. Totals use '=', group sums '-'.
        const int ruleStart = labelEnd == 0 ? 0 : spanWidth(widths, 0, labelEnd) + 2;
        QString text = QString(ruleStart, u' ') + QString(totalWidth - ruleStart, ruleChar) + u'\n';
        // With the first column summed, the label takes a line of its own and all the cells follow
        // on the next line.
        if (labelEnd == 0)
            return text + band.text + u'\n' + TrimRightBlanks(textLine(definition, widths, band.cells));
        if (labelEnd >= columns)
            return text + band.text;
        // The label is padded to ruleStart so the sums begin exactly where the rule does, 12
        // characters in the example above.
        return text + aligned(band.text, ruleStart, ReportAlign::Left) +
               TrimRightBlanks(textLine(definition, widths, band.cells, labelEnd));
    }
    }
    return {};
}

} // namespace

const QList<ExportFormatInfo>& exportFormats()
{
    // Each entry holds the shown name, the extensions and whether pages are needed. Order matters:
    // the first extension of each entry appears in the unknown-format message, and the first entry
    // is the fallback of exportFormatInfo.
    static const QList<ExportFormatInfo> formats{
        {ExportFormat::Pdf, u"PDF dokumentum"_s, {u"pdf"_s}, true},
        {ExportFormat::Xlsx, u"Excel munkafüzet"_s, {u"xlsx"_s}, false},
        {ExportFormat::Csv, u"CSV fájl (pontosvesszővel tagolt)"_s, {u"csv"_s}, false},
        {ExportFormat::Html, u"HTML lap"_s, {u"html"_s, u"htm"_s}, false},
        {ExportFormat::Text, u"Szöveges fájl"_s, {u"txt"_s}, false},
        {ExportFormat::Odt, u"OpenDocument szöveg"_s, {u"odt"_s}, false},
        {ExportFormat::Png, u"PNG képek (oldalanként)"_s, {u"png"_s}, true},
        {ExportFormat::Jpeg, u"JPEG képek (oldalanként)"_s, {u"jpg"_s, u"jpeg"_s}, true},
    };
    return formats;
}

const ExportFormatInfo& exportFormatInfo(ExportFormat format)
{
    // A format missing from the table gets the first entry, the PDF one.
    for (const ExportFormatInfo& info : exportFormats())
        if (info.format == format)
            return info;
    return exportFormats().first();
}

std::optional<ExportFormat> exportFormatOfFile(const QString& fileName)
{
    // The suffix is what follows the last dot, so "lista.tar.PDF" gives "PDF", which matches "pdf"
    // since case is ignored; a name without a suffix matches nothing.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const ExportFormatInfo& info : exportFormats())
        for (const QString& extension : info.extensions)
            if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
                return info.format;
    return std::nullopt;
}

// One export column per table column, in the table's order, whether or not the definition shows
// it. Titles start from the table's own column entry; fieldTitles overrides them, and then a shown
// column's non-empty title overrides again.
QList<DataExportColumn> dataExportColumns(const ReportDefinition& definition, const ReportTable& data)
{
    QList<DataExportColumn> columns;
    for (int i = 0; i < data.columns.size(); ++i)
        columns.append({i, data.columns[i], nullptr});
    for (const auto& [field, title] : definition.fieldTitles) {
        const int index = data.indexOf(field);
        if (index >= 0 && !title.isEmpty())
            columns[index].title = title;
    }
    for (const ReportColumn& column : definition.columns) {
        const int index = data.indexOf(column.field);
        // When two definition columns show one field, only the first gives format and title. The
        // stored pointers point into definition.columns, so the returned list must not outlive the
        // definition.
        if (index >= 0 && !columns[index].column) {
            columns[index].column = &column;
            if (!column.title.isEmpty())
                columns[index].title = column.title;
        }
    }
    return columns;
}

// The header row goes through csvField without a column, so titles are quoted when needed. Lines
// end with CRLF. Each row is indexed by dataColumn, so every row needs as many values as the table
// has columns.
QByteArray csvBytes(const ReportDefinition& definition, const ReportTable& data)
{
    const QList<DataExportColumn> columns = dataExportColumns(definition, data);
    QString text;
    QStringList fields;
    for (const DataExportColumn& column : columns)
        fields.append(csvField(column.title, nullptr));
    text += fields.join(u';') + u"\r\n"_s;
    for (const QVariantList& row : data.rows) {
        fields.clear();
        for (const DataExportColumn& column : columns)
            fields.append(csvField(row[column.dataColumn], column.column));
        text += fields.join(u';') + u"\r\n"_s;
    }
    // The byte order mark lets a spreadsheet program know the file is UTF-8.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The table and every title div are as wide as the sum of the column widths in millimetres, so the
// titles align over the table.
QByteArray htmlBytes(const ReportDefinition& definition, const ComposedReport& report)
{
    double width = 0;
    for (const ReportColumn& column : definition.columns)
        width += column.width;
    // The page title is the first title band's text, or the definition's name when the report has
    // no title lines.
    const QString title = report.titleLines > 0 ? report.bands.first().text : definition.name;
    QString html = u"<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
                   htmlEscaped(title) + u"</title>\n<style>\n"_s + u"body { font-family: \""_s +
                   cssText(definition.fontFamily) + u"\", sans-serif; font-size: "_s +
                   QString::number(definition.fontSize) + u"pt; }\n"_s +
                   u"table { border-collapse: collapse; table-layout: fixed; width: "_s +
                   QString::number(width) + u"mm; }\n"_s +
                   u"th { background: #e4e4e4; border-bottom: 1px solid #000; padding: 2px 4px; }\n"_s
                   u"td { padding: 1px 4px; white-space: nowrap; overflow: hidden; }\n"_s
                   u"tr.group td { font-weight: bold; background: #f2f2f2; padding-top: 6px; }\n"_s
                   u"tr.sum td { font-weight: bold; border-top: 1px solid #000; }\n"_s
                   u"tr.total td { font-weight: bold; border-top: 2px solid #000; }\n"_s
                   u"</style>\n</head>\n<body>\n"_s;
    // i indexes both definition.title and report.bands, so the first titleLines bands must be the
    // title bands in definition order. The trailing &nbsp; keeps an empty title line from
    // collapsing to no height.
    for (int i = 0; i < report.titleLines; ++i) {
        const ReportTextLine& line = definition.title[i];
        html += u"<div style=\"text-align:"_s + QStringView(cssAlign(line.align)) + u"; font-size:"_s +
                QString::number(line.size) + u"pt"_s + (line.bold ? u"; font-weight:bold"_s : QString()) +
                (line.italic ? u"; font-style:italic"_s : QString()) + u"; width:"_s +
                QString::number(width) + u"mm\">"_s + htmlEscaped(report.bands[i].text) + u"&nbsp;</div>\n"_s;
    }
    html += u"<table>\n<colgroup>"_s;
    for (const ReportColumn& column : definition.columns)
        html += u"<col style=\"width:"_s + QString::number(column.width) + u"mm\">"_s;
    html += u"</colgroup>\n<thead><tr>"_s;
    for (int c = 0; c < definition.columns.size(); ++c)
        html += u"<th style=\"text-align:"_s + QStringView(cssAlign(definition.columns[c].align)) + u"\">"_s +
                htmlEscaped(report.headers[c]) + u"</th>"_s;
    html += u"</tr></thead>\n<tbody>\n"_s;
    // Bands after the titles become rows; title bands would give nothing anyway.
    for (qsizetype i = report.titleLines; i < report.bands.size(); ++i)
        html += htmlRow(definition, report.bands[i]);
    html += u"</tbody>\n</table>\n</body>\n</html>\n"_s;
    return html.toUtf8();
}

// Title lines, a blank line after them when there are any, the header line, a dash rule as wide as
// all columns and separators, then the bands; lines are joined with '\n' and a final newline.
QByteArray textBytes(const ReportDefinition& definition, const ComposedReport& report)
{
    const QList<int> widths = textWidths(report);
    const int totalWidth = spanWidth(widths, 0, int(widths.size()));
    QStringList lines;
    for (int i = 0; i < report.titleLines; ++i)
        lines.append(textBand(definition, widths, report.bands[i], totalWidth));
    if (report.titleLines > 0)
        lines.append(QString());
    lines.append(TrimRightBlanks(textLine(definition, widths, report.headers)));
    lines.append(QString(totalWidth, u'-'));
    for (qsizetype i = report.titleLines; i < report.bands.size(); ++i)
        lines.append(textBand(definition, widths, report.bands[i], totalWidth));
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// The writer's resolution is the document's dot resolution, so pages are painted without scaling.
// The "Listacim" variable titles the PDF when non-empty. The writer lives in an inner scope and is
// destroyed before the buffer's bytes are returned.
Result<QByteArray> pdfBytes(const ReportDocument& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(int(kReportDotsPerInch));
        writer.setCreator(u"Teloran"_s);
        const QString title = document.variables().value(u"Listacim"_s);
        writer.setTitle(title.isEmpty() ? document.definition().name : title);
        if (auto done = document.print(writer, 0, document.pageCount() - 1); !done)
            return std::unexpected(done.error());
    }
    return bytes;
}

namespace {

// Page 0 keeps the given name; later pages get their number from 1: page index 1 of "a.b.png"
// becomes "a.b-2.png", because completeBaseName keeps earlier dots.
QString pictureFileName(const QString& fileName, int page)
{
    if (page == 0)
        return fileName;
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + u'-' + QString::number(page + 1) + u'.' +
                               info.suffix());
}

// Each page is drawn at 150 dpi and encoded into memory before its file is written, so a page that
// fails to encode writes nothing, while earlier pages stay on disk. JPEG uses quality 90; PNG uses
// the default (-1).
Result<QStringList> writePictures(const ReportDocument& document, ExportFormat format,
                                  const QString& fileName)
{
    QStringList written;
    const char* type = format == ExportFormat::Png ? "PNG" : "JPEG";
    for (int page = 0; page < document.pageCount(); ++page) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!document.pageImage(page, kPictureDpi)
                 .save(&buffer, type, format == ExportFormat::Jpeg ? 90 : -1))
            return Failure(u"A kép nem készíthető el: "_s + pictureFileName(fileName, page));
        const QString name = pictureFileName(fileName, page);
        if (auto done = writeFileAtomically(name, bytes); !done)
            return std::unexpected(done.error());
        written.append(name);
    }
    return written;
}

// A failed encoding is passed on before the file is touched, so no empty or partial file is
// written.
Result<QStringList> writeOne(const QString& fileName, const Result<QByteArray>& bytes)
{
    if (!bytes)
        return std::unexpected(bytes.error());
    if (auto done = writeFileAtomically(fileName, *bytes); !done)
        return std::unexpected(done.error());
    return QStringList{fileName};
}

// The message lists each format's first extension with a leading dot: ".pdf, .xlsx, .csv" and so
// on.
std::unexpected<QString> unknownFormat(const QString& fileName)
{
    QStringList extensions;
    for (const ExportFormatInfo& info : exportFormats())
        extensions.append(u'.' + info.extensions.first());
    return Failure(u"Ismeretlen kimeneti formátum: "_s + fileName + u";Lehetséges kiterjesztések: "_s +
                   extensions.join(u", "_s));
}

// The exports that need no pages.
Result<QStringList> exportWithoutPages(const ReportDefinition& definition, const ReportTable& data,
                                       const ComposedReport& report, ExportFormat format,
                                       const QString& fileName)
{
    // PDF, PNG and JPEG land in the default case and give the unknown-format error, because they
    // need a laid-out document.
    switch (format) {
    case ExportFormat::Csv:
        return writeOne(fileName, csvBytes(definition, data));
    case ExportFormat::Xlsx:
        return writeOne(fileName, xlsxBytes(definition, data));
    case ExportFormat::Html:
        return writeOne(fileName, htmlBytes(definition, report));
    case ExportFormat::Text:
        return writeOne(fileName, textBytes(definition, report));
    case ExportFormat::Odt:
        return writeOne(fileName, odtBytes(definition, report));
    default:
        break;
    }
    return unknownFormat(fileName);
}

} // namespace

Result<QStringList> exportReport(const ReportDocument& document, ExportFormat format, const QString& fileName)
{
    switch (format) {
    case ExportFormat::Pdf:
        return writeOne(fileName, pdfBytes(document));
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
        return writePictures(document, format, fileName);
    default:
        return exportWithoutPages(document.definition(), document.data(), document.composed(), format,
                                  fileName);
    }
}

Result<QStringList> exportReport(const ReportDocument& document, const QString& fileName)
{
    // An unknown extension fails before any work is done.
    const auto format = exportFormatOfFile(fileName);
    if (!format)
        return unknownFormat(fileName);
    return exportReport(document, *format, fileName);
}

Result<QStringList> exportReport(const ReportDefinition& definition, const ReportTable& data,
                                 const ReportVariables& variables, const QString& fileName)
{
    const auto format = exportFormatOfFile(fileName);
    if (!format)
        return unknownFormat(fileName);
    // A ReportDocument, with its fonts and pagination, is built only for formats that need pages;
    // the others only compose the bands. Errors from either step are returned unchanged.
    if (exportFormatInfo(*format).needsPages) {
        auto document = ReportDocument::create(definition, data, variables);
        if (!document)
            return std::unexpected(document.error());
        return exportReport(*document, *format, fileName);
    }
    const auto report = composeReport(definition, data, variables);
    if (!report)
        return std::unexpected(report.error());
    return exportWithoutPages(definition, data, *report, *format, fileName);
}

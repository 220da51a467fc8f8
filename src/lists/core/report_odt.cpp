/*
 * Builds an ODT document from a composed report in a QTextDocument and writes it into memory with
 * Qt's "odf" writer. The title lines come first as separate paragraphs. Then comes one table: a
 * bold header row, column widths as shares of the report's total width, and one row for each
 * remaining band. tableRows must count rows exactly as the fill loop in odtBytes advances them.
 * That includes the extra row a footer or total takes when the first column is already summed.
 */
#include "lists/core/report_export.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace {

Qt::Alignment alignmentOf(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Right:
        return Qt::AlignRight;
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat charFormat(const QString& family, double size, bool bold, bool italic = false)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

void setCell(QTextTable* table, int row, int column, const QString& text, Qt::Alignment align,
             const QTextCharFormat& format)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(align);
    cursor.setBlockFormat(block);
    cursor.insertText(text, format);
}

// The index of the first summed column, or the column count if none is summed. Footer and total
// labels span the columns before it.
int firstSumColumn(const ReportDefinition& definition)
{
    for (int c = 0; c < definition.columns.size(); ++c)
        if (definition.columns[c].sum)
            return c;
    return int(definition.columns.size());
}

// One table row per band; group headers and labels span their cells.
int tableRows(const ReportDefinition& definition, const ComposedReport& report)
{
    // Starts at 1 for the header row; title bands are skipped because they become paragraphs. For
    // example, 2 details and 1 total with the first column summed give 1 + 1 + 1 + 2 = 5 rows.
    int rows = 1;
    const bool labelOwnRow = firstSumColumn(definition) == 0;
    for (qsizetype i = report.titleLines; i < report.bands.size(); ++i) {
        const ReportBand::Kind kind = report.bands[i].kind;
        rows += (labelOwnRow && (kind == ReportBand::GroupFooter || kind == ReportBand::Total)) ? 2 : 1;
    }
    return rows;
}

} // namespace

Result<QByteArray> odtBytes(const ReportDefinition& definition, const ComposedReport& report)
{
    QTextDocument document;
    QFont font(definition.fontFamily);
    font.setPointSizeF(definition.fontSize);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    // The first titleLines bands carry the title texts, matched by index with definition.title for
    // their alignment and font.
    for (int i = 0; i < report.titleLines; ++i) {
        const ReportTextLine& line = definition.title[i];
        QTextBlockFormat block;
        block.setAlignment(alignmentOf(line.align));
        // A new block goes only between lines, so no empty paragraph precedes the first title
        // line.
        if (i > 0)
            cursor.insertBlock();
        cursor.setBlockFormat(block);
        cursor.insertText(report.bands[i].text,
                          charFormat(definition.fontFamily, line.size, line.bold, line.italic));
    }
    // Starts a fresh block so the table goes after the last title line rather than into it.
    if (report.titleLines > 0)
        cursor.insertBlock();

    const int columns = int(definition.columns.size());
    double width = 0;
    for (const ReportColumn& column : definition.columns)
        width += column.width;
    QTextTableFormat tableFormat;
    tableFormat.setHeaderRowCount(1);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellPadding(2);
    tableFormat.setCellSpacing(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (const ReportColumn& column : definition.columns)
        widths.append(QTextLength(QTextLength::PercentageLength, 100 * column.width / width));
    tableFormat.setColumnWidthConstraints(widths);
    QTextTable* table = cursor.insertTable(tableRows(definition, report), columns, tableFormat);

    const QTextCharFormat plain = charFormat(definition.fontFamily, definition.fontSize, false);
    const QTextCharFormat bold = charFormat(definition.fontFamily, definition.fontSize, true);
    for (int c = 0; c < columns; ++c)
        setCell(table, 0, c, report.headers[c], alignmentOf(definition.columns[c].align), bold);
    const int labelEnd = firstSumColumn(definition);
    int row = 1;
    // row advances once per band; the footer case below adds one more when its label takes a row
    // of its own.
    for (qsizetype i = report.titleLines; i < report.bands.size(); ++i, ++row) {
        const ReportBand& band = report.bands[i];
        switch (band.kind) {
        // A title band past titleLines leaves its row empty, which tableRows counted.
        case ReportBand::Title:
            break;
        case ReportBand::Detail:
            for (int c = 0; c < columns; ++c)
                setCell(table, row, c, band.cells[c], alignmentOf(definition.columns[c].align), plain);
            break;
        case ReportBand::GroupHeader:
            table->mergeCells(row, 0, 1, columns);
            // Group headers are indented by two spaces per level and span the whole row.
            setCell(table, row, 0, QString(2 * band.level, u' ') + band.text, Qt::AlignLeft, bold);
            break;
        case ReportBand::GroupFooter:
        case ReportBand::Total:
            // With the first column summed, the label gets a full-width row and the sums go on the
            // next row. Otherwise the label spans the columns before the first sum, on the same
            // row as the sums.
            if (labelEnd == 0) {
                table->mergeCells(row, 0, 1, columns);
                setCell(table, row, 0, band.text, Qt::AlignLeft, bold);
                ++row;
            } else {
                table->mergeCells(row, 0, 1, labelEnd);
                setCell(table, row, 0, band.text, Qt::AlignLeft, bold);
            }
            // Only the cells from the first summed column on are filled, so the merged label cells
            // are not written over.
            for (int c = labelEnd; c < columns; ++c)
                setCell(table, row, c, band.cells[c], alignmentOf(definition.columns[c].align), bold);
            break;
        }
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer is bound to bytes, so the writer fills the returned array directly.
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document))
        return Failure(u"Az ODT dokumentum nem készíthető el."_s);
    return bytes;
}

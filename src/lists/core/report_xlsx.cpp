/*
 * Writes the query rows to an XLSX workbook with libxlsxwriter, which only writes to a file.
 * xlsxBytes creates the file in a temporary folder, fills one sheet, closes the workbook and reads
 * the bytes back. QTemporaryDir removes the folder when it goes out of scope. SheetWriter holds
 * the header and date formats and caches one number format per code, so each distinct code is
 * added to the workbook once. The columns come from dataExportColumns, and the title row is
 * frozen.
 */
#include "lists/core/report_export.h"

#include "lists/core/report_format.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// A worksheet name: at most 31 characters, none of []:*?/\.
QByteArray sheetName(const QString& reportName)
{
    // Each forbidden character becomes "_". left(31) counts UTF-16 units.
    QString name = reportName.isEmpty() ? u"Lista"_s : reportName;
    for (const QChar c : u"[]:*?/\\"_s)
        name.replace(c, u'_');
    return name.left(31).toUtf8();
}

QByteArray numberFormat(const ReportColumn& column)
{
    const int decimals = decimalsOf(column);
    // For example 2 decimals give "#,##0.00" and 0 give "#,##0"; the spreadsheet shows the
    // separators in its own locale.
    return decimals > 0 ? "#,##0." + QByteArray(decimals, '0') : QByteArray("#,##0");
}

// A spreadsheet column is about as many characters wide as a column of the
// report has 2 millimetres.
double columnWidth(const DataExportColumn& column, const ReportTable& data)
{
    // At least the title's length plus 2. With a report column, 40 mm gives 20 characters. Without
    // one, up to the first 1000 rows are scanned, and only that case is capped at 60.
    double width = column.title.size() + 2;
    if (column.column)
        return std::max(width, column.column->width / 2.0);
    const int sample = std::min(data.rowCount(), 1000);
    for (int row = 0; row < sample; ++row)
        width = std::max(width, double(data.rows[row][column.dataColumn].toString().size() + 2));
    return std::min(width, 60.0);
}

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

class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* sheet) : m_workbook(workbook), m_sheet(sheet)
    {
        // Both formats are created once per writer and belong to the workbook, which frees them on
        // close.
        m_bold = workbook_add_format(workbook);
        format_set_bold(m_bold);
        format_set_bottom(m_bold, LXW_BORDER_THIN);
        m_date = workbook_add_format(workbook);
        format_set_num_format(m_date, "yyyy.mm.dd");
    }

    lxw_format* header() const { return m_bold; }

    lxw_format* numberFormatOf(const ReportColumn& column)
    {
        const QByteArray code = numberFormat(column);
        // Columns with the same decimals share one format.
        if (!m_numbers.contains(code)) {
            lxw_format* format = workbook_add_format(m_workbook);
            format_set_num_format(format, code.constData());
            m_numbers.insert(code, format);
        }
        return m_numbers.value(code);
    }

    lxw_error text(int row, int column, const QString& text, lxw_format* format = nullptr)
    {
        // The temporary UTF-8 array lives until the end of the full expression, so the pointer
        // stays valid for the call.
        return worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                      format);
    }

    // A value as a spreadsheet cell: numbers as numbers, dates as dates, the
    // rest (telephone numbers too) as text.
    lxw_error value(int row, int col, const QVariant& value, const ReportColumn* column)
    {
        // Null values and the column's noValue leave the cell blank.
        if (value.isNull() || (column && isNoValue(value, *column)))
            return LXW_NO_ERROR;
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(col);
        // A numeric or date column whose value does not parse falls through to the text branch
        // below. Columns not shown in the report keep numeric types as numbers without a format.
        if (column && column->isNumeric()) {
            if (const auto number = numberOf(value))
                return worksheet_write_number(m_sheet, r, c, *number, numberFormatOf(*column));
        } else if (column && column->format == ValueFormat::Date) {
            if (const auto date = dateOf(value)) {
                lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0};
                return worksheet_write_datetime(m_sheet, r, c, &when, m_date);
            }
        } else if (isNumberType(value)) {
            return worksheet_write_number(m_sheet, r, c, value.toDouble(), nullptr);
        }
        const QString textValue = value.toString();
        // An empty text writes no cell at all.
        return textValue.isEmpty() ? LXW_NO_ERROR : text(row, col, textValue);
    }

private:
    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    QHash<QByteArray, lxw_format*> m_numbers;
};

std::unexpected<QString> xlsxError(lxw_error error)
{
    return Failure(u"Az Excel munkafüzet nem készíthető el: "_s + QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

Result<QByteArray> xlsxBytes(const ReportDefinition& definition, const ReportTable& data)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return Failure(u"Az Excel munkafüzet nem készíthető el: nincs ideiglenes mappa."_s);
    const QString path = folder.filePath(u"lista.xlsx"_s);
    const QByteArray encodedPath = QFile::encodeName(path);
    const QByteArray temporaryFolder = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    // In constant-memory mode rows must be written top to bottom, which the loops below do. The
    // column widths and the frozen pane are set before any row.
    options.constant_memory = LXW_TRUE;
    // The library's work files go into the same temporary folder. The const_cast is there because
    // the option field is a non-const char pointer.
    options.tmpdir = const_cast<char*>(temporaryFolder.constData());
    lxw_workbook* workbook = workbook_new_opt(encodedPath.constData(), &options);
    if (!workbook)
        return Failure(u"Az Excel munkafüzet nem készíthető el."_s);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName(definition.name).constData());
    SheetWriter writer(workbook, sheet);

    const QList<DataExportColumn> columns = dataExportColumns(definition, data);
    for (int c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(columns[c], data), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_error error = LXW_NO_ERROR;
    // Each loop stops at the first error.
    for (int c = 0; c < columns.size() && !error; ++c)
        error = writer.text(0, c, columns[c].title, writer.header());
    for (int row = 0; row < data.rowCount() && !error; ++row)
        for (int c = 0; c < columns.size() && !error; ++c)
            error = writer.value(row + 1, c, data.rows[row][columns[c].dataColumn], columns[c].column);
    // The workbook is closed even after an error, which frees it. A write error is reported before
    // a close error.
    const lxw_error closed = workbook_close(workbook);
    if (error)
        return xlsxError(error);
    if (closed)
        return xlsxError(closed);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(u"Az Excel munkafüzet nem olvasható vissza: "_s + file.errorString());
    // The temporary folder and its file are removed when this function returns.
    return file.readAll();
}

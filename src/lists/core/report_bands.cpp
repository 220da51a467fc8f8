/*
 * Turns a report definition and a table of rows into a flat list of bands: title lines, nested
 * group headers and footers, detail rows and an optional grand total. Composer first checks the
 * definition against the table and maps each shown column and each group to its table column. It
 * then walks the rows once, in the order given. A group breaks only where neighbouring values
 * differ, so the rows must already be sorted by the group fields.
 */
#include "lists/core/report_bands.h"

#include "lists/core/report_format.h"

using namespace Qt::StringLiterals;

namespace {

class Composer {
public:
    Composer(const ReportDefinition& definition, const ReportTable& data, const ReportVariables& variables)
        : m_definition(definition), m_data(data), m_variables(variables)
    {
    }

    Result<ComposedReport> compose()
    {
        // A definition without columns, or a row whose width differs from the table's column list,
        // fails before any band is built.
        if (m_definition.columns.isEmpty())
            return Failure(u"A(z) "_s + m_definition.name + u" lista leírásában nincs egy oszlop sem."_s);
        for (const QVariantList& row : m_data.rows)
            if (row.size() != m_data.columns.size())
                return Failure(u"A(z) "_s + m_definition.name +
                               u" lista adatsorainak hossza eltér az oszlopokétól."_s);
        for (const ReportColumn& column : m_definition.columns) {
            // dataColumn[c] holds the table index of definition column c; detail, sumBand and
            // expand all read values through it.
            const int index = m_data.indexOf(column.field);
            if (index < 0)
                return missing(column.field);
            m_report.dataColumn.append(index);
            m_report.headers.append(column.title);
        }
        for (const ReportGroup& group : m_definition.groups) {
            const int index = m_data.indexOf(group.field);
            if (index < 0)
                return missing(group.field);
            m_groupColumn.append(index);
        }
        // Title bands come first, then the grouped body, then the total over every row.
        addTitle();
        emitRange(0, 0, m_data.rowCount());
        if (m_definition.hasTotal)
            m_report.bands.append(
                sumBand(ReportBand::Total, 0, 0, m_data.rowCount(), m_definition.totalText));
        return std::move(m_report);
    }

private:
    std::unexpected<QString> missing(const QString& field) const
    {
        return Failure(u"A(z) "_s + m_definition.name + u" lista \""_s + field +
                       u"\" oszlopa nincs a lekérdezés eredményében."_s);
    }

    void addTitle()
    {
        for (int i = 0; i < m_definition.title.size(); ++i) {
            ReportBand band;
            band.kind = ReportBand::Title;
            band.level = i;
            // Titles are expanded with row 0 and the full row count, so a field name takes the
            // first row's value. On an empty table only Count and the variables resolve.
            band.text = expand(m_definition.title[i].text, 0, m_data.rowCount());
            m_report.bands.append(band);
        }
        m_report.titleLines = int(m_definition.title.size());
    }

    // The rows first..end-1 at group level `level`: one header, the rows of
    // the next level and one footer per run of equal group values.
    void emitRange(int level, int first, int end)
    {
        // Past the last group level the rows themselves become detail bands.
        if (level == m_groupColumn.size()) {
            for (int row = first; row < end; ++row)
                m_report.bands.append(detail(row));
            return;
        }
        const ReportGroup& group = m_definition.groups[level];
        for (int start = first; start < end;) {
            // Values are compared as strings. Example: group values A, A, B give one run over rows
            // 0–1 and one over row 2, each with a header, its nested content and, if set, a
            // footer.
            const QString key = m_data.rows[start][m_groupColumn[level]].toString();
            int stop = start + 1;
            while (stop < end && m_data.rows[stop][m_groupColumn[level]].toString() == key)
                ++stop;
            ReportBand header;
            header.kind = ReportBand::GroupHeader;
            header.level = level;
            header.text = expand(group.header, start, stop - start);
            m_report.bands.append(header);
            emitRange(level + 1, start, stop);
            // A group with an empty footer text gets no footer band.
            if (!group.footer.isEmpty())
                m_report.bands.append(sumBand(ReportBand::GroupFooter, level, start, stop, group.footer));
            start = stop;
        }
    }

    ReportBand detail(int row) const
    {
        ReportBand band;
        band.row = row;
        const QVariantList& values = m_data.rows[row];
        band.cells.reserve(m_definition.columns.size());
        // Cells follow the definition's column order, each formatted by its own column.
        for (int c = 0; c < m_definition.columns.size(); ++c)
            band.cells.append(formatValue(values[m_report.dataColumn[c]], m_definition.columns[c]));
        return band;
    }

    ReportBand sumBand(ReportBand::Kind kind, int level, int first, int end, const QString& label) const
    {
        ReportBand band;
        band.kind = kind;
        band.level = level;
        band.text = expand(label, first, end - first);
        for (int c = 0; c < m_definition.columns.size(); ++c) {
            const ReportColumn& column = m_definition.columns[c];
            // A column that is not summed gets an empty cell, which keeps the cells aligned with
            // the columns.
            if (!column.sum) {
                band.cells.append(QString());
                continue;
            }
            double sum = 0;
            for (int row = first; row < end; ++row)
                sum += columnNumber(m_data.rows[row][m_report.dataColumn[c]], column).value_or(0);
            band.cells.append(formatSum(sum, column));
        }
        return band;
    }

    // A band text: the row count, a report variable, or a field of the
    // group's first row (in its column's format when a column shows it).
    QString expand(const QString& text, int firstRow, int count) const
    {
        return expandText(text, [&](const QString& name) -> std::optional<QString> {
            // Count is matched ignoring case and comes before a variable or field of the same
            // name; variables come next, then fields.
            if (name.compare(u"Count"_s, Qt::CaseInsensitive) == 0)
                return QString::number(count);
            if (m_variables.contains(name))
                return m_variables.value(name);
            // For an empty range there is no first row, so a field name resolves to nothing.
            if (firstRow >= m_data.rowCount())
                return std::nullopt;
            const int index = m_data.indexOf(name);
            if (index < 0)
                return std::nullopt;
            const QVariant& value = m_data.rows[firstRow][index];
            // The first shown column that reads this table column decides the format; a field that
            // no column shows comes as its plain string.
            for (int c = 0; c < m_report.dataColumn.size(); ++c)
                if (m_report.dataColumn[c] == index)
                    return formatValue(value, m_definition.columns[c]);
            return value.toString();
        });
    }

    // These are references: the definition, data and variables must outlive the Composer, which
    // composeReport ensures by composing within the call.
    const ReportDefinition& m_definition;
    const ReportTable& m_data;
    const ReportVariables& m_variables;
    QList<int> m_groupColumn;
    ComposedReport m_report;
};

} // namespace

Result<ComposedReport> composeReport(const ReportDefinition& definition, const ReportTable& data,
                                     const ReportVariables& variables)
{
    return Composer(definition, data, variables).compose();
}

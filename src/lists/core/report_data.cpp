/*
 * Holds the rows a report prints and its named text values. readReportTable copies either an
 * executed query or an item model into a ReportTable of column names and value rows; indexOf finds
 * a column by name and occurrence, and ReportVariables keeps values under case-folded keys.
 */
#include "lists/core/report_data.h"

#include <QAbstractItemModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

int ReportTable::indexOf(const QString& field) const
{
    // Example: columns {id, percdij, PERCDIJ} and "percdij#2" give the name "percdij" and
    // occurrence 2, and the loop returns 2. A suffix that is not a whole number from 1 up, or a
    // "#" at position 0, leaves the whole text, "#" included, as the name.
    QStringView name(field);
    int occurrence = 1;
    if (const qsizetype hash = field.lastIndexOf(u'#'); hash > 0) {
        bool ok = false;
        const int n = field.mid(hash + 1).toInt(&ok);
        if (ok && n >= 1) {
            name = name.left(hash);
            occurrence = n;
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        // Each case-insensitive match counts down, and the match that brings the count to zero is
        // returned.
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0 && --occurrence == 0)
            return i;
    }
    return -1;
}

Result<ReportTable> readReportTable(QSqlQuery& query)
{
    ReportTable table;
    const QSqlRecord record = query.record();
    const int count = record.count();
    for (int i = 0; i < count; ++i)
        table.columns.append(record.fieldName(i));
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(query.value(i));
        table.rows.append(std::move(row));
    }
    // Checked only after the loop, so rows read before an error are dropped and just the error
    // text is returned.
    if (query.lastError().isValid())
        return Failure(query.lastError().text());
    return table;
}

ReportTable readReportTable(const QAbstractItemModel& model)
{
    ReportTable table;
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        table.columns.append(model.headerData(c, Qt::Horizontal).toString());
    const int rows = model.rowCount();
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(model.data(model.index(r, c)));
        table.rows.append(std::move(row));
    }
    return table;
}

ReportVariables::ReportVariables(std::initializer_list<std::pair<QString, QString>> values)
{
    for (const auto& [name, value] : values)
        set(name, value);
}

void ReportVariables::set(const QString& name, const QString& value)
{
    // Folding makes "Listacim" and "LISTACIM" one entry; a later set replaces both the value and
    // the spelling that names() reports.
    m_values.insert(name.toCaseFolded(), {name, value});
}

bool ReportVariables::contains(const QString& name) const
{
    return m_values.contains(name.toCaseFolded());
}

QString ReportVariables::value(const QString& name) const
{
    return m_values.value(name.toCaseFolded()).second;
}

QStringList ReportVariables::names() const
{
    QStringList names;
    for (const auto& entry : m_values)
        names.append(entry.first);
    return names;
}

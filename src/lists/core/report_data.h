#pragma once

#include "common/core/result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;
class QSqlQuery;

// The rows a report prints: the names of the columns and rows of values, in
// the order the list's query delivered them. A list form fills it from its
// query; anything else (a test, a benchmark) may fill it directly.
struct ReportTable {
    QStringList columns;
    QList<QVariantList> rows;

    // The index of a column, letter case ignored; "name#2" is the second
    // column of that name (a join of two tables with the same column). -1
    // when there is none.
    int indexOf(const QString& field) const;
    int rowCount() const { return int(rows.size()); }
};

// Reads the rest of an executed query; a database error is returned with
// its text.
Result<ReportTable> readReportTable(QSqlQuery& query);

// Reads a model's rows; the horizontal header gives the column names.
ReportTable readReportTable(const QAbstractItemModel& model);

// The report's named values (Listacim, Listaido, ...), all texts. Names are
// looked up without regard to letter case.
class ReportVariables {
public:
    ReportVariables() = default;
    ReportVariables(std::initializer_list<std::pair<QString, QString>> values);

    void clear() { m_values.clear(); }
    void set(const QString& name, const QString& value);
    bool contains(const QString& name) const;
    QString value(const QString& name) const;
    // The names as they were set, in order of their keys.
    QStringList names() const;

private:
    QMap<QString, std::pair<QString, QString>> m_values; // folded name -> (name, value)
};

#pragma once

#include "app/core/sql_dialect.h"
#include "common/core/result.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Tdm1;

// The kinds of field the table form tells apart.
enum class FieldKind { Text, Real, Integer, Boolean, Date, DateTime, Large };

struct FieldInfo {
    QString name; // as the database reports it (lower case on PostgreSQL)
    FieldKind kind = FieldKind::Text;
    int size = 0; // text: the characters it holds; 0 = no limit or not text

    bool operator==(const FieldInfo&) const = default;
};

// One master-data table as the table form and its lookups see it: the rows
// of the table (only those of its filter), in the order of its sort
// expression, with a current row, and one row at a time being edited.
//
// - open() reads all rows of the table; close() forgets them. Master data
//   are small, so the rows are kept in memory and sorted here, the same way
//   on every database.
// - The filter is one field equal to one value, bound into the select.
// - The sort expression names fields: "TELSZAM", "NEV, AZON DESC". Texts
//   sort without regard to case in Hungarian alphabetical order.
// - Changes are written at once, one statement each, with bound values; a
//   row is found again by the table's unique key, or by all its values when
//   the table has none. A refused statement changes nothing here and comes
//   back with the database's text.
class MasterTable : public QObject {
    Q_OBJECT
public:
    using Connection = std::function<Result<QSqlDatabase>()>;

    // A table on the data connection of the data module.
    MasterTable(Tdm1& dm, const QString& table, QObject* parent = nullptr);
    MasterTable(Connection connection, const SqlDialect& dialect, const QString& table,
                QObject* parent = nullptr);
    ~MasterTable() override;

    const QString& tableName() const { return m_table; }
    // Another table of the same connection (a trunk group's copy); closes
    // the table first.
    void setTableName(const QString& table);

    bool isOpen() const { return m_open; }
    Result<> open();
    // Drops an edit in progress and forgets the rows.
    void close();
    // Reads the rows again and stays on the current record when it is still
    // there, else on the row at the same place.
    Result<> reopen();

    // Valid once the table has been opened.
    const QList<FieldInfo>& fields() const { return m_fields; }
    // Without regard to case; -1 when the table has no such field.
    int fieldIndex(const QString& name) const;

    // Only the rows whose field equals the value. Applied at the next open;
    // an open table reads its rows again.
    Result<> setFilter(const QString& field, const QVariant& value);
    Result<> clearFilter();
    bool isFiltered() const { return !m_filterField.isEmpty(); }
    const QString& filterField() const { return m_filterField; }
    const QVariant& filterValue() const { return m_filterValue; }

    // Field names, each optionally followed by ASC or DESC, separated by ",".
    // An unknown field is refused and the order stays. The current record
    // stays current.
    Result<> setSortExpression(const QString& expression);
    const QString& sortExpression() const { return m_sort; }
    // The fields of the sort expression, in order.
    QStringList sortFields() const;

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // -1 on an empty or closed table.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void last();

    // The value of a field; the pending value while the row is edited.
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    QVariant currentValue(const QString& field) const;
    // The value as text: numbers as the database gives them, booleans "1"/"0".
    QString text(int row, int field) const;

    // The first row (in the current order) whose field's text satisfies the test.
    std::optional<int> findRow(int field, const std::function<bool(const QString&)>& test) const;
    // Starts with the text, without regard to case.
    std::optional<int> locatePrefix(const QString& field, const QString& text) const;
    // Equal, without regard to case.
    std::optional<int> locate(const QString& field, const QString& text) const;

    // The row that comes last when sorted by the field (the highest key).
    std::optional<int> lastByField(const QString& field) const;

    // Adds a row: the named fields get the values, boolean fields false, the
    // filter field the filter value, the others stay empty. The new row
    // becomes current.
    Result<> appendRecord(const QList<std::pair<QString, QVariant>>& values);
    Result<> deleteRow(int row);

    // Editing one row: its values change here until post() writes them
    // (the row may move to its place in the order) or cancel() drops them.
    bool edit(int row);
    bool isEditing() const { return m_editRow >= 0; }
    int editRow() const { return m_editRow; }
    // A pending value differs from the stored one.
    bool isDirty() const;
    // False when no row is edited, the row is not the edited one, or the
    // value does not fit the field (a text is cut to the field's size; a
    // number must read as one, with "." or ",").
    bool setEditValue(int row, int field, const QVariant& value);
    Result<> post();
    void cancel();

    // Converts a value typed or chosen by the user to what the field holds;
    // nothing when it does not fit.
    std::optional<QVariant> fieldValue(int field, const QVariant& value) const;

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    struct Record {
        quint64 uid = 0;
        QVariantList values;
    };
    struct SortKey {
        int field = -1;
        bool descending = false;
    };

    Result<QSqlDatabase> database() const;
    Result<> readFields(QSqlDatabase db);
    Result<QList<Record>> readRows(QSqlDatabase db);
    QVariant normalised(int field, const QVariant& raw) const;
    Result<QList<SortKey>> parseSort(const QString& expression) const;
    bool lessThan(const Record& a, const Record& b) const;
    int compareValues(int field, const QVariant& a, const QVariant& b) const;
    void sortRows();
    int rowOfUid(quint64 uid) const;
    int insertionRow(const Record& record) const;

    // The condition that finds the stored row, with its values bound by name.
    QString identityCondition(const QVariantList& stored, QList<std::pair<QString, QVariant>>& binds) const;
    QList<int> uniqueKeyFields() const;

    Connection m_connection;
    const SqlDialect* m_dialect;
    QString m_table;
    bool m_open = false;
    QList<FieldInfo> m_fields;
    QList<int> m_uniqueKey;
    QList<Record> m_rows;
    int m_current = -1;
    quint64 m_nextUid = 1;
    QString m_filterField;
    QVariant m_filterValue;
    QString m_sort;
    QList<SortKey> m_sortKeys;
    int m_editRow = -1;
    QVariantList m_editValues;
};

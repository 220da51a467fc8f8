#pragma once

#include "app/core/master_table.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

// The grid of the table form over a MasterTable: one column per field the
// caller chose, with its title. The key column never changes; the other
// columns of the row being edited take the user's values while the table
// form is modifying it (check boxes for logical fields, the items of a pick
// list for its field). Numbers are shown with a decimal comma.
class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        PickListRole = Qt::UserRole + 1, // QStringList: the items of a pick-list column
        FieldKindRole,                   // int: the FieldKind of the column's field
        FieldSizeRole,                   // int: the characters a text field holds
        KeyColumnRole,                   // bool: the column of the key field
    };

    explicit TableGridModel(QObject* parent = nullptr);

    // Shows the table (nothing when null); the columns are set anew.
    void setTable(MasterTable* table);
    MasterTable* table() const { return m_table; }

    // Columns by field index; titles for the first columns (the field names
    // for the rest).
    void setColumns(const QList<int>& fields, const QStringList& titles);
    const QList<int>& columnFields() const { return m_fields; }
    int fieldOfColumn(int column) const;
    // The first column showing the field; -1 when none does.
    int columnOfField(int field) const;

    void setKeyColumn(int column) { m_keyColumn = column; }
    int keyColumn() const { return m_keyColumn; }
    // The items of a pick-list column (empty: not a pick list).
    void setPickList(int column, const QStringList& items);
    QStringList pickList(int column) const;
    // Cells of the edited row may change.
    void setEditingEnabled(bool enabled);
    bool editingEnabled() const { return m_editing; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The table form writes and drops the row itself (post and cancel of the
    // table), so that it can show a refusal; the view's own requests do nothing.
    bool submit() override { return true; }
    void revert() override {}

private:
    QString displayText(int row, int field) const;
    void connectTable();

    QPointer<MasterTable> m_table;
    QList<int> m_fields;
    QStringList m_titles;
    QList<QStringList> m_pickLists;
    int m_keyColumn = 0;
    bool m_editing = false;
};

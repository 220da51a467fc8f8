/*
 * Adapts a MasterTable to Qt's item views. The table's reset, insert, remove and change signals
 * are forwarded as the model's notifications, so the rows always mirror the table. Columns are
 * chosen field indexes with their pick lists and titles, and a cell's text, flags and editor data
 * are derived from its field's kind. Edits go straight to the table's edit row through
 * setEditValue.
 */
#include "app/core/table_grid_model.h"

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

TableGridModel::TableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableGridModel::setTable(MasterTable* table)
{
    // All state is rebuilt inside one reset; the columns are cleared, so no rows show until
    // setColumns.
    beginResetModel();
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    m_fields.clear();
    m_titles.clear();
    m_pickLists.clear();
    m_keyColumn = 0;
    m_editing = false;
    connectTable();
    endResetModel();
}

void TableGridModel::connectTable()
{
    if (!m_table)
        return;
    // The table must pair each about-to signal with its done signal, since each one opens a begin
    // that the next one closes.
    connect(m_table, &MasterTable::aboutToReset, this, &TableGridModel::beginResetModel);
    connect(m_table, &MasterTable::reset, this, &TableGridModel::endResetModel);
    connect(m_table, &MasterTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(m_table, &MasterTable::rowInserted, this, &TableGridModel::endInsertRows);
    connect(m_table, &MasterTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(m_table, &MasterTable::rowRemoved, this, &TableGridModel::endRemoveRows);
    connect(m_table, &MasterTable::rowChanged, this, [this](int row) {
        // With no columns rowCount is 0, so the guard keeps a change from building invalid
        // indexes.
        if (!m_fields.isEmpty() && row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void TableGridModel::setColumns(const QList<int>& fields, const QStringList& titles)
{
    beginResetModel();
    m_fields = fields;
    m_titles = titles;
    // One empty list per column, so pickList and setPickList index by column.
    m_pickLists = QList<QStringList>(fields.size());
    m_keyColumn = 0;
    endResetModel();
}

int TableGridModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int TableGridModel::columnOfField(int field) const
{
    // indexOf gives -1 when no column shows the field.
    return int(m_fields.indexOf(field));
}

void TableGridModel::setPickList(int column, const QStringList& items)
{
    if (column >= 0 && column < m_pickLists.size())
        m_pickLists[column] = items;
}

QStringList TableGridModel::pickList(int column) const
{
    return column >= 0 && column < m_pickLists.size() ? m_pickLists[column] : QStringList();
}

void TableGridModel::setEditingEnabled(bool enabled)
{
    if (m_editing == enabled)
        return;
    m_editing = enabled;
    // Flags of the edit row change with this, so every cell is announced as changed to make views
    // query again.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // A table with no chosen columns shows no rows.
    if (parent.isValid() || !m_table || m_fields.isEmpty())
        return 0;
    return m_table->recordCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString TableGridModel::displayText(int row, int field) const
{
    const QVariant value = m_table->value(row, field);
    if (!value.isValid() || value.isNull())
        return QString();
    switch (m_table->fields()[field].kind) {
    case FieldKind::Real:
        // 15 significant digits with a decimal comma: 3.5 becomes "3,5".
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
    case FieldKind::Boolean:
        // Logical fields show no text; their check state shows them.
        return QString();
    case FieldKind::Date:
        return value.toDate().toString(u"yyyy.MM.dd"_s);
    case FieldKind::DateTime:
        return value.toDateTime().toString(u"yyyy.MM.dd hh:mm:ss"_s);
    case FieldKind::Large:
        return u"(adat)"_s;
    case FieldKind::Text:
    case FieldKind::Integer:
        break;
    }
    return value.toString();
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index) || !m_table)
        return QVariant();
    const int field = m_fields[index.column()];
    const FieldKind kind = m_table->fields()[field].kind;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), field);
    case Qt::EditRole:
        // Logical and date fields hand the editor their typed value; all other fields are edited
        // as their shown text, so reals keep the comma.
        if (kind == FieldKind::Boolean || kind == FieldKind::Date)
            return m_table->value(index.row(), field);
        return displayText(index.row(), field);
    case Qt::CheckStateRole:
        if (kind != FieldKind::Boolean)
            return QVariant();
        return m_table->value(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    case PickListRole:
        return pickList(index.column());
    case FieldKindRole:
        return int(kind);
    case FieldSizeRole:
        return m_table->fields()[field].size;
    case KeyColumnRole:
        return index.column() == m_keyColumn;
    default:
        return QVariant();
    }
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !checkIndex(index) || !(flags(index) & Qt::ItemIsEnabled))
        return false;
    const int field = m_fields[index.column()];
    if (role == Qt::CheckStateRole) {
        if (!(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        // The check state becomes a bool for the table.
        return m_table->setEditValue(index.row(), field, Qt::CheckState(value.toInt()) == Qt::Checked);
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_table->setEditValue(index.row(), field, value);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index) || !m_table)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the table's edit row changes, and never in the key column or while editing is off.
    const bool changeable = m_editing && index.column() != m_keyColumn && index.row() == m_table->editRow();
    if (!changeable)
        return flags;
    switch (m_table->fields()[m_fields[index.column()]].kind) {
    case FieldKind::Boolean:
        return flags | Qt::ItemIsUserCheckable;
    // Large fields are never editable, not even in the edit row.
    case FieldKind::Large:
        return flags;
    default:
        return flags | Qt::ItemIsEditable;
    }
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles cover the first columns; the rest fall back to the field name, or empty for an index
    // outside the table's fields.
    if (section < m_titles.size())
        return m_titles[section];
    if (!m_table || m_fields[section] >= m_table->fields().size())
        return QString();
    return m_table->fields()[m_fields[section]].name;
}

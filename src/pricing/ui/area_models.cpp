/*
 * Qt table models behind the tariff-area window, plus the fee formatting that all three use.
 * AreaListModel and BandListModel each hold a list of rows that setRows replaces in one piece, and
 * each shows those rows read-only in four columns. DayGridModel shows a DayGrid with one leading
 * label column, then one column per hour and one row per five-minute slice. Both the band model
 * and the day model paint a cell's background with the colour that bandColour finds for a band's
 * colour number.
 */
#include "pricing/ui/area_models.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace teloran {

QString feeText(double fee)
{
    // The 'g' format with 15 significant digits drops trailing zeros before the dot becomes a
    // comma: 12.5 gives "12,5" and 10 gives "10". A value of 1e20 gives "1e+20".
    return QString::number(fee, 'g', 15).replace(u'.', u',');
}

void AreaListModel::setRows(const QList<AreaRow>& rows)
{
    // The reset makes attached views drop their indexes and current row, so the caller has to set
    // the current row again afterwards.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// A linear search that returns the first row whose ID matches, or nothing when no row has that ID.
std::optional<int> AreaListModel::rowOf(const QString& id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id)
            return row;
    }
    return std::nullopt;
}

int AreaListModel::rowCount(const QModelIndex& parent) const
{
    // The tables are flat: any valid parent index has no rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AreaListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant AreaListModel::data(const QModelIndex& index, int role) const
{
    // Only display text is offered. Column 3 falls to the default branch and shows the remark.
    if (!index.isValid() || !checkIndex(index) || role != Qt::DisplayRole)
        return QVariant();
    const AreaRow& area = m_rows[index.row()];
    switch (index.column()) {
    case 0:
        return area.korzet;
    case 1:
        return area.orszag;
    case 2:
        return feeText(area.percdij);
    default:
        return area.varos;
    }
}

QVariant AreaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the four horizontal sections get titles; everything else falls back to the base class's
    // section numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{u"Körzet"_s, u"Ország"_s, u"Percdíj"_s, u"Város"_s};
    return titles[section];
}

void BandListModel::setRows(const QList<BandRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int BandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BandListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant BandListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return QVariant();
    const BandRow& band = m_rows[index.row()];
    // Only the colour-number column gets a background. A band whose colour number bandColour
    // cannot resolve keeps the view's own background.
    if (role == Qt::BackgroundRole && index.column() == 0) {
        if (const std::optional<quint32> colour = bandColour(band.szin)) {
            const Rgb rgb = rgbOfColourValue(*colour);
            return QColor(rgb.red, rgb.green, rgb.blue);
        }
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return band.szin;
    case 1:
        return band.tol;
    case 2:
        return band.ig;
    default:
        return feeText(band.percdij);
    }
}

QVariant BandListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{u" "_s, u"Tól"_s, u"Ig"_s, u"Percdíj"_s};
    return titles[section];
}

// The grid's size never changes, so a dataChanged over every hour cell is enough, and a reset is
// not needed. The label column (column 0) is left out because its text does not depend on the
// grid.
void DayGridModel::setGrid(const DayGrid& grid)
{
    m_grid = grid;
    Q_EMIT dataChanged(index(0, 1), index(kDayGridSlices - 1, kDayGridHours));
}

// Column 1 is hour 0, so row 3 in column 10 gives GridCell{9, 3}. The label column and any index
// outside the grid give nothing. The function is static, so the window can map a clicked index
// without asking the model.
std::optional<GridCell> DayGridModel::cellAt(const QModelIndex& index)
{
    if (!index.isValid() || index.column() < 1 || index.column() > kDayGridHours || index.row() < 0 ||
        index.row() >= kDayGridSlices)
        return std::nullopt;
    return GridCell{index.column() - 1, index.row()};
}

int DayGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kDayGridSlices;
}

int DayGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kDayGridHours + 1;
}

QVariant DayGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return QVariant();
    const std::optional<GridCell> cell = cellAt(index);
    // The label column shows the row's slice label, and every hour cell shows the colour number
    // the grid holds for it.
    if (role == Qt::DisplayRole)
        return cell ? m_grid.cell(*cell) : sliceLabel(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Only hour cells are painted, and only when bandColour resolves their colour number.
    if (role == Qt::BackgroundRole && cell) {
        if (const std::optional<quint32> colour = bandColour(m_grid.cell(*cell))) {
            const Rgb rgb = rgbOfColourValue(*colour);
            return QColor(rgb.red, rgb.green, rgb.blue);
        }
    }
    return QVariant();
}

QVariant DayGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > kDayGridHours)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Section 0 labels the slice column. Section n is captioned as hour n-1.
    return section == 0 ? u"Óra ->"_s : hourCaption(section - 1);
}

} // namespace teloran

#pragma once

#include "pricing/core/area_tariffs.h"
#include "pricing/core/day_grid.h"

#include <QAbstractTableModel>

#include <optional>

namespace teloran {

// The areas of a tariff set in the area grid: "Körzet", "Ország", "Percdíj",
// "Város".
class AreaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<AreaRow>& rows);
    const QList<AreaRow>& rows() const { return m_rows; }
    std::optional<int> rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AreaRow> m_rows;
};

// The bands of the current area: " " (the colour number), "Tól", "Ig",
// "Percdíj".
class BandListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<BandRow>& rows);
    const QList<BandRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<BandRow> m_rows;
};

// The day grid: column 0 ("Óra ->") labels the twelve five-minute rows, the
// columns "00" ... "23" are the hours; a cell shows the colour number of the
// band covering it, painted in the band's colour.
class DayGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setGrid(const DayGrid& grid);
    const DayGrid& grid() const { return m_grid; }
    // The hour and five-minute cell of a grid cell; nothing for the label column.
    static std::optional<GridCell> cellAt(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DayGrid m_grid;
};

// A fee as the windows show it: with a decimal comma.
QString feeText(double fee);

} // namespace teloran

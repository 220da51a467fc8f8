#pragma once

#include "common/core/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class Tdm1;

// One area (or country) of a tariff set with its base per-minute fee.
struct AreaRow {
    QString id; // korzet followed by orszag
    QString korzet;
    QString orszag;
    double percdij = 0;
    QString varos;
    bool operator==(const AreaRow&) const = default;
};

// A time band of an area with its own per-minute fee.
struct BandRow {
    QString id; // the area's ID
    QString tol;
    QString ig;
    QString szin; // the number of bands the area had when it was added
    double percdij = 0;
    QString kulcs; // ID + "-" + Tol
    bool operator==(const BandRow&) const = default;
};

// An area's ID: its area code followed by its country code ("1", "049").
QString areaId(const QString& korzet, const QString& orszag);
// A band's key: the area's ID, "-" and the start.
QString bandKey(const QString& id, const QString& tol);

// The area and time-band tables of one tariff set ("" the base set, "A" ...
// "F" a trunk-line group): every statement is written for Dijak1 and Dijak3
// and mapped to the set's tables by TablaNevCsoport. Values are bound. An
// area goes with its bands: copying copies them, deleting deletes them, each
// in one transaction.
class AreaTariffs {
public:
    AreaTariffs(Tdm1& dm, const QString& groupLetter);

    const QString& groupLetter() const { return m_group; }
    // The statement on the set's tables.
    QString mapped(const QString& sql) const;

    // In the order of the area grid: by area code, then country code.
    Result<QList<AreaRow>> areas() const;
    Result<bool> areaExists(const QString& id) const;
    // The check of a new area's codes (a new area or a copy): the area code
    // is required and the ID must be free. The message, or nothing.
    Result<std::optional<QString>> newAreaFault(const QString& korzet, const QString& orszag) const;

    Result<> addArea(const AreaRow& area);
    Result<> changeArea(const QString& id, double percdij, const QString& varos);
    // The new area with copies of all bands of the old one under the new ID.
    Result<> copyArea(const QString& fromId, const AreaRow& area);
    Result<> deleteArea(const QString& id);

    // The bands of an area, by start.
    Result<QList<BandRow>> bands(const QString& id) const;
    Result<> addBand(const BandRow& band);
    Result<> changeBandFee(const QString& kulcs, double percdij);
    Result<> deleteBand(const QString& kulcs);

private:
    Result<QSqlDatabase> database() const;

    Tdm1& m_dm;
    QString m_group;
};

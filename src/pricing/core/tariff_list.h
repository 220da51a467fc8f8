#pragma once

#include "common/core/result.h"
#include "pricing/core/fee_parameters.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class ParameterStore;
class SqlDialect;
class Tdm1;

// One entry of the tariff list: an area (AlapTetel), one of its time bands,
// or an individually priced number. Number entries carry sentinels in Korzet
// and Orszag that no dialled number starts with, so they never take part in
// the area search.
struct Tdijtetel {
    QString Csoport; // the set's letter
    QString Korzet;
    QString Telszam;
    QString Orszag;
    QString Tol;
    QString Ig;
    double Percdij = 0;
    double Egyosszegu = 0;
    bool AlapTetel = false;

    bool isNumber() const { return !AlapTetel && Korzet == kNumberKorzet && Orszag == kNumberOrszag; }

    static const QString kNumberKorzet; // "EGYEZŐ LEGYEN"
    static const QString kNumberOrszag; // "DÍJAZÁSKOR NEHOGY"
};

// DijTetelek, in the order that decides ties: for each set in use (base, A,
// B, ...) every area row, each followed by its time bands; after all of them,
// for each set in the same order, every individual number.
using DijTetelek = QList<Tdijtetel>;

// The rows of one set's three tables, in the order the database returned them.
struct TariffTables {
    struct Area {
        QString id;
        QString korzet;
        QString orszag;
        double percdij = 0;
    };
    struct Band {
        QString id; // the area row's ID
        QString tol;
        QString ig;
        double percdij = 0;
    };
    struct Number {
        QString telszam;
        double percdij = 0;
        double egyosszegu = 0;
    };
    QList<Area> areas;
    QList<Band> bands;
    QList<Number> numbers;
};

// The list of the sets' tables, given in set order (letters[i] names tables[i]).
DijTetelek buildDijTetelek(const QStringList& letters, const QList<TariffTables>& tables);

// Reads one set's tables; a table that cannot be read fails with its name.
Result<TariffTables> readTariffTables(QSqlDatabase db, const QString& letter);

// What a pricing run knows of the tariff, read once at its start: the
// parameters of every set in use (index 0 the base set, then the groups in
// letter order) and the tariff list.
struct TariffSnapshot {
    QList<TariffParameters> sets;
    DijTetelek tetelek;

    // The set of a trunk line (membership by substring).
    int setOfTrunk(QStringView trunk) const { return tariffSetOfTrunk(sets, trunk); }
};

// The parameters of every set in use, as a run reads them once: the base
// set, then the groups the program parameters put in use.
Result<QList<TariffParameters>> readTariffSets(const ParameterStore& cegParameterek,
                                               const ParameterStore& dijParameterek);

// What becomes of a group whose tables are missing: a run creates them (the
// group has come into use); a look that must change nothing reads them as empty.
enum class MissingGroupTables { Create, ReadAsEmpty };

// Reads the snapshot for a run: the groups in use come from the program
// parameters, their values from DijParameterek, their tables from the data
// connection. Fails, before anything is written, when a parameter or table
// cannot be read.
Result<TariffSnapshot> readTariffSnapshot(Tdm1& dm, const ParameterStore& cegParameterek,
                                          const ParameterStore& dijParameterek,
                                          MissingGroupTables missing = MissingGroupTables::Create);

#pragma once

#include "app/core/startup.h"
#include "common/core/outcome.h"
#include "common/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

class ParameterStore;
class TeloranContext;

// The tariff parameters of Ceg.ini: the pages of the dialog "Alap  percdíjak"
// (DijParameterek) and the typed values of each tariff set that a pricing
// run reads once.

// The largest number of trunk-line groups; a CSOPDRB above it counts as it.
inline constexpr int kMaxGroups = 6;

// The trunk-line groups in use by the program parameters: none when KEZELES
// is off, else CSOPDRB of them (at most six).
struct GroupSettings {
    bool kezeles = false;
    int csopdrb = 0;

    static GroupSettings from(const ParameterStore& cegParameterek);
    int groupsInUse() const;
    // "", then "A" ... for the groups in use: the letters of the sets in use.
    QStringList setLetters() const;
};

// The letter of group index g (0 -> "A").
QString groupLetter(int g);

// The items of the group chooser dlCsopval: " Alapértelmezett" for the base
// set, then for each group in use a blank, the letter in double quotes, a
// blank, a minus, a blank and the group's name (MEGNEV of DijParameterek).
QStringList groupChooserItems(const ParameterStore& cegParameterek, const ParameterStore& dijParameterek);
// The set of a chooser item: "" for the base set (index 0) or when none was
// chosen (-1), "A" for index 1, "B" for 2, ...
QString groupLetterOfItem(int index);

// The caption, page titles and item texts of DijParameterek: "Körzetek" and
// "Díjak" always; with groups in use the page "Fővonalak" with the names and
// trunk lines of all six groups, and two pages per group in use whose items
// are those of the first two pages in the group's section, with the group's
// key prefix and without the local defaults.
ParameterDefinition AlapdijOldalak(const GroupSettings& groups);

// Builds (or rebuilds, in place) the store of DijParameterek on Ceg.ini of the
// base directory, so that whoever holds it keeps a valid reference. False
// after "Fájl hozzáférési hiba: Ceg.ini" (kind H) went to report.
[[nodiscard]] bool AlapdijOldalak(ParameterStore& dijParameterek, const ParameterStore& cegParameterek,
                                  const QString& baseDirectory, const MessageSink& report);

// The same for the run's context, after its program parameters: the first
// call makes the context's DijParameterek, later ones rebuild it in place
// (after the program parameters were saved).
[[nodiscard]] bool AlapdijOldalak(TeloranContext& context, const MessageSink& report);

// ElohivoHossz: the length of the first item of the comma-separated list
// with which the number begins; 0 when none does, when the list or the
// number is empty or blank. Items are compared as they stand; an empty item
// never matches.
int ElohivoHossz(QStringView list, QStringView number);

// ListabanVan: the number begins with an item of the list (the rules of
// ElohivoHossz); nev2 becomes name then.
bool ListabanVan(QStringView number, QStringView list, const QString& name, QString& nev2);

// The values of one tariff set as a pricing run uses them, read once.
struct TariffParameters {
    QString letter; // "" for the base set, "A" ... "F"

    QString KlfELOVALASZT;
    QString TavELOVALASZT;
    int TELSZAMHOSSZ = 0;
    QString HELYIORSZAG;
    QString HELYIKORZET;
    QString HlyKORZETEK;
    QString DjmKORZETEK;
    QString MobKORZETEK;
    std::array<QString, 3> TvKORZETEK;
    std::array<QString, 3> KfORSZAGOK;

    double HlyPERCDIJ = -1;
    double MobPERCDIJ = -1;
    double TavPERCDIJ = -1;
    double KlfPERCDIJ = -1;
    std::array<double, 3> TvPERCDIJ{-1, -1, -1};
    std::array<double, 3> KfPERCDIJ{-1, -1, -1};
    double HivFelepDIJ = -1;

    // Groups only: the display name and the trunk lines (VONALAK).
    QString MEGNEV;
    QString TAGJAI;

    // The set's name in the tariff texts: "-" for the base set, else the letter.
    QString name() const;

    // Reads the set's values from DijParameterek; fails when the store lacks
    // one of the set's keys (its pages were built for other groups).
    static Result<TariffParameters> read(const ParameterStore& dijParameterek, const QString& letter);
};

// The tariff set of a trunk line: the index in sets (0 the base set) of the
// first group, in letter order, whose member list contains the line as a
// substring; an empty line belongs to no group.
int tariffSetOfTrunk(const QList<TariffParameters>& sets, QStringView trunk);

// The same rule for one line, straight from the parameter stores: the letter
// of its group, "" for the base set.
QString CsoportBetu(const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
                    const QString& trunk);

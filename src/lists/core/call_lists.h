#pragma once

#include "app/core/sql_dialect.h"
#include "common/core/result.h"
#include "lists/core/list_run.h"
#include "lists/core/report_data.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// The call lists of dlLForg1: the calls of a period (or of every day), in one
// direction, of one extension, account code or user, on one trunk line,
// company or private, as a detailed list, a summary, the numbers that have
// no price yet or those calls in detail. Internal calls and calls of zero
// duration never appear; the priced lists leave out the unpriced calls (fee
// -999999) and the unpriced lists show only them.
//
// Everything here needs no window: the form and the command line build a
// CallListSelection and get the statement, the report's name and its
// variables from it.

// The items of rgLisTip, in their order.
enum class CallListType { Reszletes, Osszegzo, ArNelkuliSzamok, ArNelkuliReszletes };
// What lb1 lists: extensions (sb3 "Mellék"), users by name (sb2 "Név") or
// by code (sb1 "Kód").
enum class PersonChoice { Mellek, Nev, Kod };
// The items of rgKimBej.
enum class CallDirection { Kimeno, Bejovo };
// The items of rgCegMag.
enum class CallKind { Mind, Ceges, Magan };

inline const QString kMindEntry = QStringLiteral("- Mind -");
inline const QString kNotInMasterData = QStringLiteral("<nincs a törzsben>");
inline const QString kOpenPeriodStart = QStringLiteral("0000.00.00");
inline const QString kOpenPeriodEnd = QStringLiteral("9999.99.99");

// "Részletes", "Összegző", "Ár nélküli tel.számok", "Ár nélküli - részletes".
const QStringList& callListTypeItems();
// "Mind", "Céges", "Magán".
const QStringList& callKindItems();
// "Kimenő", "Bejövő".
const QStringList& callDirectionItems();
// The captions of the person buttons: "Mellék", "Név", "Kód".
QString personChoiceCaption(PersonChoice choice);

// The list's title (deCim and the form's caption) by its type.
QString callListTitle(CallListType type);
// The report: "Forg" + "M" by extension + 1 (detailed lists), 2 (summary)
// or 3 (unpriced numbers).
QString callListReportName(CallListType type, PersonChoice choice);

// The period as the statement compares kezdnap with it.
struct CallListPeriod {
    QString start = kOpenPeriodStart;
    QString end = kOpenPeriodEnd;

    // "Nincs dátumszűrés": every day.
    static CallListPeriod all() { return {}; }
    static CallListPeriod of(const QDate& from, const QDate& to);
    // Datum: start + " - " + end.
    QString text() const { return start + QStringLiteral(" - ") + end; }
};

struct CallListSelection {
    CallListType type = CallListType::Osszegzo;
    PersonChoice choice = PersonChoice::Nev;
    CallDirection direction = CallDirection::Kimeno;
    CallKind kind = CallKind::Mind;
    // The chosen extension (Mellék) or account code (Név, Kód); none for "- Mind -".
    std::optional<QString> person;
    // The chosen trunk line; none for "- Mind -".
    std::optional<QString> trunk;
    CallListPeriod period;
};

// The list's statement: its select part, the direction, the internal and
// empty calls left out, the period, the fee condition of the type, the
// chosen person, company or private, the trunk line, and its ordering or
// grouping. Every value is bound.
BoundStatement callListStatement(const CallListSelection& selection, const SqlDialect& dialect);

// One entry of a choice list: its text as shown, and the value it filters
// by (none for "- Mind -"). The text is only for the eye: the value is kept
// whole, however long a code or an extension is.
struct ChoiceEntry {
    QString text;
    std::optional<QString> value;

    bool operator==(const ChoiceEntry&) const = default;
};

// The statements of the choice lists: the trunk lines (lb2), the extensions
// and the users (lb1) that have calls in the direction.
BoundStatement trunkLineStatement(CallDirection direction, const SqlDialect& dialect);
BoundStatement extensionStatement(CallDirection direction, const SqlDialect& dialect);
BoundStatement userStatement(CallDirection direction, const SqlDialect& dialect);

// A user's entry: by code, the code padded to 10 + " - " + the name; by
// name, the first 20 characters of the name padded to 20 + " - " + the code.
// A user without a name in the account codes is "<nincs a törzsben>".
QString codeEntryText(const QString& code, const QString& name);
QString nameEntryText(const QString& code, const QString& name);

// A choice list from the rows of its statement: "- Mind -" first, then one
// entry per row in alphabetical order (Hungarian, letter case ignored).
// The rows are those of trunkLineStatement / extensionStatement (one
// column) or of userStatement (code, name).
QList<ChoiceEntry> choiceEntries(const ReportTable& rows, PersonChoice choice);
QList<ChoiceEntry> trunkLineEntries(const ReportTable& rows);

// The lists read from the database; a failure names the list it was for.
Result<QList<ChoiceEntry>> readTrunkLines(QSqlQuery query, CallDirection direction,
                                          const SqlDialect& dialect);
Result<QList<ChoiceEntry>> readPersons(QSqlQuery query, PersonChoice choice, CallDirection direction,
                                       const SqlDialect& dialect);

// The calls of the list; a database error names the list by its title.
Result<ReportTable> readCallList(QSqlQuery query, const CallListSelection& selection,
                                 const SqlDialect& dialect);

// The six variables of a call list's report.
struct CallListTexts {
    QString listacim; // the title
    QString listaido; // the list's day and time
    QString szemely;  // the chosen entry of lb1 as shown
    QString cegazon;  // the company's name
};
ReportVariables callListVariables(const CallListSelection& selection, const CallListTexts& texts);

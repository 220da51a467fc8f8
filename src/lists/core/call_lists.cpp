/*
 * Builds the SQL text and bound values of the call lists over forg, and turns query results into
 * choice entries. callListStatement joins its pieces in a fixed order: select and from with the
 * direction placeholder, the common conditions, the two period bounds, the osszeg condition, the
 * person, kind and trunk filter, then ordering or grouping. Values are appended in the same order,
 * so each ? gets its own value. The trunk line, extension and user helpers build distinct queries
 * for one direction, and their rows become sorted ChoiceEntry lists with the Mind entry first.
 */
#include "lists/core/call_lists.h"

#include "common/core/text_utils.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The joins of the lists: the account codes of the calls and the company
// numbers among the dialled ones.
const QString kByUserFrom = u"from (forg  left join account on forg.azon1 = account.azon) "
                            u" left join ceges on forg.hivottszam = ceges.telszam  where irany = ?"_s;
// Only the dialled number is joined here; these queries never read account.
const QString kByExtensionFrom =
    u"from forg  left join ceges on forg.hivottszam = ceges.telszam  where irany = ?"_s;

// The calls of a list grouped by user: the account codes are needed among
// them only for the type of the account (company or private calls); the
// names are joined to the groups afterwards, once per group.
const QString& groupedByUserFrom(const CallListSelection& selection)
{
    // With kind Mind no filter tests tipus, so the inner query leaves out the account join, and
    // the names still come from the outer join that endingPart adds.
    return selection.kind == CallKind::Mind ? kByExtensionFrom : kByUserFrom;
}

// These two conditions compare osszeg with -999999; feeCondition picks one of them for each list
// type.
const QString kPricedOnly = u"  and osszeg <> -999999 "_s;
const QString kUnpricedOnly = u"  and osszeg = -999999 "_s;

bool byExtension(const CallListSelection& selection)
{
    return selection.choice == PersonChoice::Mellek;
}

bool isDetailed(CallListType type)
{
    return type == CallListType::Reszletes || type == CallListType::ArNelkuliReszletes;
}

QString directionValue(CallDirection direction)
{
    return direction == CallDirection::Bejovo ? u"I"_s : u"O"_s;
}

// Internal calls and calls of zero duration never appear.
QString commonTail(const SqlDialect& dialect)
{
    // hossz is compared as text, so only the exact text 00:00:00 is left out.
    return u" and "_s + dialect.isFalse(u"belso"_s) + u" and hossz <> '00:00:00' "_s;
}

QString selectPart(const CallListSelection& selection, const SqlDialect& dialect)
{
    const bool extension = byExtension(selection);
    switch (selection.type) {
    case CallListType::Reszletes:
    case CallListType::ArNelkuliReszletes:
        if (extension)
            return u"select eszk1,kezdnap,kezdido,hossz,hivottszam,osszeg as ossz "_s + kByExtensionFrom;
        return u"select azon1,nev,kezdnap,kezdido,hossz,hivottszam,osszeg as ossz "_s + kByUserFrom;
    // The grouped user selects below leave a derived table open; endingPart closes it after its
    // group by, so the two functions must change together.
    case CallListType::Osszegzo:
        if (extension)
            return u"select eszk1,sum(osszeg) as ossz "_s + kByExtensionFrom;
        // The name of a code is the same on each of its calls: it is joined
        // to the code's sum instead of being taken from every call.
        return u"select osszesito.azon1,account.nev as neve,osszesito.ossz from (select azon1,sum(osszeg) as ossz "_s +
               groupedByUserFrom(selection);
    case CallListType::ArNelkuliSzamok:
        // dialect.firstValue picks one eszk1 for each grouped number, in the dialect's own syntax.
        if (extension)
            return u"select hivottszam,"_s + dialect.firstValue(u"eszk1"_s) + u" as eszk "_s +
                   kByExtensionFrom;
        // By user, the code and the name of a number come from one call:
        // the code is picked in the inner select, its name joined to it
        // outside (two separate min() could pair one user's code with
        // another user's name).
        return u"select elso.hivottszam,elso.azon,account.nev as neve from (select hivottszam,"_s +
               dialect.firstValue(u"forg.azon1"_s) + u" as azon "_s + groupedByUserFrom(selection);
    }
    return QString();
}

// The ordering of the detailed lists; the groups of the others, in the
// order of their key, whatever the database.
QString endingPart(const CallListSelection& selection)
{
    const bool extension = byExtension(selection);
    switch (selection.type) {
    case CallListType::Reszletes:
    case CallListType::ArNelkuliReszletes:
        return extension ? u" order by eszk1,kezdnap,kezdido"_s : u" order by nev,azon1,kezdnap,kezdido"_s;
    case CallListType::Osszegzo:
        // Closes the derived table opened by selectPart as osszesito and joins account to the sum
        // of each code.
        return extension ? u" group by eszk1 order by eszk1"_s
                         : u" group by azon1) osszesito  left join account on osszesito.azon1 = account.azon"
                           u" order by osszesito.azon1"_s;
    case CallListType::ArNelkuliSzamok:
        return extension ? u" group by hivottszam order by hivottszam"_s
                         : u" group by hivottszam) elso  left join account on elso.azon = account.azon"
                           u" order by elso.hivottszam"_s;
    }
    return QString();
}

QString feeCondition(CallListType type)
{
    // Reszletes and Osszegzo take kPricedOnly; both ArNelkuli types take kUnpricedOnly.
    return type == CallListType::Reszletes || type == CallListType::Osszegzo ? kPricedOnly : kUnpricedOnly;
}

// The person, company or private, and the trunk line; their values are
// appended to `values`.
QString filterPart(const CallListSelection& selection, QVariantList& values)
{
    const bool extension = byExtension(selection);
    QString filter;
    // Each ? added here gets its value appended at once, after the direction and period values
    // already in the list, which keeps placeholders and values in step.
    if (selection.person) {
        filter += extension ? u" and eszk1 = ? "_s : u" and azon1 = ? "_s;
        values.append(*selection.person);
    }
    // The extension lists do not join the account codes: only the number
    // tells company calls from private ones there.
    if (selection.kind == CallKind::Ceges)
        filter += u" and telszam is not null "_s + (extension ? QString() : u" and tipus = '1' "_s);
    else if (selection.kind == CallKind::Magan)
        filter += u" and telszam is null "_s + (extension ? QString() : u" and tipus = '2' "_s);
    if (selection.trunk) {
        filter += u" and eszk2 = ? "_s;
        values.append(*selection.trunk);
    }
    return filter;
}

QString textOf(const QVariant& value)
{
    // A NULL column, such as the name of a code with no account row, becomes empty text.
    return value.isNull() ? QString() : value.toString();
}

// Hungarian alphabetical order, letter case ignored, as the list boxes sort.
void sortEntries(QList<ChoiceEntry>& entries)
{
    QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps texts that compare equal in the order the query returned them.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const ChoiceEntry& a, const ChoiceEntry& b) {
        return collator.compare(a.text, b.text) < 0;
    });
}

QList<ChoiceEntry> withMindFirst(QList<ChoiceEntry> entries)
{
    sortEntries(entries);
    // Mind is added after sorting and has no value, so it always stays first and selects no
    // filter.
    entries.prepend({kMindEntry, std::nullopt});
    return entries;
}

BoundStatement distinctStatement(const QString& selectAndFrom, CallDirection direction,
                                 const SqlDialect& dialect)
{
    // Only the direction is bound; these queries take no period or person filter.
    return {selectAndFrom + u"  where irany = ?"_s + commonTail(dialect), {directionValue(direction)}};
}

Result<QList<ChoiceEntry>> readChoices(QSqlQuery query, const BoundStatement& statement,
                                       const QString& listName,
                                       const std::function<QList<ChoiceEntry>(const ReportTable&)>& entries)
{
    const Result<ReportTable> rows = runListQuery(std::move(query), statement, listName);
    // A failed query passes its error on unchanged, and entries runs only on success.
    if (!rows)
        return std::unexpected(rows.error());
    return entries(*rows);
}

} // namespace

const QStringList& callListTypeItems()
{
    static const QStringList items{u"Részletes"_s, u"Összegző"_s, u"Ár nélküli tel.számok"_s,
                                   u"Ár nélküli - részletes"_s};
    return items;
}

const QStringList& callKindItems()
{
    static const QStringList items{u"Mind"_s, u"Céges"_s, u"Magán"_s};
    return items;
}

const QStringList& callDirectionItems()
{
    static const QStringList items{u"Kimenő"_s, u"Bejövő"_s};
    return items;
}

QString personChoiceCaption(PersonChoice choice)
{
    switch (choice) {
    case PersonChoice::Mellek:
        return u"Mellék"_s;
    case PersonChoice::Nev:
        return u"Név"_s;
    case PersonChoice::Kod:
        return u"Kód"_s;
    }
    return QString();
}

QString callListTitle(CallListType type)
{
    switch (type) {
    case CallListType::Reszletes:
        return u"Hívás és költség részletező"_s;
    case CallListType::Osszegzo:
        return u"Hívás és költség összesítő"_s;
    case CallListType::ArNelkuliSzamok:
        return u"Ár nélküli telefonszámok"_s;
    case CallListType::ArNelkuliReszletes:
        return u"Ár nélküli t.számok részletezése"_s;
    }
    return QString();
}

QString callListReportName(CallListType type, PersonChoice choice)
{
    // Detailed types give 1, Osszegzo gives 2, ArNelkuliSzamok gives 3; for example
    // ArNelkuliReszletes listed by Mellek gives ForgM1.
    const QString number = isDetailed(type) ? u"1"_s : type == CallListType::Osszegzo ? u"2"_s : u"3"_s;
    return u"Forg"_s + (choice == PersonChoice::Mellek ? u"M"_s : QString()) + number;
}

CallListPeriod CallListPeriod::of(const QDate& from, const QDate& to)
{
    return {DateToText(from), DateToText(to)};
}

BoundStatement callListStatement(const CallListSelection& selection, const SqlDialect& dialect)
{
    BoundStatement statement;
    // These three values are bound first, matching irany = ? in the from part and the two kezdnap
    // placeholders that follow commonTail.
    statement.values = {directionValue(selection.direction), selection.period.start, selection.period.end};
    const QString filter = filterPart(selection, statement.values);
    // endingPart must stay last, because for grouped user lists it closes the inner select.
    statement.sql = selectPart(selection, dialect) + commonTail(dialect) + u"  and kezdnap >= ? "_s +
                    u"  and kezdnap <= ? "_s + feeCondition(selection.type) + filter + endingPart(selection);
    return statement;
}

BoundStatement trunkLineStatement(CallDirection direction, const SqlDialect& dialect)
{
    return distinctStatement(u"select distinct eszk2 from forg"_s, direction, dialect);
}

BoundStatement extensionStatement(CallDirection direction, const SqlDialect& dialect)
{
    return distinctStatement(u"select distinct eszk1 from forg"_s, direction, dialect);
}

BoundStatement userStatement(CallDirection direction, const SqlDialect& dialect)
{
    return distinctStatement(
        u"select distinct azon1,nev from forg  left join account on forg.azon1 = account.azon"_s, direction,
        dialect);
}

QString codeEntryText(const QString& code, const QString& name)
{
    // The code is padded by PadRight to width 10, followed by the name, or by kNotInMasterData
    // when the name is empty.
    return PadRight(code, u" "_s, 10) + u" - "_s + (name.isEmpty() ? kNotInMasterData : name);
}

QString nameEntryText(const QString& code, const QString& name)
{
    // A name is cut to its first 20 characters before PadRight pads it to width 20.
    const QString shown = name.isEmpty() ? kNotInMasterData : name.left(20);
    return PadRight(shown, u" "_s, 20) + u" - "_s + code;
}

QList<ChoiceEntry> choiceEntries(const ReportTable& rows, PersonChoice choice)
{
    QList<ChoiceEntry> entries;
    entries.reserve(rows.rowCount());
    for (const QVariantList& row : rows.rows) {
        // Column 0 holds the value stored in the entry: the extension, trunk line or code. Column
        // 1, the name, is read only for user lists.
        const QString value = textOf(row.value(0));
        if (choice == PersonChoice::Mellek) {
            // Extension and trunk line entries show their value as their text.
            entries.append({value, value});
            continue;
        }
        const QString name = textOf(row.value(1));
        entries.append(
            {choice == PersonChoice::Kod ? codeEntryText(value, name) : nameEntryText(value, name), value});
    }
    return withMindFirst(std::move(entries));
}

QList<ChoiceEntry> trunkLineEntries(const ReportTable& rows)
{
    // Trunk line rows have one column, the same shape as extension rows.
    return choiceEntries(rows, PersonChoice::Mellek);
}

Result<QList<ChoiceEntry>> readTrunkLines(QSqlQuery query, CallDirection direction, const SqlDialect& dialect)
{
    return readChoices(std::move(query), trunkLineStatement(direction, dialect), u"Fővonalak"_s,
                       &trunkLineEntries);
}

Result<QList<ChoiceEntry>> readPersons(QSqlQuery query, PersonChoice choice, CallDirection direction,
                                       const SqlDialect& dialect)
{
    // Nev and Kod share the user query; only the text of their entries differs.
    const bool extension = choice == PersonChoice::Mellek;
    return readChoices(std::move(query),
                       extension ? extensionStatement(direction, dialect) : userStatement(direction, dialect),
                       extension ? u"Mellékek"_s : u"Felhasználók"_s,
                       [choice](const ReportTable& rows) { return choiceEntries(rows, choice); });
}

Result<ReportTable> readCallList(QSqlQuery query, const CallListSelection& selection,
                                 const SqlDialect& dialect)
{
    return runListQuery(std::move(query), callListStatement(selection, dialect),
                        callListTitle(selection.type));
}

ReportVariables callListVariables(const CallListSelection& selection, const CallListTexts& texts)
{
    // Hivas is the caption at the kind's index in callKindItems, so the enum must keep the order
    // Mind, Ceges, Magan; value gives empty text for an index outside the list.
    return {{u"Listacim"_s, texts.listacim},       {u"Listaido"_s, texts.listaido},
            {u"Szemely"_s, texts.szemely},         {u"Hivas"_s, callKindItems().value(int(selection.kind))},
            {u"Datum"_s, selection.period.text()}, {u"Cegazon"_s, texts.cegazon}};
}

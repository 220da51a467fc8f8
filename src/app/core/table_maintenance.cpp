/*
 * Builds and checks what the table maintenance form works with: the table and arguments behind
 * each menu item, the argument checks, the rules for proposing, checking and storing new keys, the
 * pick-list parsing, type-ahead search and the form and dialog geometry. It also holds look-ups by
 * key on a MasterTable. Keres and varKeresAdatS open a closed table for the look-up, move its
 * current row on a hit and close it again, while AdatS, AdatB and AdatR read the current row only
 * of an open table. New keys go proposeKey, then keyLengthFits, then storedKey.
 */
#include "app/core/table_maintenance.h"

#include "app/core/schema.h"
#include "common/core/fields.h"
#include "common/core/layout_math.h"
#include "common/core/text_utils.h"

using namespace Qt::StringLiterals;

std::optional<MenuTableForm> menuTableForm(const QString& menuItem, const QString& groupLetter)
{
    const QString typePickList = u"1;tipus;2;1-Céges;2-Magán"_s;
    KarbArguments a;
    QString table;
    // Unknown menu items fall through to nullopt, so the caller can tell a table form from any
    // other menu item.
    if (menuItem == u"mpCeges") {
        table = u"Ceges"_s;
        a.Title = u"Céges telefonszámok"_s;
        a.OrderNames = {u"TELSZAM"_s, u"MEGNEV"_s};
        a.OrderTitles = {u"Tel.szám"_s, u"Megnevezés"_s};
        a.Fields = {u"TELSZAM"_s, u"MEGNEV"_s};
        a.Titles = {u"Tel.szám"_s, u"Partner neve"_s};
        a.Operations = u"UMT"_s;
    } else if (menuItem == u"mpDijak2") {
        table = tariffTableName(2, groupLetter);
        a.Title = u"Percdíjak"_s;
        a.OrderNames = {u"TELSZAM"_s, u"MEGNEV"_s};
        a.OrderTitles = {u"Tel.szám"_s, u"Megnevezés"_s};
        a.Fields = {u"TELSZAM"_s, u"MEGNEV"_s, u"PERCDIJ"_s, u"EGYOSSZEGU"_s};
        a.Titles = {u"Tel.szám"_s, u"Megnevezés"_s, u"Percdíj"_s, u"Egyösszegű"_s};
        a.Operations = u"UMT"_s;
    } else if (menuItem == u"mpAzonok") {
        table = u"Account"_s;
        a.Title = u"Számlázási kódok"_s;
        a.OrderNames = {u"AZON"_s, u"NEV"_s};
        a.OrderTitles = {u"Azonosító"_s, u"Megnevezés"_s};
        a.Fields = {u"AZON"_s, u"NEV"_s, u"TIPUS"_s};
        a.Titles = {u"Azonosító"_s, u"Megnevezés"_s, u"Típus"_s};
        a.PickLists = typePickList;
        a.Operations = u"UMT"_s;
    } else if (menuItem == u"mpKodok") {
        table = u"Kodok"_s;
        a.Title = u"Titkos kódok"_s;
        a.OrderNames = {u"KOD"_s, u"NEV"_s};
        a.OrderTitles = {u"Kód"_s, u"Név"_s};
        a.Fields = {u"KOD"_s, u"NEV"_s, u"TIPUS"_s};
        a.Titles = {u"Kód"_s, u"Használó neve"_s, u"Típus"_s};
        a.PickLists = typePickList;
        // The operations string here is shorter than the other three forms' "UMT".
        a.Operations = u"UM"_s;
    } else {
        return std::nullopt;
    }
    return MenuTableForm{table, a};
}

std::optional<QString> karbArgumentError(const KarbArguments& arguments)
{
    // The checks do not stop at the first failure; each later failing check overwrites the
    // message. With no OrderNames and a search text without field, the search message is returned.
    std::optional<QString> message;
    if (arguments.OrderNames.isEmpty())
        message = u"Legalább egy INDEXNÉV kell."_s;
    if (arguments.OrderTitles.size() < arguments.OrderNames.size())
        message = u"Kevesebb INDEXCÍM mint INDEXNÉV."_s;
    if (!arguments.SearchText.isEmpty() && arguments.SearchField.isEmpty())
        message = u"Kereséshez, keresési MEZŐT is kell megadni."_s;
    return message;
}

NewKeySettings newKeySettings(const QString& newKey, const QString& fill, int keyMaxLength, int keyMinLength,
                              int fieldSize)
{
    NewKeySettings settings;
    // Mode, initial key, fill character and fill side are items 1 and 2 of their semicolon
    // strings. Only AUTO and POPUP read an initial key.
    settings.mode = ERTC(1, newKey, false).trimmed().toUpper();
    if (settings.mode == u"AUTO" || settings.mode == u"POPUP")
        settings.initialKey = ERTC(2, newKey, false);
    if (!fill.isEmpty()) {
        settings.fillCharacter = ERTC(1, fill, false);
        settings.fillSide = ERTC(2, fill, false).trimmed().toUpper();
    }
    // A key's limits default to the field size (negatives become 0) and to 1. A maxLength of 0
    // makes keyLengthFits reject every answer.
    settings.maxLength = keyMaxLength > 0 ? keyMaxLength : std::max(0, fieldSize);
    settings.minLength = keyMinLength > 0 ? keyMinLength : 1;
    return settings;
}

QString proposeKey(const NewKeySettings& settings, const std::optional<QString>& highestKey, QDate today)
{
    // AUTO and POPUP step the trailing number of the highest key, or start from the initial key on
    // an empty table. DAT gives the day after the highest key when it reads as a date, otherwise
    // today. Any other mode proposes nothing.
    if (settings.mode == u"AUTO" || settings.mode == u"POPUP")
        return highestKey ? IncTrailingNumber(*highestKey, 1) : settings.initialKey;
    if (settings.mode == u"DAT") {
        if (highestKey) {
            if (const std::optional<QDate> date = TextToDate(*highestKey))
                return DateToText(date->addDays(1));
        }
        return DateToText(today);
    }
    return QString();
}

bool keyLengthFits(const QString& answer, const NewKeySettings& settings)
{
    return answer.size() >= settings.minLength && answer.size() <= settings.maxLength;
}

QString keyLengthMessage(const NewKeySettings& settings)
{
    return u"Nem lehet "_s + QString::number(settings.minLength) + u" karakternél rövidebb, és "_s +
           QString::number(settings.maxLength) + u" karakternél hosszabb."_s;
}

QString storedKey(const QString& answer, const NewKeySettings& settings)
{
    QString key = answer;
    // Side "B" pads on the left and "J" on the right, up to maxLength. Any other side leaves the
    // answer unpadded. The key is upper-cased either way.
    if (!settings.fillCharacter.isEmpty()) {
        if (settings.fillSide == u"B")
            key = PadLeft(key, settings.fillCharacter, settings.maxLength);
        else if (settings.fillSide == u"J")
            key = PadRight(key, settings.fillCharacter, settings.maxLength);
    }
    return key.toUpper();
}

bool keyExists(const MasterTable& table, const QString& keyField, const QString& key)
{
    // In a filtered table only the rows of the filter value count. The key is upper-cased and
    // compared exactly, matching what storedKey writes.
    if (!table.isFiltered())
        return table.locate(keyField, key).has_value();
    const int filter = table.fieldIndex(table.filterField());
    const int keyIndex = table.fieldIndex(keyField);
    const QString filterValue = table.filterValue().toString();
    const QString wanted = key.toUpper();
    for (int row = 0; row < table.recordCount(); ++row) {
        if (table.text(row, filter) == filterValue && table.text(row, keyIndex) == wanted)
            return true;
    }
    return false;
}

PickListColumns PickListColumns::parse(const QString& text)
{
    PickListColumns result;
    result.m_text = text;
    // Item 1 is the count of pick-list fields and the next items are their names. For
    // "1;tipus;2;1-Céges;2-Magán" the count is 1 and the field is "tipus".
    const int count = text.isEmpty() ? 0 : ERTN(1, text);
    for (int i = 0; i < count; ++i)
        result.m_fields.append(ERTC(2 + i, text, false).trimmed());
    return result;
}

bool PickListColumns::isPickList(const QString& field) const
{
    return m_fields.contains(field, Qt::CaseInsensitive);
}

QList<QStringList> PickListColumns::itemsForColumns(const QStringList& columnFields) const
{
    QList<QStringList> items;
    // Groups come after the field names, each a count followed by that many items, and are taken
    // in the order of the pick-list columns. In the example, position 3 holds 2, so the items are
    // at 4 and 5. Columns that are not pick lists get an empty list.
    int position = int(m_fields.size()) + 2;
    for (const QString& field : columnFields) {
        QStringList column;
        if (isPickList(field)) {
            const int count = ERTN(position, m_text);
            for (int i = 1; i <= count; ++i)
                column.append(ERTC(position + i, m_text, false));
            position += count + 1;
        }
        items.append(column);
    }
    return items;
}

std::optional<int> initialSearchRow(const MasterTable& table, const QString& field, const QString& text)
{
    // Shortens the text from its end until some row starts with it. "ABX" tries "ABX", then "AB",
    // then "A". An empty text finds nothing.
    for (qsizetype length = text.size(); length >= 1; --length) {
        if (const std::optional<int> row = table.locatePrefix(field, text.left(length)))
            return row;
    }
    return std::nullopt;
}

TypeAheadStep typeAhead(const MasterTable& table, const QString& text, QChar key)
{
    const bool backspace = key == u'\b';
    // Enter, and backspace on an empty text, return a default step.
    if (key == u'\r' || (backspace && text.isEmpty()))
        return {};
    TypeAheadStep step;
    step.text = text;
    if (backspace)
        step.text.chop(1);
    else
        step.text += key;
    // An emptied text goes back to the first row, if there is one.
    if (step.text.isEmpty()) {
        if (!table.isEmpty())
            step.row = 0;
        return step;
    }
    const QStringList sortFields = table.sortFields();
    // Only the first sort field is searched; with no sort field the step is always notFound.
    if (!sortFields.isEmpty())
        step.row = table.locatePrefix(sortFields.front(), step.text);
    step.notFound = !step.row;
    return step;
}

int nextSortOrder(int current, int count)
{
    // Cycles through the orders: with 3 orders, 2 goes to 0. With none it stays at 0.
    return count > 0 ? (current + 1) % count : 0;
}

std::optional<FormPlacement> tkarbPlacement(int leftOffset, int width, int mainLeft, int mainWidth,
                                            int mainClientWidth)
{
    // An explicit offset or width wins. Otherwise a main window wider than 640 in its client area
    // is matched: mainWidth 800 and client 784 give mainLeft + 8 and width 784.
    if (leftOffset != 0 || width != 0)
        return FormPlacement{mainLeft + leftOffset, width};
    if (mainClientWidth > 640)
        return FormPlacement{mainLeft + roundHalfEven((mainWidth - mainClientWidth) / 2.0), mainClientWidth};
    return std::nullopt;
}

TkarbResizeLayout tkarbResizeLayout(int clientWidth, int panelWidth, double scaleFactor)
{
    // Margins of 30 and 10 scale with the factor: at 1.5 they become 45 and 15.
    return {clientWidth - roundHalfEven(30 * scaleFactor),
            clientWidth - roundHalfEven(10 * scaleFactor) - panelWidth};
}

InputQueryLayout inputQueryLayout(int cx, int cy)
{
    InputQueryLayout layout;
    // Sizes are in dialog units, a quarter of cx across and an eighth of cy down. With cx 8 the
    // client is 360 wide.
    layout.clientSize = {mulDiv(180, cx, 4), mulDiv(63, cy, 8)};
    layout.prompt = {mulDiv(8, cx, 4), mulDiv(8, cy, 8)};
    layout.editLeft = layout.prompt.x();
    layout.editTop = mulDiv(19, cy, 8);
    layout.editWidth = mulDiv(164, cx, 4);
    layout.buttonTop = mulDiv(41, cy, 8);
    layout.buttonSize = {mulDiv(50, cx, 4), mulDiv(14, cy, 8)};
    layout.okLeft = mulDiv(38, cx, 4);
    layout.cancelLeft = mulDiv(92, cx, 4);
    return layout;
}

int averageCharWidth(int widthOfLetters)
{
    return mulDiv(widthOfLetters, 1, 52);
}

namespace {

// The row of the key, among the rows of the filter value when one is given.
std::optional<int> keyRow(const MasterTable& table, const QString& keyField, const QString& value,
                          const QString& filterField, const QString& filterValue)
{
    // With a filter, the filter field must match exactly and the key ignores letter case. An
    // unknown field finds nothing.
    if (filterField.isEmpty())
        return table.locate(keyField, value);
    const int filter = table.fieldIndex(filterField);
    const int key = table.fieldIndex(keyField);
    if (filter < 0 || key < 0)
        return std::nullopt;
    for (int row = 0; row < table.recordCount(); ++row) {
        if (table.text(row, filter) == filterValue &&
            table.text(row, key).compare(value, Qt::CaseInsensitive) == 0)
            return row;
    }
    return std::nullopt;
}

// Runs the look-up on the open table, opening and closing it around when it
// was closed. False when it cannot be opened.
bool withOpenTable(MasterTable& table, const std::function<void()>& lookup)
{
    const bool wasOpen = table.isOpen();
    // Restores the closed state afterwards. When opening fails the look-up never runs.
    if (!wasOpen && !table.open())
        return false;
    lookup();
    if (!wasOpen)
        table.close();
    return true;
}

} // namespace

bool Keres(MasterTable& Table, const QString& KeyField, const QString& Value, const QString& FilterField,
           const QString& FilterValue)
{
    std::optional<int> row;
    withOpenTable(Table, [&] {
        row = keyRow(Table, KeyField, Value, FilterField, FilterValue);
        if (row)
            Table.setCurrentRow(*row);
    });
    // False both when the key is missing and when the table could not be opened. The current row
    // moves only on a hit.
    return row.has_value();
}

QString AdatS(const MasterTable& Table, const QString& Field)
{
    // Reads the current row; a closed table gives an empty text.
    if (!Table.isOpen())
        return QString();
    return Table.text(Table.currentRow(), Table.fieldIndex(Field));
}

bool AdatB(const MasterTable& Table, const QString& Field)
{
    return Table.isOpen() && Table.currentValue(Field).toBool();
}

double AdatR(const MasterTable& Table, const QString& Field)
{
    return Table.isOpen() ? Table.currentValue(Field).toDouble() : 0.0;
}

void KeresAdatS(MasterTable& Table, const QString& KeyField, const QString& Value, const QString& ResultField,
                const QString& FilterField, const QString& FilterValue, QString& Result)
{
    // The found flag is dropped; an empty Result is all the caller sees of a miss.
    varKeresAdatS(Table, KeyField, Value, ResultField, Result, FilterField, FilterValue);
}

bool varKeresAdatS(MasterTable& Table, const QString& KeyField, const QString& Value,
                   const QString& ResultField, QString& Result, const QString& FilterField,
                   const QString& FilterValue)
{
    // Cleared first, so Result stays empty on a miss or when the table cannot be opened.
    Result.clear();
    std::optional<int> row;
    withOpenTable(Table, [&] {
        row = keyRow(Table, KeyField, Value, FilterField, FilterValue);
        if (!row)
            return;
        Table.setCurrentRow(*row);
        Result = Table.text(*row, Table.fieldIndex(ResultField));
    });
    return row.has_value();
}

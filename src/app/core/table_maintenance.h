#pragma once

#include "app/core/master_table.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// What the table form TdlTkarb decides without a window: its arguments, the
// proposal and the form of a new key, the pick lists, the searches, and the
// small lookups other windows make in a table.

// The arguments of Karb, in its order. Lists and texts left empty and numbers
// left 0 take the defaults the form gives them.
struct KarbArguments {
    QString Title;
    int Mode = 0;            // 1: choose a row; anything else: maintain the table
    QString Operations;      // "U" new row, "M" modify, "T" delete
    int InitialOrder = 0;    // the first sort order to use
    QStringList OrderNames;  // sort expressions, 1 to 12
    QStringList OrderTitles; // their titles, at least as many
    QStringList Fields;      // the columns; empty: every field of the table
    QStringList Titles;      // titles of the first columns
    QString SearchText;      // positioned on when the form opens
    QString SearchField;     // searched for it; a sort order's name selects that order
    QString Filter;          // "field;value": only those rows
    QString PickLists;       // "n;field1;...;fieldn;count;item1;...;itemcount;..."
    QString NewKey;          // "AUTO;initial", "POPUP;initial", "DAT" or ""
    QString Fill;            // "character;side": side "B" fills on the left, "J" on the right
    int KeyMaxLength = 0;    // 0: the size of the key field
    int KeyMinLength = 0;    // 0: 1
    QString KeyField;        // empty or not a column: the first column
    int LeftOffset = 0;      // window left from the main window's left
    int Width = 0;           // window width
};

inline constexpr int kMaxSortOrders = 12;

// The table form of a menu item of "Törzsek": "mpCeges" (company numbers),
// "mpDijak2" (individually priced numbers of the chosen tariff set),
// "mpAzonok" (account codes) and "mpKodok" (secret codes), each maintained
// from its first sort order with its first column as the key.
struct MenuTableForm {
    QString table;
    KarbArguments arguments;
};
std::optional<MenuTableForm> menuTableForm(const QString& menuItem, const QString& groupLetter = QString());

// The refusal of Karb's arguments (checked in this order, the last one found
// being the one shown), or nothing when they are usable.
std::optional<QString> karbArgumentError(const KarbArguments& arguments);

// How new keys are proposed, asked and stored.
struct NewKeySettings {
    QString mode;       // "", "AUTO", "POPUP" or "DAT"
    QString initialKey; // AUTO and POPUP: the key of the first row of an empty table
    QString fillCharacter;
    QString fillSide; // "B" left, "J" right
    int maxLength = 0;
    int minLength = 1;
};

// From the arguments NewKey, Fill, KeyMaxLength and KeyMinLength; fieldSize
// is the size of the key field, used when KeyMaxLength is 0.
NewKeySettings newKeySettings(const QString& newKey, const QString& fill, int keyMaxLength, int keyMinLength,
                              int fieldSize);

// The proposed key: AUTO and POPUP count the highest key on (the initial key
// on an empty table), DAT gives the day after the highest key's date (today
// on an empty table), the empty mode proposes nothing.
QString proposeKey(const NewKeySettings& settings, const std::optional<QString>& highestKey, QDate today);

// The length check of a typed key (empty mode and POPUP), and its message.
bool keyLengthFits(const QString& answer, const NewKeySettings& settings);
QString keyLengthMessage(const NewKeySettings& settings);

// The key as it is stored: filled to the maximum length with the fill
// character (left or right), in upper case.
QString storedKey(const QString& answer, const NewKeySettings& settings);

// A row of the table already has the key: with a filter, among the rows of
// the filter value exactly; without, without regard to case.
bool keyExists(const MasterTable& table, const QString& keyField, const QString& key);

// The pick lists of a table form: "1;tipus;2;1-Céges;2-Magán" makes the
// column of tipus a list of "1-Céges" and "2-Magán". The item lists follow
// the field names in the order of the grid's pick-list columns.
class PickListColumns {
public:
    static PickListColumns parse(const QString& text);

    const QStringList& fieldNames() const { return m_fields; }
    // The field is one of the pick-list fields (without regard to case).
    bool isPickList(const QString& field) const;
    // The items of every grid column, in column order; empty for the columns
    // that are not pick lists.
    QList<QStringList> itemsForColumns(const QStringList& columnFields) const;

private:
    QString m_text;
    QStringList m_fields;
};

// The row the form opens on: the first whose search field starts with the
// search text, else with ever shorter beginnings of it; nothing when not even
// its first character is found.
std::optional<int> initialSearchRow(const MasterTable& table, const QString& field, const QString& text);

// One key of the type-ahead search: Enter ('\r') and Backspace ('\b') on an
// empty text clear it; Backspace takes its last character, any other
// character is added. A text that is not empty finds the first row whose
// first sort field starts with it; an emptied text goes to the first row.
struct TypeAheadStep {
    QString text;
    std::optional<int> row; // where the cursor goes; nothing: it stays
    bool notFound = false;  // "Nincs találat"
};
TypeAheadStep typeAhead(const MasterTable& table, const QString& text, QChar key);

// The next sort order after the current one, round.
int nextSortOrder(int current, int count);

// Window placement when the form is activated: an explicit left offset or
// width wins; otherwise, beside a main window wider than 640 pixels, the
// form lines up with its client area. Nothing: the form keeps its place.
struct FormPlacement {
    int left = 0;
    int width = 0;
    bool operator==(const FormPlacement&) const = default;
};
std::optional<FormPlacement> tkarbPlacement(int leftOffset, int width, int mainLeft, int mainWidth,
                                            int mainClientWidth);

// The grid's width and the button panel's left after a resize.
struct TkarbResizeLayout {
    int gridWidth = 0;
    int panelLeft = 0;
    bool operator==(const TkarbResizeLayout&) const = default;
};
TkarbResizeLayout tkarbResizeLayout(int clientWidth, int panelWidth, double scaleFactor);

// The input query and the date dialog of a new key, laid out by the font:
// cx is the average character width, cy the character height.
struct InputQueryLayout {
    QSize clientSize;
    QPoint prompt;
    int editLeft = 0;
    int editTop = 0;
    int editWidth = 0;
    int buttonTop = 0;
    QSize buttonSize;
    int okLeft = 0;
    int cancelLeft = 0;
    bool operator==(const InputQueryLayout&) const = default;
};
InputQueryLayout inputQueryLayout(int cx, int cy);
// The average character width from the width of the 52 letters A-Z and a-z.
int averageCharWidth(int widthOfLetters);

// Lookups in a table. The table is opened for the search when it is closed
// and closed again afterwards.

// Keres: positions the table on the row whose KeyField equals Value without
// regard to case; with a FilterField only among the rows whose FilterField
// equals FilterValue exactly.
bool Keres(MasterTable& Table, const QString& KeyField, const QString& Value,
           const QString& FilterField = QString(), const QString& FilterValue = QString());
// The field of the current row: text, logical or real; empty, false or 0 when
// the table is not open.
QString AdatS(const MasterTable& Table, const QString& Field);
bool AdatB(const MasterTable& Table, const QString& Field);
double AdatR(const MasterTable& Table, const QString& Field);
// Result := the ResultField of the row Keres finds, empty when none.
void KeresAdatS(MasterTable& Table, const QString& KeyField, const QString& Value, const QString& ResultField,
                const QString& FilterField, const QString& FilterValue, QString& Result);
// The same, telling whether a row was found.
bool varKeresAdatS(MasterTable& Table, const QString& KeyField, const QString& Value,
                   const QString& ResultField, QString& Result, const QString& FilterField = QString(),
                   const QString& FilterValue = QString());

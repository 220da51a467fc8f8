#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// Columns of one field of a configured layout: first and last column,
// counted from 1, both included.
struct ColumnRange {
    int first = 0;
    int last = 0;
};

// The column layout the administrator configures for a PBX (section
// "KIND999" of Kalvix.ini). Its defaults describe the same columns as the
// fixed layout type 2.
struct CallRecordLayout {
    ColumnRange date{1, 8};
    ColumnRange time{10, 16};
    ColumnRange extension{18, 21};
    ColumnRange trunk{23, 24};
    ColumnRange number{26, 45};
    ColumnRange duration{47, 54};
    ColumnRange code{0, 0}; // stored and edited, not used when parsing
    ColumnRange account{0, 0};
    ColumnRange direction{0, 0};
    QString dateSeparator = QStringLiteral("/");   // DatVal
    int dateOrder = 0;                             // DatSor
    QString timeSeparator = QStringLiteral(":");   // IdoVal
    bool clock24 = false;                          // Ido24E
    QString amMarker = QStringLiteral("am");       // IdoDEJ
    QString pmMarker = QStringLiteral("pm");       // IdoDUJ
    QString minuteSeparator = QStringLiteral(":"); // TrtMin
    QString secondSeparator = QStringLiteral("'"); // TrtSec
    bool accountCodes = true;                      // AccVan
    bool accountInExtension = true;                // AccEgy
    QString accountMark = QStringLiteral("*");     // AccJel
    bool directionFromNumber = true;               // HivEgy
    QString incomingMarks = QStringLiteral("<,>"); // HivBEJ
    QString outgoingValue;                         // HivKIJ
    int lineEndChoice = 0;                         // LineFd
};

inline const QString kSectionLayout = QStringLiteral("KIND999");

// Column positions run from 0 (not set) to 1000, as the settings dialog
// allows them; anything else is refused with this text.
inline constexpr int kHighestPosition = 1000;
inline const QString kPositionCellRefusal = QStringLiteral("Hibás! (nem 0 és 1000 közötti valós-egész szám)");

// Section "KIND999" as read: missing keys take the defaults. A position that
// is not a whole number from 0 to 1000 is refused as the settings dialog
// refuses it: it counts as 0, and refusals names the key, the value and why.
struct LayoutReading {
    CallRecordLayout layout;
    QStringList refusals;
};
LayoutReading readLayoutChecked(const IniFile& ini);
CallRecordLayout readLayout(const IniFile& ini);

// Line ends a PBX may use.
inline const QString kLineEndCrLf = QStringLiteral("\r\n");
inline const QString kLineEndLfCr = QStringLiteral("\n\r");

// The line end a "LineFd" value selects: 0 CR LF, 1 LF CR; any other value
// keeps the line end in force.
std::optional<QString> lineEndOf(int lineEndChoice);

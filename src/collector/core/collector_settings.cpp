/*
 * Serves the settings dialog and Kalvix.ini: the layout editor's rows and cells, the conversion
 * between a CallRecordLayout and the editor's values and the layout section's keys, the PBX type
 * text lookup, and the administrator entries with their checks and encoded storage. layoutRows
 * ties each editor row to a key prefix and a member pointer into CallRecordLayout, so
 * editorValuesOf and layoutSettingValues walk the same nine rows in the same order. Positions run
 * from 0 to kHighestPosition, and 0 stands for an empty cell. storeAdministrator runs
 * administratorRefusal before writing the name and then the password.
 */
#include "collector/core/collector_settings.h"

#include "collector/core/kalvix_settings.h"
#include "collector/core/pbx_type.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/password.h"
#include "common/core/text_utils.h"

using namespace Qt::StringLiterals;

namespace {

QString administratorKey(const QString& prefix, int entry)
{
    // For example, prefix "NEV" and entry 3 give the key "NEV3".
    return prefix + QString::number(entry);
}

// Characters of the code page that can be typed (no control characters).
bool typeable(const QString& text)
{
    // all_of is true for an empty text, so an empty name or password passes this check.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return cp1250::byteOf(c) >= 32; });
}

// Settings files lose blanks and tabs at both ends of a value; a code that
// happens to end in one is drawn again, so that what is read back decodes.
QString encodeForSettings(const QString& text)
{
    // Each pass encodes again. The loop ends only when the last character is neither a blank nor a
    // tab, and an empty encoding ends it too.
    for (;;) {
        const QString value = EncodeTextB(text, kAdministratorCodeWidth);
        const QChar lastChar = value.isEmpty() ? QChar() : value.back();
        if (lastChar != u' ' && lastChar != u'\t')
            return value;
    }
}

} // namespace

const std::array<LayoutRow, 9>& layoutRows()
{
    // A row's index is its place in the first and last arrays of LayoutEditorValues, and its
    // prefix makes the keys prefix+"Kzd" and prefix+"Veg".
    static const std::array<LayoutRow, 9> rows = {{
        {u"Dátum"_s, u"Dat"_s, &CallRecordLayout::date},
        {u"Időpont"_s, u"Ido"_s, &CallRecordLayout::time},
        {u"Mellék*"_s, u"Mel"_s, &CallRecordLayout::extension},
        {u"Fővonal"_s, u"Fov"_s, &CallRecordLayout::trunk},
        {u"Tel.szám**"_s, u"Tel"_s, &CallRecordLayout::number},
        {u"Tartam"_s, u"Trt"_s, &CallRecordLayout::duration},
        {u"---"_s, u"Kod"_s, &CallRecordLayout::code},
        {u"Account*"_s, u"Acc"_s, &CallRecordLayout::account},
        {u"Hív.irány**"_s, u"Hiv"_s, &CallRecordLayout::direction},
    }};
    return rows;
}

QStringList dateOrderNames()
{
    return {u"nap-hó-év"_s, u"hó-nap-év"_s, u"nap-év-hó"_s, u"hó-év-nap"_s, u"év-nap-hó"_s, u"év-hó-nap"_s};
}

QStringList lineEndNames()
{
    return {u"CR-LF (#13-10)"_s, u"LF-CR (#10-13)"_s};
}

QString positionCellText(int position)
{
    // 0 means no position and shows as an empty cell; for example, 12 shows as "12".
    return position == 0 ? QString() : QString::number(position);
}

PositionCellCheck dxtLeirEdited(const QString& typed)
{
    // Cases: empty gives ("", false); "abc" gives ("", true); "-3", or anything above
    // kHighestPosition, gives ("0", true); " 7 " gives ("7", false).
    const QString text = TrimBlanks(typed);
    if (text.isEmpty())
        return {QString(), false};
    const std::optional<qint64> value = parseInteger(text);
    if (!value)
        return {QString(), true};
    if (*value < 0 || *value > kHighestPosition)
        return {u"0"_s, true};
    return {QString::number(*value), false};
}

int positionToStore(const QString& cell)
{
    const std::optional<qint64> value = parseInteger(TrimBlanks(cell));
    // A cell that is not a number, or is out of range, is stored as 0, the same as an empty cell;
    // for example, "abc" stores 0.
    return value && *value >= 0 && *value <= kHighestPosition ? int(*value) : 0;
}

LayoutEditorValues editorValuesOf(const CallRecordLayout& layout)
{
    LayoutEditorValues values;
    // The non-position settings are copied whole, and the loop then fills the position cells.
    values.other = layout;
    for (size_t row = 0; row < layoutRows().size(); ++row) {
        // Reads the row's ColumnRange through its member pointer, so the rows need no switch by
        // name.
        const ColumnRange range = layout.*layoutRows()[row].range;
        values.first[row] = positionCellText(range.first);
        values.last[row] = positionCellText(range.last);
    }
    return values;
}

LayoutEditorValues IniLoad(const IniFile& ini)
{
    return editorValuesOf(readLayout(ini));
}

QList<IniFile::Value> layoutSettingValues(const LayoutEditorValues& values)
{
    const CallRecordLayout& l = values.other;
    QList<IniFile::Value> stored;
    const auto add = [&](const QString& key, const QString& value) {
        stored.append({kSectionLayout, key, value});
    };
    for (size_t row = 0; row < layoutRows().size(); ++row) {
        // For example, row "Dat" with a first cell of "5" writes the key "DatKzd" with the value
        // "5"; each cell is normalized through positionToStore.
        add(layoutRows()[row].keyPrefix + u"Kzd"_s, QString::number(positionToStore(values.first[row])));
        add(layoutRows()[row].keyPrefix + u"Veg"_s, QString::number(positionToStore(values.last[row])));
    }
    add(u"DatSor"_s, QString::number(l.dateOrder));
    add(u"LineFd"_s, QString::number(l.lineEndChoice));
    const QList<std::pair<QString, QString>> texts = {
        {u"DatVal"_s, l.dateSeparator}, {u"IdoVal"_s, l.timeSeparator},   {u"IdoDEJ"_s, l.amMarker},
        {u"IdoDUJ"_s, l.pmMarker},      {u"TrtMin"_s, l.minuteSeparator}, {u"TrtSec"_s, l.secondSeparator},
        {u"AccJel"_s, l.accountMark},   {u"HivBEJ"_s, l.incomingMarks},   {u"HivKIJ"_s, l.outgoingValue},
    };
    for (const auto& [key, value] : texts)
        add(key, value);
    const QList<std::pair<QString, bool>> flags = {
        {u"Ido24E"_s, l.clock24},
        {u"AccVan"_s, l.accountCodes},
        {u"AccEgy"_s, l.accountInExtension},
        {u"HivEgy"_s, l.directionFromNumber},
    };
    // Flags are stored as "1" or "0".
    for (const auto& [key, value] : flags)
        add(key, value ? u"1"_s : u"0"_s);
    return stored;
}

Result<> IniSave(IniFile& ini, const LayoutEditorValues& values)
{
    // The whole layout is written in one writeValues call.
    return ini.writeValues(layoutSettingValues(values));
}

QString pbxTypeTextOf(const QString& kind)
{
    // An empty kind returns empty text without searching; a kind that is not found also returns
    // empty text.
    if (kind.isEmpty())
        return QString();
    for (const QString& text : pbxTypeListTexts()) {
        if (text.left(8) == kind)
            return text;
    }
    return QString();
}

bool isConfiguredType(const QString& typeText)
{
    // Only the first 5 characters are compared, so either an 8-character code or a full list text
    // works.
    return typeText.left(5) == u"1-999";
}

QString administratorName(const IniFile& ini, int entry)
{
    return DecodeTextB(ini.readString(kSectionAdmin, administratorKey(u"NEV"_s, entry)));
}

QString administratorLabel(const QString& name)
{
    return name.isEmpty() ? kNoAdministrator : name;
}

QString administratorEditorTitle(int entry)
{
    return QString::number(entry) + u". bejegyzés szerkesztése vagy törlése"_s;
}

std::optional<QString> administratorRefusal(int entry, const QString& name, const QString& password,
                                            const QString& passwordAgain)
{
    // The checks run in order and the first refusal is returned. An empty name clears the entry,
    // which entry 1 may not do; an empty name with a non-empty password is refused.
    if (entry == 1 && name.isEmpty())
        return u"1. azonosító nem törölhető!"_s;
    if (name.toLower() == kNoAdministrator)
        return u"Ezt nem adhatja azonosítónak!"_s;
    if (name.isEmpty() && !password.isEmpty())
        return u"Azonosító nem lehet üres!"_s;
    if (password != passwordAgain)
        return u"A kétszer megadott jelszó nem azonos!"_s;
    // Longer texts do not fit the stored code; characters outside the code
    // page would be stored as "?" and could never be typed again.
    if (name.size() > kAdministratorMaxLength || password.size() > kAdministratorMaxLength)
        return u"Az azonosító és a jelszó legfeljebb 15 karakter lehet!"_s;
    if (!typeable(name) || !typeable(password))
        return u"Az azonosító és a jelszó csak magyar (Windows-1250) betűket, számokat és jeleket tartalmazhat!"_s;
    return std::nullopt;
}

Result<> storeAdministrator(IniFile& ini, int entry, const QString& name, const QString& password,
                            const QString& passwordAgain)
{
    if (const auto refusal = administratorRefusal(entry, name, password, passwordAgain))
        return std::unexpected(*refusal);
    // Clearing writes empty values to both keys; otherwise both name and password are encoded.
    const bool clear = name.isEmpty();
    const QString nameValue = clear ? QString() : encodeForSettings(name);
    const QString passwordValue = clear ? QString() : encodeForSettings(password);
    // The name is written first; if that fails, the password is not written.
    if (Result<> written = ini.writeString(kSectionAdmin, administratorKey(u"NEV"_s, entry), nameValue);
        !written)
        return written;
    return ini.writeString(kSectionAdmin, administratorKey(u"PWD"_s, entry), passwordValue);
}

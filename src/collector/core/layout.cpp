/*
 * Reads section "KIND999" into a CallRecordLayout, each missing key taking the value of a
 * default-constructed layout. Positions must be whole numbers from 0 to 1000 and each refusal is
 * collected; choices outside int become -1. readLayout keeps the layout and drops the refusals,
 * and lineEndOf maps a "LineFd" choice to a line end.
 */
#include "collector/core/layout.h"

#include "common/core/ini_file.h"
#include "common/core/text_utils.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One position of the layout: the stored whole number from 0 to 1000, the
// default when the key is missing or empty, else 0 with a refusal.
int readPosition(const IniFile::Snapshot& ini, const QString& key, int fallback, QStringList& refusals)
{
    const QString stored = ini.readString(kSectionLayout, key);
    // A missing or empty value takes the default, e.g. an empty "DatKzd" gives 1.
    if (stored.isEmpty())
        return fallback;
    const std::optional<qint64> value = parseInteger(stored);
    // E.g. "1001", "-1" or "abc" becomes 0 with a refusal naming the key and the value.
    if (value && *value >= 0 && *value <= kHighestPosition)
        return int(*value);
    refusals.append(kSectionLayout + u" / "_s + key + u" = "_s + stored + u": "_s + kPositionCellRefusal);
    return 0;
}

// A choice stored as its index: a value beyond the range of int is no index
// at all (-1), never one that wraps round to a valid one.
int readChoice(const IniFile::Snapshot& ini, const QString& key, int fallback)
{
    const qint64 value = ini.readInteger(kSectionLayout, key, fallback);
    // -1 selects nothing: lineEndOf returns no line end for it.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value)
                                                                                                : -1;
}

} // namespace

CallRecordLayout readLayout(const IniFile& ini)
{
    return readLayoutChecked(ini).layout;
}

LayoutReading readLayoutChecked(const IniFile& file)
{
    // Every key below is read from this one snapshot.
    const IniFile::Snapshot ini = file.snapshot();
    const CallRecordLayout d;
    LayoutReading reading;
    CallRecordLayout& l = reading.layout;
    // A field's range comes from "<name>Kzd" and "<name>Veg", e.g. "DatKzd" and "DatVeg" for the
    // date.
    const auto readRange = [&](const QString& name, ColumnRange fallback) {
        return ColumnRange{readPosition(ini, name + u"Kzd"_s, fallback.first, reading.refusals),
                           readPosition(ini, name + u"Veg"_s, fallback.last, reading.refusals)};
    };
    const auto text = [&](const QString& key, const QString& fallback) {
        return ini.readString(kSectionLayout, key, fallback);
    };
    const auto flag = [&](const QString& key, bool fallback) {
        return ini.readBool(kSectionLayout, key, fallback);
    };
    l.date = readRange(u"Dat"_s, d.date);
    l.time = readRange(u"Ido"_s, d.time);
    l.extension = readRange(u"Mel"_s, d.extension);
    l.trunk = readRange(u"Fov"_s, d.trunk);
    l.number = readRange(u"Tel"_s, d.number);
    l.duration = readRange(u"Trt"_s, d.duration);
    l.code = readRange(u"Kod"_s, d.code);
    l.account = readRange(u"Acc"_s, d.account);
    l.direction = readRange(u"Hiv"_s, d.direction);
    l.dateSeparator = text(u"DatVal"_s, d.dateSeparator);
    l.dateOrder = readChoice(ini, u"DatSor"_s, d.dateOrder);
    l.timeSeparator = text(u"IdoVal"_s, d.timeSeparator);
    l.clock24 = flag(u"Ido24E"_s, d.clock24);
    l.amMarker = text(u"IdoDEJ"_s, d.amMarker);
    l.pmMarker = text(u"IdoDUJ"_s, d.pmMarker);
    l.minuteSeparator = text(u"TrtMin"_s, d.minuteSeparator);
    l.secondSeparator = text(u"TrtSec"_s, d.secondSeparator);
    l.accountCodes = flag(u"AccVan"_s, d.accountCodes);
    l.accountInExtension = flag(u"AccEgy"_s, d.accountInExtension);
    l.accountMark = text(u"AccJel"_s, d.accountMark);
    l.directionFromNumber = flag(u"HivEgy"_s, d.directionFromNumber);
    l.incomingMarks = text(u"HivBEJ"_s, d.incomingMarks);
    l.outgoingValue = text(u"HivKIJ"_s, d.outgoingValue);
    l.lineEndChoice = readChoice(ini, u"LineFd"_s, d.lineEndChoice);
    return reading;
}

std::optional<QString> lineEndOf(int lineEndChoice)
{
    // Only 0 and 1 select a line end; any other value gives nothing, so the caller keeps the one
    // in force.
    switch (lineEndChoice) {
    case 0:
        return kLineEndCrLf;
    case 1:
        return kLineEndLfCr;
    default:
        return std::nullopt;
    }
}

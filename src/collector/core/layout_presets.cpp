#include "collector/core/layout_presets.h"

using namespace Qt::StringLiterals;

namespace {

// The record line Kalvix itself writes for a configured layout in output
// mode 1 (KVdata.txt, the "D" files, and the bad records of KVerrs.txt):
//   1-8   date MM/DD/YY                 "05/23/25"
//   11-17 time hh:mm with DE or DU      "09:05DU"
//   19-22 extension ("X" + account code when the code came in the extension)
//   24-25 trunk line
//   27-62 number, "<" and ">" in it exactly for an incoming call
//   65-72 duration hh:mm'ss, then a double quote in 73
//   75-78 account code, "...." when none
// With it a record line can be put through the checks again: a bad record
// corrected by hand, or the lines listed on standard error when they could
// not be written, fed back with --feed.
CallRecordLayout kalvixRecordLine()
{
    CallRecordLayout l;
    l.date = {1, 8};
    l.time = {11, 17};
    l.extension = {19, 22};
    l.trunk = {24, 25};
    l.number = {27, 62};
    l.duration = {65, 72};
    l.code = {0, 0};
    l.account = {75, 78};
    l.direction = {0, 0};
    l.dateSeparator = u"/"_s;
    l.dateOrder = 1; // hó-nap-év
    l.timeSeparator = u":"_s;
    l.clock24 = false;
    l.amMarker = u"DE"_s;
    l.pmMarker = u"DU"_s;
    l.minuteSeparator = u":"_s;
    l.secondSeparator = u"'"_s;
    // The account code has its own columns; the extension keeps its "X".
    l.accountCodes = true;
    l.accountInExtension = false;
    l.accountMark = u"*"_s;
    // The number already carries "<" and ">" exactly for incoming calls.
    l.directionFromNumber = true;
    l.incomingMarks = u"<,>"_s;
    l.outgoingValue = QString();
    l.lineEndChoice = 0; // CR LF
    return l;
}

} // namespace

const QList<LayoutPreset>& layoutPresets()
{
    static const QList<LayoutPreset> presets = {
        // The settings of a new installation: the columns of the fixed layout
        // type 2 (day/month/year, a 12-hour clock with am/pm, "*" before an
        // account code in the extension, "<" and ">" around an incoming number).
        {u"alap"_s, u"Alapértékek (az 1-002 típus oszlopai)"_s, CallRecordLayout()},
        {u"kalvix80"_s, u"Kalvix rekordsor (80 oszlop, pl. javított KVerrs.txt sor)"_s, kalvixRecordLine()},
    };
    return presets;
}

const LayoutPreset* layoutPresetOf(const QString& id)
{
    for (const LayoutPreset& preset : layoutPresets()) {
        if (preset.id.compare(id.trimmed(), Qt::CaseInsensitive) == 0)
            return &preset;
    }
    return nullptr;
}

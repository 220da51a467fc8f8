/*
 * Writes the state of filter fields and check boxes as key–value pairs under one section. It also
 * reads that state back and checks whether a file agrees with the controls. Each control's keys
 * are its name plus a suffix. storedControlState turns the file's values into optionals, and
 * controlStatesMatch compares only the values that are present and usable.
 */
#include "common/core/control_state.h"

using namespace Qt::StringLiterals;

namespace {

QString textKey(const QString& name)
{
    return name + u"_TEXT"_s;
}
QString negationKey(const QString& name)
{
    return name + u"_NEGATION"_s;
}
QString operatorKey(const QString& name)
{
    return name + u"_OPERATOR"_s;
}
QString checkedKey(const QString& name)
{
    return name + u"_CHECKED"_s;
}

// The file gives values without the blanks and tabs around them; the
// control's text is compared the same way.
QString withoutBlanks(const QString& text)
{
    // Only spaces and tabs are removed, unlike QString::trimmed, which also drops line breaks and
    // other whitespace. For example, "  12\t" gives "12".
    qsizetype first = 0;
    qsizetype last = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool filterMatches(const StoredControlState& stored, const FilterControlState& control)
{
    // Each part the file does not hold matches any control value. A stored text is compared with
    // the control's text after removing its blanks.
    if (stored.negation && *stored.negation != control.negation)
        return false;
    if (stored.op && *stored.op != control.op)
        return false;
    return !stored.text || withoutBlanks(control.text) == *stored.text;
}

} // namespace

QList<IniFile::Value> controlStateValues(const QString& section, const QList<ControlState>& controls)
{
    QList<IniFile::Value> values;
    for (const ControlState& control : controls) {
        if (const auto* filter = std::get_if<FilterControlState>(&control)) {
            // The text is written as the control holds it, with no blanks removed.
            values.append({section, textKey(filter->name), filter->text});
            values.append({section, negationKey(filter->name), negationName(filter->negation)});
            values.append({section, operatorKey(filter->name), operatorName(filter->op)});
        } else {
            const auto& box = std::get<CheckControlState>(control);
            values.append({section, checkedKey(box.name), box.checked ? u"True"_s : u"False"_s});
        }
    }
    return values;
}

StoredControlState storedControlState(const IniFile::Snapshot& file, const QString& section,
                                      const ControlState& control)
{
    StoredControlState stored;
    if (const auto* filter = std::get_if<FilterControlState>(&control)) {
        stored.negation = negationFromName(file.readString(section, negationKey(filter->name)));
        stored.op = operatorFromName(file.readString(section, operatorKey(filter->name)));
        // A key that exists with an empty value still counts as text, so the control's text must
        // then be empty to match.
        if (file.valueExists(section, textKey(filter->name)))
            stored.text = file.readString(section, textKey(filter->name));
    } else {
        const QString checked =
            file.readString(section, checkedKey(std::get<CheckControlState>(control).name));
        // A missing or empty value leaves checked unset. Any other value except exactly "True"
        // reads as unchecked, so "true" or "1" is unchecked.
        if (!checked.isEmpty())
            stored.checked = checked == u"True";
    }
    return stored;
}

bool controlStatesMatch(const IniFile::Snapshot& file, const QString& section,
                        const QList<ControlState>& controls)
{
    // Stops at the first control that differs, and an empty control list matches.
    for (const ControlState& control : controls) {
        const StoredControlState stored = storedControlState(file, section, control);
        if (const auto* filter = std::get_if<FilterControlState>(&control)) {
            if (!filterMatches(stored, *filter))
                return false;
        } else if (stored.checked && *stored.checked != std::get<CheckControlState>(control).checked) {
            return false;
        }
    }
    return true;
}

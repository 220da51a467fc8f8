/*
 * Turns KEY=VALUE assignments into ini values to write, each checked as the dialogs would check
 * it. A table of rules, built once, pairs every settable key with its section, help text and Kind.
 * settingsToStore looks each key up without letter case, checks the value by its kind in
 * storedForm, and then routes it: plain values are appended at once, port keys go into a
 * SerialPortSettings loaded from the file, network keys into a NetworkSettings read from it, and a
 * preset name expands into every layout value. The network keys are checked together and the port
 * section is added after the loop; the first refusal ends the call with nothing returned to write.
 */
#include "collector/core/settings_command.h"

#include "collector/core/collector_settings.h"
#include "collector/core/kalvix_settings.h"
#include "collector/core/layout.h"
#include "collector/core/layout_presets.h"
#include "collector/core/network_settings.h"
#include "collector/core/pbx_type.h"
#include "collector/core/serial_settings.h"
#include "common/core/cp1250.h"
#include "common/core/text_utils.h"

using namespace Qt::StringLiterals;

namespace {

// A key's kind selects both its check in storedForm and its route in settingsToStore.
enum class Kind { Type, Flag, Position, DateOrder, LineEnd, Text, Port, Preset, Network };

// The key that stands for a whole configured layout.
const QString kKeyPreset = u"MINTA"_s;

// Builds the list of preset ids shown in the preset key's help text, in the order layoutPresets
// gives them.
QString presetIds()
{
    QStringList ids;
    for (const LayoutPreset& preset : layoutPresets())
        ids.append(preset.id);
    return ids.join(u", "_s);
}

struct KeyRule {
    SettableKey key;
    Kind kind;
};

const QString kFlagValues = u"0 vagy 1"_s;

// Rule order is the order settableKeys hands out; each layout row adds two position keys, its
// prefix with "Kzd" and with "Veg".
QList<KeyRule> makeRules()
{
    QList<KeyRule> rules;
    const auto add = [&](const QString& section, const QString& key, const QString& values, Kind kind) {
        rules.append({{section, key, values}, kind});
    };
    add(kSectionOther, kKeyKind, u"telefonközpont típus A-TTT-MM (TTT: 000, 001, 002, 999; MM: 00, 01, 02)"_s,
        Kind::Type);
    add(kSectionOther, kKeyRun, kFlagValues, Kind::Flag);
    add(kSectionOther, kKeyFirstStartMessage, kFlagValues, Kind::Flag);
    for (const LayoutRow& row : layoutRows()) {
        add(kSectionLayout, row.keyPrefix + u"Kzd"_s, u"0..1000"_s, Kind::Position);
        add(kSectionLayout, row.keyPrefix + u"Veg"_s, u"0..1000"_s, Kind::Position);
    }
    add(kSectionLayout, u"DatSor"_s, u"0..5 ("_s + dateOrderNames().join(u", "_s) + u')', Kind::DateOrder);
    add(kSectionLayout, u"LineFd"_s, u"0 (CR LF) vagy 1 (LF CR)"_s, Kind::LineEnd);
    for (const QString& key : {u"Ido24E"_s, u"AccVan"_s, u"AccEgy"_s, u"HivEgy"_s})
        add(kSectionLayout, key, kFlagValues, Kind::Flag);
    for (const QString& key : {u"DatVal"_s, u"IdoVal"_s, u"IdoDEJ"_s, u"IdoDUJ"_s, u"TrtMin"_s, u"TrtSec"_s,
                               u"AccJel"_s, u"HivBEJ"_s, u"HivKIJ"_s})
        add(kSectionLayout, key, u"szöveg"_s, Kind::Text);
    add(kSectionPort, u"Port"_s, u"eszköz, pl. ttyUSB0 vagy /dev/serial/by-id/..."_s, Kind::Port);
    add(kSectionPort, u"BaudRate"_s, u"pozitív egész, pl. 9600"_s, Kind::Port);
    add(kSectionPort, u"DataBits"_s, u"5, 6, 7 vagy 8"_s, Kind::Port);
    add(kSectionPort, u"StopBits"_s, u"1, 1.5 vagy 2"_s, Kind::Port);
    add(kSectionPort, u"Parity"_s, u"None, Odd, Even, Mark vagy Space"_s, Kind::Port);
    add(kSectionPort, u"FlowControl"_s, u"None, Hardware vagy Software"_s, Kind::Port);
    add(kSectionLayout, kKeyPreset, presetIds() + u" (az egyéni beállítás minden értéke egy mintából)"_s,
        Kind::Preset);
    add(kSectionNetwork, kKeySource,
        u"SOROS, FIGYEL (a központ kapcsolódik) vagy KAPCSOL (a Kalvix kapcsolódik)"_s, Kind::Network);
    add(kSectionNetwork, kKeyBindAddress,
        u"a figyelés IP-címe, pl. 192.168.1.5; 0.0.0.0: a gép minden címe"_s, Kind::Network);
    add(kSectionNetwork, kKeyNetworkPort, u"1..65535"_s, Kind::Network);
    add(kSectionNetwork, kKeyHost, u"a telefonközpont gépneve vagy IP-címe"_s, Kind::Network);
    add(kSectionNetwork, kKeyAllowedHosts,
        u"IP-címek és alhálózatok vesszővel, pl. 192.168.1.20, 10.0.0.0/24; üres: bármely gép"_s,
        Kind::Network);
    return rules;
}

const QList<KeyRule>& rules()
{
    // Built once on first use and never changed afterwards, so the pointers ruleOf returns stay
    // valid for the whole run.
    static const QList<KeyRule> all = makeRules();
    return all;
}

const KeyRule* ruleOf(const QString& key)
{
    for (const KeyRule& rule : rules()) {
        // Matches without letter case and returns the first matching rule; the pointer points into
        // the static table.
        if (rule.key.key.compare(key, Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

// Settings files keep neither control characters nor blanks at both ends of
// a value, and only the characters of the code page.
std::optional<QString> textRefusal(const QString& value)
{
    // Any character whose code-page byte is below 32 refuses the whole value.
    for (QChar c : value) {
        if (cp1250::byteOf(c) < 32)
            return u"csak magyar (Windows-1250) betűk, számok és jelek lehetnek benne"_s;
    }
    // Blanks at either end are refused, and a tab at either end is refused by its own test; an
    // empty value passes both checks.
    if (value != TrimBlanks(value) || value.startsWith(u'\t') || value.endsWith(u'\t'))
        return u"a Kalvix.ini nem őrzi meg a szóközt az érték elején és végén"_s;
    return std::nullopt;
}

// The value as stored, or the reason it is refused.
Result<QString> storedForm(const KeyRule& rule, const QString& value)
{
    const auto refuse = [&](const QString& why) { return Failure(why); };
    switch (rule.kind) {
    case Kind::Type:
        if (!isValidPbxTypeCode(value))
            return refuse(u"nem telefonközpont típus"_s);
        return value;
    case Kind::Flag:
        if (value != u"0" && value != u"1")
            return refuse(u"nem 0 vagy 1"_s);
        return value;
    case Kind::Position: {
        const PositionCellCheck check = dxtLeirEdited(value);
        if (check.refused)
            return refuse(kPositionCellRefusal);
        // The cell is checked as the dialog checks an edited cell, and what is stored is the
        // number positionToStore makes of the checked text.
        return QString::number(positionToStore(check.text));
    }
    case Kind::DateOrder: {
        const qsizetype named = dateOrderNames().indexOf(value);
        // A name from dateOrderNames, matched with exact case, stands for its index; anything else
        // must parse as an integer, and an index past the list is refused.
        const std::optional<qint64> index = named >= 0 ? std::optional<qint64>(named) : parseInteger(value);
        if (!index || *index < 0 || *index >= dateOrderNames().size())
            return refuse(u"nem 0 és 5 közötti szám vagy sorrend név"_s);
        return QString::number(*index);
    }
    case Kind::LineEnd:
        if (value != u"0" && value != u"1")
            return refuse(u"nem 0 vagy 1"_s);
        return value;
    case Kind::Text:
    // These kinds share only the character check here; the meaning of a port or network value is
    // checked when settingsToStore applies it.
    case Kind::Port:
    case Kind::Network:
        if (const auto refusal = textRefusal(value))
            return refuse(*refusal);
        return value;
    case Kind::Preset:
        if (const LayoutPreset* preset = layoutPresetOf(value))
            return preset->id;
        return refuse(u"nincs ilyen minta"_s);
    }
    // Reached only for a kind value outside the enumerators; the value is then kept as given.
    return value;
}

// One network key into the settings, in the form the file keeps it.
Result<QString> applyNetworkSetting(NetworkSettings& network, const QString& key, const QString& value)
{
    const auto refusalOr = [&](const std::optional<QString>& refusal) -> Result<QString> {
        if (refusal)
            return Failure(*refusal);
        return value;
    };
    // Keys are compared exactly here because the caller passes the rule's own spelling, not the
    // one typed.
    if (key == kKeySource) {
        const auto source = sourceOf(value);
        if (!source)
            return Failure(u"nem SOROS, FIGYEL vagy KAPCSOL"_s);
        network.source = *source;
        // The source is stored under its canonical name from sourceName, not as typed.
        return sourceName(*source);
    }
    if (key == kKeyBindAddress) {
        // The field is set before the check; a refusal stops settingsToStore, so the changed
        // struct is then never used.
        network.bindAddress = value;
        return refusalOr(bindAddressRefusal(value));
    }
    if (key == kKeyNetworkPort) {
        const auto port = networkPortOf(value);
        if (!port)
            return Failure(kNetworkPortRefusal);
        network.port = *port;
        return QString::number(*port);
    }
    if (key == kKeyHost) {
        network.host = value;
        // An empty host passes without hostRefusal; whether it is enough is left to
        // networkSettingsProblem after the loop.
        return value.isEmpty() ? Result<QString>(value) : refusalOr(hostRefusal(value));
    }
    // Every other network key falls through to the allowed hosts, the remaining network rule in
    // the table.
    network.allowedHosts = value;
    return refusalOr(allowedHostsRefusal(value));
}

// The port keys go through the port's own reading and writing, so that the
// section holds what the port dialog would store (a non-standard rate as
// "Custom" with "CustomBaudRate").
Result<> applyPortSetting(SerialPortSettings& port, const QString& key, const QString& value)
{
    // Keys are the rule table's spelling, so exact comparison suffices; an empty port name is
    // refused.
    if (key == u"Port") {
        if (value.isEmpty())
            return Failure(u"üres"_s);
        port.port = value;
        return {};
    }
    if (key == u"BaudRate") {
        const auto rate = baudRateOf(value);
        if (!rate)
            return Failure(u"nem pozitív egész szám"_s);
        port.baudRate = *rate;
        return {};
    }
    // DataBits, StopBits, Parity and FlowControl are matched through the same name tables the file
    // loader uses.
    if (!setNamedPortValue(port, key, value))
        return Failure(u"nem választható érték"_s);
    return {};
}

} // namespace

const QList<SettableKey>& settableKeys()
{
    // A copy of the rule keys, in rule order, built once.
    static const QList<SettableKey> keys = [] {
        QList<SettableKey> all;
        for (const KeyRule& rule : rules())
            all.append(rule.key);
        return all;
    }();
    return keys;
}

Result<QList<IniFile::Value>> settingsToStore(const IniFile& ini, const QStringList& assignments)
{
    QList<IniFile::Value> values;
    // The port is loaded from the file, so one assignment changes only its own field while the
    // whole section is rewritten consistently.
    SerialPortSettings port = loadPortSettings(ini);
    bool portChanged = false;
    // The network keys are checked together at the end: connecting needs
    // the exchange's address whichever assignment names it.
    NetworkSettings network = readNetworkSettings(ini).settings;
    bool networkChanged = false;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(u'=');
        // For "Parity=Even" the key is "Parity" and the value "Even"; for "A=b=c" the value is
        // "b=c". Without '=' the index is -1 and the key is empty.
        const QString key = TrimBlanks(assignment.left(std::max<qsizetype>(equals, 0)));
        const QString value = assignment.mid(equals + 1);
        // A missing '=' or a leading "=x" both leave no rule and are refused. Only the key is
        // trimmed, so blanks in the value reach textRefusal.
        const KeyRule* rule = equals > 0 ? ruleOf(key) : nullptr;
        if (!rule)
            return Failure(u"Ismeretlen beállítás: "_s + assignment + u" (KULCS=ÉRTÉK; a kulcsok: --help)"_s);
        const auto refused = [&](const QString& why) {
            return Failure(rule->key.key + u'=' + value + u": "_s + why + u" (lehet: "_s + rule->key.values +
                           u')');
        };
        const Result<QString> stored = storedForm(*rule, value);
        if (!stored)
            return refused(stored.error());
        if (rule->kind == Kind::Port) {
            // Nothing is appended here: the port section is added once, after the loop, however
            // many port keys were given.
            if (const Result<> applied = applyPortSetting(port, rule->key.key, *stored); !applied)
                return refused(applied.error());
            portChanged = true;
            continue;
        }
        if (rule->kind == Kind::Preset) {
            // The preset expands into every layout value; assignments later in the list are
            // appended after these values.
            values += layoutSettingValues(editorValuesOf(layoutPresetOf(*stored)->layout));
            continue;
        }
        if (rule->kind == Kind::Network) {
            const Result<QString> applied = applyNetworkSetting(network, rule->key.key, *stored);
            if (!applied)
                return refused(applied.error());
            networkChanged = true;
            // Each network value is appended in its canonical form now, but the combined settings
            // are checked only once the whole list has been read.
            values.append({rule->key.section, rule->key.key, *applied});
            continue;
        }
        values.append({rule->key.section, rule->key.key, *stored});
    }
    if (networkChanged) {
        // Runs only when some network key was given, so a list that leaves the network section
        // alone is not held to its current state.
        if (const auto problem = networkSettingsProblem(network))
            return Failure(problem->text + u" (Kalvix.ini ["_s + kSectionNetwork + u"])"_s);
    }
    if (portChanged)
        values += portSettingValues(port);
    return values;
}

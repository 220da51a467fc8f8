/*
 * Builds and serves the parameter store of one INI file. Init turns each item text into a control,
 * which is what the dialog shows, and an entry, which holds its file section, key and default.
 * LoadParams then fills the controls from one snapshot of the file. The typed reads look an entry
 * up by key and convert its control's value, while WriteParamC and SaveParams write controls back.
 * Misuse is reported to the sink with kind B and file errors with kind H; after a refusal ParamC,
 * ParamN and ParamL return an empty text, 0 or false.
 */
#include "app/core/parameter_store.h"

#include "common/core/fields.h"
#include "common/core/text_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool isTextType(QChar type)
{
    return type == u'C' || type == u'M' || type == u'N' || type == u'R';
}

// An INI file can be used when its folder exists and the name is free or
// names a readable file.
bool iniFileUsable(const QString& name)
{
    const QFileInfo info(name);
    if (!info.absoluteDir().exists())
        return false;
    return !info.exists() || (info.isFile() && info.isReadable());
}

} // namespace

// Type L is held as a check box and the text types as edit texts; Init gives an item of any other
// letter no control.
bool ParameterItem::isKnownType(QChar type)
{
    return type == u'L' || isTextType(type);
}

// A type field that gives no positive character code leaves the type null, which isKnownType
// refuses, so the later fields are not read.
ParameterItem ParameterItem::parse(const QString& item)
{
    ParameterItem p;
    p.page = ERTN(1, item);
    const int code = ERTB(2, item);
    p.type = code > 0 ? QChar(char16_t(code)) : QChar();
    if (!isKnownType(p.type))
        return p;
    p.caption = ERTC(3, item, true);
    p.defaultValue = ERTC(4, item, true);
    p.section = ERTC(5, item, true);
    p.key = ERTC(6, item, true);
    if (p.type == u'M')
        p.mask = ERTC(7, item, true);
    return p;
}

ParameterStore::ParameterStore(MessageSink report) : m_report(std::move(report)) {}

void ParameterStore::reportInternal(const QString& text) const
{
    m_report({text, u'B'});
}

bool ParameterStore::Init(const QString& caption, const QString& iniFileName, const QStringList& pages,
                          const QStringList& params)
{
    // The store counts as built once it has a page, so an Init with an empty page list still lets
    // a later Init run.
    if (isInitialised()) {
        reportInternal(u"SETUP második inicializálási kisérlet."_s);
        return false;
    }
    if (iniFileName.isEmpty()) {
        reportInternal(u"INI-fájl neve nincs megadva."_s);
        return false;
    }
    if (!iniFileUsable(iniFileName)) {
        m_report({u"INI-fájl létrehozási hiba: "_s + iniFileName, u'H'});
        return false;
    }
    // A separator set with setDecimalSeparator before Init is kept; otherwise the locale's is
    // used, or "." when the locale gives none.
    if (m_decimalSeparator.isNull()) {
        const QString point = QLocale().decimalPoint();
        m_decimalSeparator = point.isEmpty() ? u'.' : point.front();
    }
    m_ini = IniFile(iniFileName, IniFile::Encoding::Utf8Accepted);
    m_caption = caption;
    m_controls.clear();
    m_entries.clear();
    m_entryByKey.clear();
    m_firstControl.reset();
    // Items are taken page by page and, within a page, in the order of params, so controls are
    // grouped by page. An item whose page number is not between 1 and the number of pages is never
    // used.
    for (int page = 0; page < pages.size(); ++page) {
        m_pages.append(pages[page]);
        int row = 0;
        for (const QString& item : params) {
            if (ERTN(1, item) != page + 1)
                continue;
            const ParameterItem p = ParameterItem::parse(item);
            if (!ParameterItem::isKnownType(p.type))
                continue;
            Control control;
            control.page = page;
            // The row counts only accepted items, and the label shows it from 1: the third item of
            // a page gets row 2 and the label " 3. caption".
            control.row = row++;
            control.type = p.type;
            control.label = PadLeft(QString::number(row), u" "_s, 2) + u". "_s + p.caption;
            if (p.type == u'M')
                control.editMask = p.mask + u";1; "_s;
            const int index = int(m_controls.size());
            m_controls.append(control);
            // When keys repeat, the reads and WriteParamC reach only the first entry, but every
            // entry keeps its own control and is loaded and saved.
            if (!m_entryByKey.contains(p.key))
                m_entryByKey.insert(p.key, int(m_entries.size()));
            m_entries.append({index, p.type, p.defaultValue, p.section, p.key});
            // Only a control of the first page can be focused first; when that page has no
            // accepted item, none is.
            if (!m_firstControl && page == 0)
                m_firstControl = index;
        }
    }
    LoadParams();
    return true;
}

bool ParameterStore::checkExecute() const
{
    if (!isInitialised()) {
        reportInternal(u"SETUP nincs inicializálva."_s);
        return false;
    }
    return true;
}

const ParameterStore::Entry* ParameterStore::find(const QString& key) const
{
    // The first entry with exactly this key wins; the section takes no part.
    const auto found = m_entryByKey.constFind(key);
    return found == m_entryByKey.cend() ? nullptr : &m_entries[*found];
}

QStringList ParameterStore::ParamList() const
{
    QStringList list;
    // The fields are joined without escaping, so a default, section or key that contains ";" adds
    // fields to its line.
    for (const Entry& e : m_entries)
        list.append(
            QStringList{QString::number(e.control), QString(e.type), e.defaultValue, e.section, e.key}.join(
                u';'));
    return list;
}

void ParameterStore::setText(int control, const QString& text)
{
    // An index outside the controls is ignored.
    if (control >= 0 && control < m_controls.size())
        m_controls[control].text = text;
}

void ParameterStore::setChecked(int control, bool checked)
{
    if (control >= 0 && control < m_controls.size())
        m_controls[control].checked = checked;
}

QString ParameterStore::ParamC(const QString& key) const
{
    const Entry* entry = find(key);
    if (!entry) {
        reportInternal(u"Nincs ilyen nevű paraméter: "_s + key);
        return QString();
    }
    const Control& control = m_controls[entry->control];
    if (entry->type == u'L') {
        reportInternal(u"A paraméter LOGIKAI: "_s + key);
        // The caller asked for text: the value as the file stores it.
        return control.checked ? u"1"_s : u"0"_s;
    }
    return control.text;
}

int ParameterStore::ParamN(const QString& key) const
{
    // Goes through ParamC, so a missing key is reported twice and a logical parameter reads as 1
    // or 0. A text that is not an integer, or lies outside the range of int, gives 0.
    const std::optional<qint64> value = parseInteger(ParamC(key));
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        reportInternal(u"Paraméter értéke nem szám: "_s + key);
        return 0;
    }
    return int(*value);
}

bool ParameterStore::ParamL(const QString& key) const
{
    const Entry* entry = find(key);
    if (!entry) {
        reportInternal(u"Nincs ilyen nevű paraméter: "_s + key);
        return false;
    }
    const Control& control = m_controls[entry->control];
    if (entry->type != u'L') {
        reportInternal(u"A paraméter nem LOGIKAI: "_s + key);
        // Read as the file reads a logical value: a non-zero integer is yes.
        return parseInteger(control.text).value_or(0) != 0;
    }
    return control.checked;
}

double ParameterStore::ParamR(const QString& key) const
{
    QString text = ParamC(key);
    // Only the first "." and the first "," become the local separator, so "3.5" and "3,5" read
    // alike: with "," as the local separator, "3.5" becomes "3,5".
    const QChar local = m_decimalSeparator.isNull() ? u'.' : m_decimalSeparator;
    if (local != u'.') {
        const qsizetype dot = text.indexOf(u'.');
        if (dot >= 0)
            text[dot] = local;
    }
    if (local != u',') {
        const qsizetype comma = text.indexOf(u',');
        if (comma >= 0)
            text[comma] = local;
    }
    return SafeStrToFloat(text);
}

void ParameterStore::WriteParamC(const QString& key, const QString& value)
{
    const Entry* entry = find(key);
    if (!entry) {
        reportInternal(u"Nincs ilyen nevű paraméter: "_s + key);
        return;
    }
    // Only type C is written. The value goes to the control first and then to its section and key
    // in the file, so a failed write leaves the control changed.
    if (entry->type != u'C') {
        reportInternal(u"Az IRANDÓ paraméter nem karakteres: "_s + key);
        return;
    }
    m_controls[entry->control].text = value;
    writeFailed(m_ini.writeString(entry->section, key, value));
}

void ParameterStore::LoadParams()
{
    // One snapshot serves every entry, so the file is read once; a logical entry takes its default
    // from ERTL of its default text.
    const IniFile::Snapshot file = m_ini.snapshot();
    for (const Entry& entry : m_entries) {
        // Keys may repeat: each entry loads its own control.
        Control& control = m_controls[entry.control];
        if (entry.type == u'L')
            control.checked = file.readBool(entry.section, entry.key, ERTL(1, entry.defaultValue));
        else
            control.text = file.readString(entry.section, entry.key, entry.defaultValue);
    }
}

QString ParameterStore::storedValue(const Entry& entry) const
{
    const Control& control = m_controls[entry.control];
    return entry.type == u'L' ? (control.checked ? u"1"_s : u"0"_s) : control.text;
}

// Returns true when the write failed, after reporting the file's path and the error with kind H; a
// successful write reports nothing.
bool ParameterStore::writeFailed(const Result<>& written) const
{
    if (written)
        return false;
    m_report({u"INI-fájl írási hiba: "_s + m_ini.path() + u";"_s + written.error(), u'H'});
    return true;
}

bool ParameterStore::SaveParams()
{
    QList<IniFile::Value> values;
    for (const Entry& entry : m_entries)
        values.append({entry.section, entry.key, storedValue(entry)});
    return !writeFailed(m_ini.writeValues(values));
}

// With 3 pages, Page Up from 0 gives 2 and Page Down from 2 gives 0; no pages gives 0.
int pageAfterPageUp(int current, int pageCount)
{
    if (pageCount <= 0)
        return 0;
    return current <= 0 ? pageCount - 1 : current - 1;
}

int pageAfterPageDown(int current, int pageCount)
{
    if (pageCount <= 0)
        return 0;
    return current >= pageCount - 1 ? 0 : current + 1;
}

/*
 * Reads and writes a profile-style settings file by loading it whole into entries, one per line,
 * each keeping its raw text beside its parsed section, key and value. Every query and every write
 * starts with a fresh read(). Writes change the entries through put() or by erasing them, and
 * save() rebuilds the file from the kept line texts, so untouched lines come back as they were
 * apart from line ends. The encoding read() detects travels in Contents to save(). Snapshot keeps
 * the key values of one read in a hash for many look-ups.
 */
#include "common/core/ini_file.h"

#include "common/core/cp1250.h"
#include "common/core/text_utils.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Profile files trim blanks and tabs around names and values.
QString trimmed(QStringView text)
{
    // Only blanks and tabs are cut, unlike QString::trimmed, which would also remove other white
    // space such as a stray carriage return.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start).toString();
}

} // namespace

IniFile::IniFile(QString path, Encoding encoding, int newFileMode)
    : m_path(std::move(path)), m_encoding(encoding), m_newFileMode(newFileMode)
{
}

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// UTF-8 that is not plain ASCII: a Windows-1250 text with accented letters
// almost never forms valid UTF-8 sequences throughout.
bool isUtf8Text(const QByteArray& bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    // A plain ASCII file decodes the same either way, so it stays Windows-1250 and is written back
    // that way.
    if (ascii)
        return false;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

IniFile::Contents IniFile::read() const
{
    Contents contents;
    std::vector<Entry>& entries = contents.entries;
    QFile file(m_path);
    // A missing or unreadable file reads as no entries with utf8 false, so a later write saves it
    // as Windows-1250 text.
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    QByteArray bytes = file.readAll();
    // Only with Utf8Accepted is a byte-order mark looked for; in Windows-1250 mode its bytes stay
    // part of the first line's text.
    if (m_encoding == Encoding::Utf8Accepted) {
        contents.byteOrderMark = bytes.startsWith(kByteOrderMark);
        if (contents.byteOrderMark)
            bytes.remove(0, 3);
        contents.utf8 = contents.byteOrderMark || isUtf8Text(bytes);
    }
    const QString text = contents.utf8 ? QString::fromUtf8(bytes) : cp1250::decode(bytes);
    QString section;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        Entry entry;
        // The raw line is what save() writes back, so a line nobody changes keeps its spelling,
        // spacing and comments.
        entry.line = line.toString();
        const QString content = trimmed(line);
        if (content.startsWith(u'[')) {
            const qsizetype close = content.indexOf(u']');
            // A header without "]" takes the rest of the line as its name; "[ Main ]" gives
            // "Main".
            section = trimmed(QStringView(content).mid(1, close < 0 ? -1 : close - 1));
            entry.header = true;
        } else if (!content.startsWith(u';')) {
            const qsizetype equals = content.indexOf(u'=');
            // equals > 0 refuses a line starting with "=", so a key is never empty; an empty key
            // marks headers, comments and blank lines throughout this file.
            if (equals > 0) {
                entry.key = trimmed(QStringView(content).left(equals));
                entry.value = trimmed(QStringView(content).mid(equals + 1));
            }
        }
        // Each entry, the header included, carries the section it lies in; lines before the first
        // header get the empty section.
        entry.section = section;
        entries.push_back(std::move(entry));
    }
    // The split leaves one empty piece after the final line end.
    if (!entries.empty() && entries.back().line.isEmpty())
        entries.pop_back();
    // An empty file therefore gives no entries, and a file ending in a line end does not gain a
    // blank line on each save.
    return contents;
}

Result<> IniFile::save(const Contents& contents) const
{
    QString text;
    for (const Entry& entry : contents.entries)
        text += entry.line + u"\r\n"_s;
    // The encoding found by read() decides the output, so a UTF-8 file is not turned into
    // Windows-1250 by a rewrite, and its byte-order mark returns if it had one.
    if (!contents.utf8)
        return writeFileAtomically(m_path, cp1250::encode(text), m_newFileMode);
    return writeFileAtomically(m_path,
                               (contents.byteOrderMark ? QByteArray(kByteOrderMark) : QByteArray()) + text.toUtf8(),
                               m_newFileMode);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    // The first matching key in file order wins over duplicates further down; each call rereads
    // the file.
    for (const Entry& entry : load()) {
        if (!entry.key.isEmpty() && sameName(entry.section, section) && sameName(entry.key, key))
            return entry.value;
    }
    return defaultValue;
}

qint64 IniFile::readInteger(const QString& section, const QString& key, qint64 defaultValue) const
{
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default goes through as 1 or 0, so a missing or non-integer value gives defaultValue
    // back.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    // Only a header line makes a section exist; keys before the first header do not make the empty
    // section exist.
    const auto entries = load();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.header && sameName(e.section, section); });
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const auto entries = load();
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return !e.key.isEmpty() && sameName(e.section, section) && sameName(e.key, key);
    });
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    for (const Entry& entry : load()) {
        if (!entry.key.isEmpty() && sameName(entry.section, section))
            keys.append(entry.key);
    }
    return keys;
}

void IniFile::put(std::vector<Entry>& entries, const QString& section, const QString& key,
                  const QString& value)
{
    // headerAt is the section's first header, lastKeyAt its last key line, so a new key goes below
    // the keys but above trailing blank lines and comments: in "[A]", "x=1", "", "[B]" a new A key
    // lands at index 2, before the blank line.
    qsizetype headerAt = -1;
    qsizetype lastKeyAt = -1;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        Entry& entry = entries[i];
        // Lines of other sections are skipped, and so are lines of this section before its first
        // header, which can happen only for the empty section name.
        if (!sameName(entry.section, section) || (headerAt < 0 && !entry.header))
            continue;
        if (entry.header) {
            if (headerAt >= 0)
                break; // a repeated section: the first one counts
            headerAt = lastKeyAt = i;
        } else if (!entry.key.isEmpty()) {
            // An existing key is rewritten in place as key=value, losing any blanks around "=" of
            // the old line.
            if (sameName(entry.key, key)) {
                // The key keeps the spelling it has in the file.
                entry.line = entry.key + u'=' + value;
                entry.value = value;
                return;
            }
            lastKeyAt = i;
        }
    }
    Entry added;
    added.line = key + u'=' + value;
    added.section = section;
    added.key = key;
    added.value = value;
    if (headerAt >= 0) {
        entries.insert(entries.begin() + lastKeyAt + 1, added);
    } else {
        // A new section goes at the end, set off by one blank line unless the file is empty or
        // already ends in a blank line.
        if (!entries.empty() && !trimmed(entries.back().line).isEmpty())
            entries.push_back(Entry{});
        Entry header;
        header.line = u'[' + section + u']';
        header.section = section;
        header.header = true;
        entries.push_back(header);
        entries.push_back(added);
    }
}

Result<> IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Contents contents = read();
    std::vector<Entry>& entries = contents.entries;
    put(entries, section, key, value);
    return save(contents);
}

Result<> IniFile::writeValues(const QList<Value>& values)
{
    Contents contents = read();
    std::vector<Entry>& entries = contents.entries;
    // Values apply in order, so a key repeated in the list ends with its last value, and a section
    // added by one value receives the following ones.
    for (const Value& v : values)
        put(entries, v.section, v.key, v.value);
    return save(contents);
}

namespace {
QString snapshotKey(const QString& section, const QString& key)
{
    // Names read from the file cannot hold a newline, since lines are split on it, so "a"+"bc" and
    // "ab"+"c" stay apart; case folding gives the letter-case rule of the other reads.
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}
} // namespace

IniFile::Snapshot IniFile::snapshot() const
{
    Snapshot snapshot;
    for (const Entry& entry : load()) {
        if (entry.key.isEmpty())
            continue;
        const QString key = snapshotKey(entry.section, entry.key);
        if (!snapshot.m_values.contains(key)) // the first one in the file counts
            snapshot.m_values.insert(key, entry.value);
    }
    return snapshot;
}

QString IniFile::Snapshot::readString(const QString& section, const QString& key,
                                      const QString& defaultValue) const
{
    const auto found = m_values.constFind(snapshotKey(section, key));
    return found == m_values.cend() ? defaultValue : *found;
}

qint64 IniFile::Snapshot::readInteger(const QString& section, const QString& key, qint64 defaultValue) const
{
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::Snapshot::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::Snapshot::valueExists(const QString& section, const QString& key) const
{
    return m_values.contains(snapshotKey(section, key));
}

Result<> IniFile::writeInteger(const QString& section, const QString& key, qint64 value)
{
    return writeString(section, key, QString::number(value));
}

Result<> IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? u"1"_s : u"0"_s);
}

Result<> IniFile::deleteKey(const QString& section, const QString& key)
{
    Contents contents = read();
    std::vector<Entry>& entries = contents.entries;
    const auto first = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return !e.key.isEmpty() && sameName(e.section, section) && sameName(e.key, key);
    });
    // A missing key leaves the file unwritten; only the first match is removed, so a later
    // duplicate then becomes the value read.
    if (first == entries.end())
        return {};
    entries.erase(first);
    return save(contents);
}

Result<> IniFile::eraseSection(const QString& section)
{
    Contents contents = read();
    std::vector<Entry>& entries = contents.entries;
    // Removes the header and every line of the section, comments and blank lines inside included,
    // and any repeated header of the same name with its lines.
    const auto end = std::remove_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return sameName(e.section, section); });
    if (end == entries.end())
        return {};
    entries.erase(end, entries.end());
    return save(contents);
}

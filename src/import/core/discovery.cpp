#include "import/core/discovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {

// An entry the directory read cannot type by itself (a link, or a file
// system that does not say) is asked about what it leads to.
bool isOrdinaryFile(int folder, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(folder, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The mask of the import's files: "*" any run of characters, "?" one. A
// plain ASCII mask is matched here against ASCII names; a mask with
// character sets, or a name or mask with other letters, by the wildcard
// expression Qt's folder listing uses, which folds their case as it does.
class FileMask {
public:
    explicit FileMask(const QString& mask)
        : m_mask(mask), m_simple(isAscii(mask) && !mask.contains(u'[')),
          m_pattern(QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive))
    {
    }
    bool matches(const QString& name) const
    {
        if (m_simple && isAscii(name))
            return matchAscii(m_mask, name);
        return m_pattern.match(name).hasMatch();
    }

private:
    // Backtracks only to the last "*", so it stays linear for usual masks.
    static bool matchAscii(QStringView mask, QStringView name)
    {
        qsizetype m = 0, n = 0, star = -1, resume = 0;
        while (n < name.size()) {
            if (m < mask.size() && mask[m] == u'*') {
                star = m++;
                resume = n;
            } else if (m < mask.size() &&
                       (mask[m] == u'?' || lowerAscii(mask[m].unicode()) == lowerAscii(name[n].unicode()))) {
                ++m;
                ++n;
            } else if (star >= 0) {
                m = star + 1;
                n = ++resume;
            } else {
                return false;
            }
        }
        while (m < mask.size() && mask[m] == u'*')
            ++m;
        return m == mask.size();
    }

    QString m_mask;
    bool m_simple;
    QRegularExpression m_pattern;
};

} // namespace

Result<QStringList> matchingFiles(const QString& folder, const QString& mask)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return Failure(u"Az import fájlok mappája nem található:;"_s + folder);
    if (!info.isReadable() || !info.isExecutable())
        return Failure(u"Az import fájlok mappája nem olvasható:;"_s + folder);
    // One read of the folder: the names are matched before anything else is
    // asked about an entry, so thousands of files already imported cost
    // little. The mask matches names in any letter case; hidden entries
    // (a leading ".") and anything but ordinary files are left out.
    const FileMask pattern(mask);
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return Failure(u"Az import fájlok mappája nem olvasható:;"_s + folder);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (pattern.matches(name) && isOrdinaryFile(::dirfd(dir), *entry))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

namespace {

// Two names in the order of the comparison without letter case; two ASCII
// names (the usual ones) are compared here without a copy.
int compareNames(const QString& a, bool aAscii, const QString& b, bool bAscii)
{
    if (!aAscii || !bAscii)
        return a.compare(b, Qt::CaseInsensitive);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = lowerAscii(a[i].unicode());
        const char16_t y = lowerAscii(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

} // namespace

void sortNames(QStringList& names)
{
    struct Entry {
        bool ascii;
        QString name;
        bool operator<(const Entry& other) const
        {
            return compareNames(name, ascii, other.name, other.ascii) < 0;
        }
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (QString& name : names)
        entries.push_back({isAscii(name), std::move(name)});
    // The recorded names mostly come in the order they were read: sorted.
    if (!std::is_sorted(entries.begin(), entries.end()))
        std::stable_sort(entries.begin(), entries.end());
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(entries[size_t(i)].name);
}

namespace {

// The names recorded as imported, to be looked up without regard to letter
// case: an ASCII name by its lower-case form, computed as it is hashed and
// compared rather than copied; any other name by its folded form.
class FoldedNames {
public:
    explicit FoldedNames(const QStringList& names)
    {
        m_set.reserve(size_t(names.size()));
        for (const QString& name : names)
            m_set.insert(key(name));
    }
    bool contains(const QString& name)
    {
        const Key probe = key(name);
        return m_set.find(probe) != m_set.end();
    }

private:
    struct Key {
        QStringView text;
        bool ascii; // compared by its lower-case form
        char16_t at(qsizetype i) const { return ascii ? lowerAscii(text[i].unicode()) : text[i].unicode(); }
    };
    struct Hash {
        size_t operator()(const Key& k) const
        {
            size_t h = 14695981039346656037ull;
            for (qsizetype i = 0; i < k.text.size(); ++i)
                h = (h ^ k.at(i)) * 1099511628211ull;
            return h;
        }
    };
    struct Equal {
        bool operator()(const Key& a, const Key& b) const
        {
            if (a.text.size() != b.text.size())
                return false;
            for (qsizetype i = 0; i < a.text.size(); ++i) {
                if (a.at(i) != b.at(i))
                    return false;
            }
            return true;
        }
    };
    Key key(const QString& name)
    {
        if (isAscii(name))
            return {name, true};
        m_folded.push_back(name.toCaseFolded());
        return {m_folded.back(), false};
    }

    std::deque<QString> m_folded; // the folded forms the keys look at
    std::unordered_set<Key, Hash, Equal> m_set;
};

} // namespace

ImportFiles sortFiles(const QStringList& importedNames, const QStringList& matching)
{
    ImportFiles files;
    files.anyMatch = !matching.isEmpty();
    files.imported = importedNames;
    sortNames(files.imported);
    FoldedNames known(importedNames);
    for (const QString& name : matching) {
        if (!known.contains(name))
            files.waiting.append(name);
    }
    sortNames(files.waiting);
    return files;
}

#pragma once

#include "common/core/file_io.h"
#include "common/core/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A settings file with the semantics of Windows profile files: section and
// key names compare without regard to letter case, values lose their leading
// and trailing blanks when read, a missing key gives the default. The file is
// Windows-1250 text and every byte of a value survives a round trip.
//
// Nothing is cached: each read looks at the file as it is now, and each write
// changes its one key in the file as it is now and replaces the file
// atomically, so two objects on the same file never see stale values.
//
// Settings files that hold only text (Teloran's) may also have been saved as
// UTF-8 by an editor of this system: with Utf8Accepted such a file (with a
// byte-order mark, or whose bytes are UTF-8 and not plain ASCII) is read as
// UTF-8 and written back as UTF-8, never misread as Windows-1250. Files that
// carry bytes (Kalvix's encoded passwords) stay Windows-1250 only.
class IniFile {
public:
    enum class Encoding { Windows1250, Utf8Accepted };
    // A file that does not exist yet is created with newFileMode (see
    // file_io.h); an existing one keeps its permission bits when rewritten.
    explicit IniFile(QString path, Encoding encoding = Encoding::Windows1250, int newFileMode = kFileModeByUmask);

    const QString& path() const { return m_path; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The integer in the value; the default when the key is missing or the
    // value is not an integer.
    qint64 readInteger(const QString& section, const QString& key, qint64 defaultValue) const;
    // A value read as an integer: true when it is not 0.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList readSection(const QString& section) const;

    Result<> writeString(const QString& section, const QString& key, const QString& value);
    Result<> writeInteger(const QString& section, const QString& key, qint64 value);
    // Logical values are stored as "1" and "0".
    Result<> writeBool(const QString& section, const QString& key, bool value);
    Result<> deleteKey(const QString& section, const QString& key);
    Result<> eraseSection(const QString& section);

    // Many values in one replacement of the file: one read, one atomic
    // replace, one sync. Each value lands as writeString would put it.
    struct Value {
        QString section;
        QString key;
        QString value;
    };
    Result<> writeValues(const QList<Value>& values);

    // The file as it is now, read once for many look-ups (a form loading
    // dozens of settings), with the same rules as the reads above.
    class Snapshot;
    Snapshot snapshot() const;

private:
    struct Entry {
        QString line;    // as in the file, without its line end
        QString section; // section the line belongs to (empty before the first header)
        bool header = false;
        QString key;   // trimmed key name; empty for headers, comments, blank lines
        QString value; // trimmed value
    };
    struct Contents {
        std::vector<Entry> entries;
        bool utf8 = false;
        bool byteOrderMark = false;
    };
    Contents read() const;
    std::vector<Entry> load() const { return read().entries; }
    Result<> save(const Contents& contents) const;
    static void put(std::vector<Entry>& entries, const QString& section, const QString& key,
                    const QString& value);
    friend class Snapshot;

    QString m_path;
    Encoding m_encoding = Encoding::Windows1250;
    int m_newFileMode;
};

class IniFile::Snapshot {
public:
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    qint64 readInteger(const QString& section, const QString& key, qint64 defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;

private:
    friend class IniFile;
    // "section\nkey" in case-folded letters -> value; the first one in the file counts.
    QHash<QString, QString> m_values;
};

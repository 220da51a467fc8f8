#pragma once

#include "collector/core/working_file.h"
#include "common/core/file_io.h"
#include "common/core/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Files the records in the collector's folder: good records of received data
// in "KVdata.txt", bad records and discarded data in "KVerrs.txt". When the
// date key of the records of a working file changes, the file is closed into
// a dated file ("D" or "E" + key + first free letter + ".txt").
//
// No record is lost: every record is on the disk before the next one is
// taken (durable mode), and a record that cannot be written (full disk,
// folder not writable) waits in memory, in order, until a later attempt
// succeeds. Without durability the records of one received packet may be
// gathered and written together (in order, whole records only) when the
// packet is done.
class RecordWriter {
public:
    enum Kind { DataPacket = 1, Discarded = 2 };

    struct Options {
        bool durable = true;
    };

    explicit RecordWriter(const QString& folder, Options options);
    RecordWriter(const QString& folder) : RecordWriter(folder, Options{}) {}
    ~RecordWriter();

    const QString& folder() const { return m_folder; }

    // Opens both working files for appending (creating them when missing).
    Result<> open();

    // What an earlier run may have left in the working files, taken up at
    // start: each working file's date key is the key of the records it
    // already holds, so they are closed under their own day; text after the
    // last line end (a write torn by a power cut) is moved to the error log,
    // so the next record starts a line of its own.
    struct Leftovers {
        QStringList lineEnds; // the line ends record lines are written with
        // The key of the records of a working file (kind), from its complete
        // lines (the last ones, oldest first) and the day it was last written;
        // empty when none can be told.
        std::function<QString(int kind, const QStringList& lines, const QDate& lastWritten)> keyOf;
    };
    Result<> takeUpLeftovers(const Leftovers& leftovers);

    // What the window shows of a good record, made from its bytes only when
    // the record is to be shown.
    using DisplayMaker = QString (*)(const QByteArray& bytes);

    // One record: a bad one goes to the error log; a good one of kind 1 to
    // the data file, of kind 2 to the error log, each under its date key.
    // bytes are written exactly as given, line end included; display (or
    // makeDisplay) is what the window shows of a good record once written.
    struct Record {
        int kind = DataPacket;
        bool bad = false;
        QByteArray bytes;
        QString key;
        QString display;
        DisplayMaker makeDisplay = nullptr;
    };
    Result<> file(Record record);
    Result<> file(int kind, bool bad, const QString& text, const QString& key, const QString& display);

    // While gathering (durability off), records wait until flush() or until
    // 64 KiB of them wait, and are then written with as few writes as the
    // files and date keys allow. Durable records are always written at once.
    void setGathering(bool on);

    // Writes the records that are still waiting, oldest first.
    Result<> flush();
    qsizetype waitingCount() const { return qsizetype(m_waiting.size()); }

    // Closes the working file of a kind into its dated file under key.
    Result<> RotateFile(int kind, const QString& key);

    // At program end: closes each working file into its dated file when its
    // key was set during the run. Records that still could not be written are
    // returned, so the caller can show them.
    QStringList close();

    // Drops the open files without any further step, as a crash would.
    void abandon();

    const QString& dataKey() const { return m_data.key; }
    const QString& errorKey() const { return m_errors.key; }

    // Good records shown since the last call (for the window's list); with
    // kept >= 0 only the texts of the last kept of them are made.
    QStringList takeShown(qsizetype kept = -1);

private:
    struct Target {
        WorkingFile file;
        QString prefix; // of the dated files
        QString key;    // date key of the records in the working file
        // Text an earlier run left after the file's last line end, and where
        // it starts, until it is settled (see takeUpLeftovers).
        std::optional<QByteArray> tornTail;
        qint64 tailStart = 0;
        bool tailCopied = false; // already in the error log, still to be cut off
    };
    struct Waiting {
        Target* target;
        bool keyed;
        QString key;
        QByteArray bytes;
        bool shown;
        QString display;
        DisplayMaker makeDisplay;
    };
    struct Shown {
        QString display;
        QByteArray bytes;
        DisplayMaker makeDisplay;
    };

    Target& targetOf(int kind) { return kind == DataPacket ? m_data : m_errors; }
    Result<> readLeftover(Target& target, int kind, const Leftovers& leftovers);
    Result<> settleTornTails();
    Result<> writeRun();
    QString datedName(const Target& target, const QString& key, int index) const;

    QString m_folder;
    bool m_durable;
    bool m_gathering = false;
    qsizetype m_waitingBytes = 0;
    QByteArray m_run; // the bytes of one write, kept from write to write
    Target m_data;
    Target m_errors;
    std::deque<Waiting> m_waiting;
    std::vector<Shown> m_shown;
};

// The letters of the n-th dated file of a key: "A" .. "Z", then "ZA" .. "ZZ",
// "ZZA" and so on, so that ascending names keep the order of closing.
QString datedFileLetters(int index);

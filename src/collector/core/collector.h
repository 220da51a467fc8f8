#pragma once

#include "collector/core/line_parser.h"
#include "collector/core/record_line.h"
#include "collector/core/record_writer.h"
#include "common/core/result.h"

#include <QString>

#include <QDate>

#include <deque>
#include <optional>
#include <utility>

class IniFile;

// Where the collector shows what it does: the window's last-calls list, or
// standard output when it runs without a window.
class CollectorView {
public:
    virtual ~CollectorView() = default;
    // One defect of a record, or a problem with the record files.
    virtual void ShowLineError(const QString& text) = 0;
    // The displayed text of a good record that was written.
    virtual void ShowRecord(const QString& text) = 0;
    // How many of the last lines the view keeps (-1: every line counts):
    // of many records written at once only the ones it keeps are shown.
    virtual qsizetype recordsKept() const { return -1; }
};

// Received PBX text in, record files out: assembles lines, parses them by the
// PBX type, files good and bad records and tells the view.
class CallRecordCollector {
public:
    enum Kind { DataPacket = RecordWriter::DataPacket, Discarded = RecordWriter::Discarded };

    CallRecordCollector(const QString& folder, CollectorView& view, RecordWriter::Options options = {});

    LineParser& parser() { return m_parser; }
    const LineParser& parser() const { return m_parser; }
    RecordWriter& writer() { return m_writer; }

    void setPbxType(const PbxType& type) { m_parser.setPbxType(type); }
    // Loads the configured layout of section "KIND999" and its line end;
    // returns the positions it refused (each counts as 0).
    QStringList IniLoad(const IniFile& ini);

    // Opens the working files and takes up what an earlier run left in them
    // (their date keys, a torn last line), by the PBX type and line end now
    // in force; a failure is reported and the records wait.
    void open();

    // Processes at most one complete line: the received text is joined to
    // what is pending, and the first complete line is parsed and filed.
    void ProcessReceived(int kind, const QString& text);

    // Processes the complete lines that are still pending, one by one.
    void processPendingLines();

    // Received text comes in packets (what one read of the port or the
    // connection gave). With packets on, the day of receipt is read once per
    // packet, and without durability the records of a packet are gathered
    // and written together; packetDone() must then follow every packet.
    void setPackets(bool on);
    // The packet is processed: its records are written and shown.
    void packetDone();

    // The received bytes' whole lines of the exchange's fixed columns into
    // the fixed-width record, taken straight from the bytes while nothing is
    // pending, each as ProcessReceived would take it as a data packet (the
    // lines are cut at CR LF, the line end in force, within 1024 bytes, as
    // the line splitter cuts them). Stops at the first line that takes
    // another path, and returns how many bytes it took. What was written is
    // shown, and a write failure reported, at packetDone().
    qsizetype takeFixedRecords(QByteArrayView bytes);

    // The received text is over (a connection ended, or the program ends):
    // the complete lines still pending are processed, and text that never
    // got its line end goes to the error log instead of waiting for text
    // that will not continue it.
    void endOfText();

    // At program end: pending lines are processed, text that never got a line
    // end goes to the error log, and the working files are closed into their
    // dated files. Records that could not be written are listed on standard
    // error, exactly as they would have been written; false when there are any.
    bool close();

    // How many characters went to the error log because no line end came for
    // them (discarded pieces and what was left at the end).
    qint64 unfinishedCharacters() const { return m_unfinishedCharacters; }

private:
    // The input queue's mark of the end of the text (beside the kinds).
    static constexpr int kEndOfText = 0;

    void process(int kind, const QString& text);
    void fileRecord(int kind, const ParsedLine& parsed);
    bool fileFixedColumns(int kind, const QString& line);
    void fileFixedRecord(int kind, FixedColumnsRecord& record);
    QDate dayOfReceipt();
    void showWritten();
    void fileUnfinished(const QString& text);
    void afterWrite(const Result<>& result);

    LineParser m_parser;
    RecordWriter m_writer;
    CollectorView& m_view;
    bool m_packets = false;
    std::optional<QDate> m_day; // the day of receipt of the packet in work
    QString m_lastKey;          // the date key of the last record, shared by the next ones
    char m_lastKeyBytes[6] = {};
    Result<> m_writeResult; // of the last record filed
    bool m_busy = false;
    bool m_writeFailing = false;
    qint64 m_unfinishedCharacters = 0;
    std::deque<std::pair<int, QString>> m_input;
};

#include "collector/core/collector.h"

#include "collector/core/layout.h"
#include "collector/core/line_splitter.h"
#include "collector/core/pbx_type.h"
#include "collector/core/record_line.h"
#include "common/core/clock.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

CallRecordCollector::CallRecordCollector(const QString& folder, CollectorView& view,
                                         RecordWriter::Options options)
    : m_writer(folder, options), m_view(view)
{
}

QStringList CallRecordCollector::IniLoad(const IniFile& ini)
{
    const LayoutReading reading = readLayoutChecked(ini);
    m_parser.setLayout(reading.layout);
    return reading.refusals;
}

void CallRecordCollector::open()
{
    const Result<> opened = m_writer.open();
    const int mode = m_parser.pbxType().outputMode;
    RecordWriter::Leftovers leftovers;
    leftovers.lineEnds = QStringList{u"\r\n"_s, m_parser.lineEnd()};
    leftovers.keyOf = [mode](int kind, const QStringList& lines, const QDate& lastWritten) {
        // Every line of the good-record file is a good record; in the error log
        // only a line with the shape of one can be told from a bad record.
        if (kind == DataPacket)
            return keyOfLastRecord(mode, lines.last(), lastWritten);
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (isGoodRecordLine(mode, *line))
                return keyOfLastRecord(mode, *line, lastWritten);
        }
        return QString();
    };
    const Result<> taken = m_writer.takeUpLeftovers(leftovers);
    afterWrite(opened ? taken : opened);
}

void CallRecordCollector::ProcessReceived(int kind, const QString& text)
{
    // A message shown while a record is processed lets further received text
    // arrive; it is taken in order once the current record is done.
    if (m_busy) {
        m_input.emplace_back(kind, text);
        return;
    }
    m_busy = true;
    process(kind, text);
    while (!m_input.empty()) {
        auto [nextKind, nextText] = std::move(m_input.front());
        m_input.pop_front();
        process(nextKind, nextText);
    }
    m_busy = false;
}

void CallRecordCollector::processPendingLines()
{
    while (m_parser.hasCompleteLine())
        ProcessReceived(DataPacket, QString());
}

void CallRecordCollector::setPackets(bool on)
{
    m_packets = on;
    m_writer.setGathering(on);
    if (!on)
        packetDone();
}

void CallRecordCollector::packetDone()
{
    m_day.reset();
    // Records that failed to be written wait, and are tried again here: a
    // failure that lasts is told now.
    afterWrite(m_writer.flush());
}

QDate CallRecordCollector::dayOfReceipt()
{
    if (!m_packets)
        return Clock::today();
    if (!m_day)
        m_day = Clock::today();
    return *m_day;
}

void CallRecordCollector::endOfText()
{
    // In order with received text that waits while a message is shown.
    ProcessReceived(kEndOfText, QString());
}

void CallRecordCollector::process(int kind, const QString& text)
{
    if (kind == kEndOfText) {
        while (m_parser.hasCompleteLine())
            process(DataPacket, QString());
        fileUnfinished(m_parser.takeRemainder());
        return;
    }
    if (const std::optional<QString> line = m_parser.takeLine(text)) {
        if (!fileFixedColumns(kind, *line)) {
            const ParsedLine parsed = m_parser.parse(*line);
            // Records gathered before go first, so the list keeps its order.
            if (!parsed.defects.isEmpty() && m_writer.waitingCount() > 0)
                afterWrite(m_writer.flush());
            for (const QString& defect : parsed.defects)
                m_view.ShowLineError(defect);
            fileRecord(kind, parsed);
        }
    }
    // Discarded text that ends no line goes on at once instead of being held
    // until a line end comes (which may be never): time and memory stay
    // linear in what is received, and the text is on the disk.
    if (kind == Discarded && !m_parser.hasCompleteLine())
        fileUnfinished(m_parser.takeUnfinished());
}

void CallRecordCollector::fileUnfinished(const QString& text)
{
    if (text.isEmpty())
        return;
    m_unfinishedCharacters += text.size();
    m_view.ShowLineError(u"Sorvég nélküli adat a KVerrs.txt fájlba: "_s + QString::number(text.size()) +
                         u" karakter"_s);
    afterWrite(m_writer.file(Discarded, true, text + u"\r\n"_s, QString(), QString()));
}

void CallRecordCollector::fileRecord(int kind, const ParsedLine& parsed)
{
    const int mode = m_parser.pbxType().outputMode;
    const RecordLine record = buildRecordLine(mode, parsed, dayOfReceipt());
    const bool bad = parsed.bad || !IsValidDate(record.date.checkDate, false);
    // Pass-through lines keep the PBX's own line end. A record line that only
    // holds the line end inside (a line end cut into a field) still gets one,
    // so the next record never continues its line.
    const QString text = record.text.endsWith(m_parser.lineEnd()) ? record.text : record.text + u"\r\n"_s;
    const QString display = bad ? QString() : displayText(mode, record);
    afterWrite(m_writer.file(kind, bad, text, record.date.key, display));
}

// The exchange's fixed columns into the fixed-width record, the usual case,
// straight from the line's characters into the record's bytes; false when
// the line takes the general path.
bool CallRecordCollector::fileFixedColumns(int kind, const QString& line)
{
    const PbxType& type = m_parser.pbxType();
    if (type.layoutType != kLayoutFixedColumns || type.outputMode != kOutputFixedWidth)
        return false;
    FixedColumnsRecord record;
    if (!fixedColumnsRecord(line, record))
        return false;
    fileFixedRecord(kind, record);
    afterWrite(m_writeResult);
    return true;
}

void CallRecordCollector::fileFixedRecord(int kind, FixedColumnsRecord& record)
{
    // Consecutive records mostly share their key: one text serves them all.
    if (!std::equal(record.key, record.key + 6, m_lastKeyBytes)) {
        std::copy(record.key, record.key + 6, m_lastKeyBytes);
        m_lastKey = cp1250::decode(QByteArrayView(record.key, 6));
    }
    m_writeResult = m_writer.file(
        {kind, !record.validDate, std::move(record.bytes), m_lastKey, QString(), &fixedWidthDisplay});
}

qsizetype CallRecordCollector::takeFixedRecords(QByteArrayView bytes)
{
    const PbxType& type = m_parser.pbxType();
    if (type.layoutType != kLayoutFixedColumns || type.outputMode != kOutputFixedWidth || m_busy ||
        !m_input.empty() || !m_parser.idle() || m_parser.lineEnd() != u"\r\n")
        return 0;
    qsizetype taken = 0;
    FixedColumnsRecord record;
    while (taken < bytes.size()) {
        const QByteArrayView rest = bytes.sliced(taken);
        // The first CR LF, as the splitter finds it: within its 1024 bytes.
        const QByteArrayView window =
            rest.first(std::min<qsizetype>(rest.size(), LineSplitter::kMaxGathered));
        qsizetype lf = window.indexOf('\n', 1);
        while (lf > 0 && window[lf - 1] != '\r')
            lf = window.indexOf('\n', lf + 1);
        if (lf < 0 || !fixedColumnsRecord(rest.first(lf + 1), record))
            break;
        fileFixedRecord(DataPacket, record);
        taken += lf + 1;
    }
    return taken;
}

void CallRecordCollector::showWritten()
{
    for (const QString& shown : m_writer.takeShown(m_view.recordsKept()))
        m_view.ShowRecord(shown);
}

void CallRecordCollector::afterWrite(const Result<>& result)
{
    showWritten();
    if (result) {
        // Records gathered behind a failure are not written yet either.
        if (m_writer.waitingCount() == 0)
            m_writeFailing = false;
        return;
    }
    m_view.ShowLineError(result.error());
    // One message for a failure, not one for every record that waits behind it.
    if (!m_writeFailing) {
        m_writeFailing = true;
        Uzenet(
            u"A hívásadatok nem írhatók ki!;"_s + result.error() +
                u"; ;A rekordok a memóriában várnak, és a program minden újabb;adatnál újra megpróbálja kiírni őket."_s,
            u'H', u"R"_s);
    }
}

bool CallRecordCollector::close()
{
    endOfText();
    packetDone();
    const QStringList unwritten = m_writer.close();
    if (!unwritten.isEmpty()) {
        // Standard error (a service's journal) keeps them exactly, one a line,
        // so they can be put back into a record file.
        QTextStream errors(stderr);
        errors << QString::number(unwritten.size()) << u" rekord nem volt kiírható a program bezárásakor:"_s
               << Qt::endl;
        for (const QString& line : unwritten)
            errors << QString(line).remove(u'\r').remove(u'\n') << Qt::endl;
        QString lines;
        for (const QString& line : unwritten)
            lines += u';' + TrimRightBlanks(QString(line).remove(u'\r').remove(u'\n').replace(u';', u','));
        Uzenet(QString::number(unwritten.size()) + u" rekord nem volt kiírható a program bezárásakor:"_s +
                   lines,
               u'H', u"R"_s);
    }
    return unwritten.isEmpty();
}

#include "collector/core/record_writer.h"

#include "common/core/cp1250.h"

#include <QDir>

#include <limits>

using namespace Qt::StringLiterals;

QString datedFileLetters(int index)
{
    QString letters;
    for (; index >= 26; index -= 26)
        letters += u'Z';
    return letters + QChar(u'A' + index);
}

RecordWriter::RecordWriter(const QString& folder, Options options)
    : m_folder(QDir(folder).absolutePath()), m_durable(options.durable),
      m_data{WorkingFile(m_folder + u"/KVdata.txt"_s, options.durable), u"D"_s, {}, {}, 0, false},
      m_errors{WorkingFile(m_folder + u"/KVerrs.txt"_s, options.durable), u"E"_s, {}, {}, 0, false}
{
}

RecordWriter::~RecordWriter() = default;

Result<> RecordWriter::open()
{
    const Result<> data = m_data.file.open();
    const Result<> errors = m_errors.file.open();
    return data ? errors : data;
}

QString RecordWriter::datedName(const Target& target, const QString& key, int index) const
{
    return m_folder + u'/' + target.prefix + key + datedFileLetters(index) + u".txt"_s;
}

namespace {

// The good-record file holds one day of records, so it is read whole; of the
// error log, which bad records may fill from run to run, only its end.
constexpr qint64 kDataFileReadLimit = std::numeric_limits<qint64>::max();
constexpr qint64 kErrorLogReadLimit = 1 << 20;

// Where the text after the last line end begins (the text's size when it
// ends with a line end).
qsizetype tailStart(const QByteArray& bytes, const QStringList& lineEnds)
{
    qsizetype start = 0;
    for (const QString& lineEnd : lineEnds) {
        const QByteArray end = cp1250::encode(lineEnd);
        const qsizetype found = end.isEmpty() ? -1 : bytes.lastIndexOf(end);
        if (found >= 0)
            start = std::max(start, found + end.size());
    }
    return start;
}

} // namespace

Result<> RecordWriter::readLeftover(Target& target, int kind, const Leftovers& leftovers)
{
    const auto end =
        readFileEnd(target.file.path(), kind == DataPacket ? kDataFileReadLimit : kErrorLogReadLimit);
    if (!end)
        return std::unexpected(end.error());
    const qsizetype complete = tailStart(end->bytes, leftovers.lineEnds);
    if (complete < end->bytes.size()) {
        target.tornTail = end->bytes.mid(complete);
        target.tailStart = end->size - target.tornTail->size();
    }
    // Lines end in CR LF, or in LF CR where the PBX's own line end was kept.
    QStringList lines;
    const QString text = cp1250::decode(QByteArrayView(end->bytes).first(complete));
    for (QStringView line : QStringView(text).split(u'\n')) {
        while (line.startsWith(u'\r'))
            line = line.mid(1);
        while (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line.toString());
    }
    // A part line at the front of what was read is no record.
    if (end->bytes.size() < end->size && !lines.isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty() && leftovers.keyOf)
        target.key = leftovers.keyOf(kind, lines, end->lastWritten.date());
    return {};
}

Result<> RecordWriter::takeUpLeftovers(const Leftovers& leftovers)
{
    const Result<> data = readLeftover(m_data, DataPacket, leftovers);
    const Result<> errors = readLeftover(m_errors, Discarded, leftovers);
    if (!data)
        return data;
    if (!errors)
        return errors;
    return settleTornTails();
}

// The error log's own torn line gets its line end; the good-record file's
// torn text is appended to the error log as a line of its own and only then
// cut off, so a crash in between leaves it twice rather than nowhere.
Result<> RecordWriter::settleTornTails()
{
    if (m_errors.tornTail) {
        if (const Result<> opened = m_errors.file.open(); !opened)
            return opened;
        if (const Result<> ended = m_errors.file.append("\r\n"); !ended)
            return ended;
        m_errors.tornTail.reset();
    }
    if (m_data.tornTail) {
        if (!m_data.tailCopied) {
            if (const Result<> opened = m_errors.file.open(); !opened)
                return opened;
            if (const Result<> moved = m_errors.file.append(*m_data.tornTail + "\r\n"); !moved)
                return moved;
            m_data.tailCopied = true;
        }
        if (const Result<> opened = m_data.file.open(); !opened)
            return opened;
        if (const Result<> cut = m_data.file.truncate(m_data.tailStart); !cut)
            return cut;
        m_data.tornTail.reset();
        m_data.tailCopied = false;
    }
    return {};
}

Result<> RecordWriter::RotateFile(int kind, const QString& key)
{
    Target& target = targetOf(kind);
    target.file.close();
    const auto moved =
        moveToFreeName(target.file.path(), [&](int index) { return datedName(target, key, index); });
    if (!moved)
        return std::unexpected(moved.error());
    // From here on the records are in the dated file only; the working file
    // starts afresh with no key.
    target.key.clear();
    // Without durability nothing else waits for the disk either.
    if (m_durable) {
        if (const Result<> synced = syncFolderStep(m_folder); !synced)
            return synced;
    }
    return target.file.open();
}

namespace {

// Up to this many bytes of gathered records go in one write.
constexpr qsizetype kGatheredWrite = 64 * 1024;

} // namespace

// Writes the records at the front of the queue that go to one file without
// a change of date key between them: all in one write when gathering, else
// the first one alone. They leave the queue only once they are written.
Result<> RecordWriter::writeRun()
{
    if (const Result<> settled = settleTornTails(); !settled)
        return settled;
    const Waiting& first = m_waiting.front();
    Target& target = *first.target;
    if (const Result<> opened = target.file.open(); !opened)
        return opened;
    if (first.keyed && !target.key.isEmpty() && target.key != first.key) {
        if (const Result<> rotated = RotateFile(&target == &m_data ? DataPacket : Discarded, target.key);
            !rotated)
            return rotated;
    }
    // The key names what the working file holds, so it changes only once the
    // records are there: a dated file is never made of an empty working file.
    QString key = target.key;
    qsizetype count = 0;
    m_run.clear();
    for (const Waiting& record : m_waiting) {
        const bool keyChanges = record.keyed && !key.isEmpty() && key != record.key;
        if (count > 0 && (!m_gathering || m_durable || record.target != &target || keyChanges ||
                          m_run.size() + record.bytes.size() > kGatheredWrite))
            break;
        m_run += record.bytes;
        if (record.keyed)
            key = record.key;
        ++count;
    }
    if (const Result<> written = target.file.append(m_run); !written)
        return written;
    target.key = key;
    for (; count > 0; --count) {
        Waiting& record = m_waiting.front();
        m_waitingBytes -= record.bytes.size();
        if (record.shown)
            m_shown.push_back({std::move(record.display), std::move(record.bytes), record.makeDisplay});
        m_waiting.pop_front();
    }
    return {};
}

Result<> RecordWriter::flush()
{
    while (!m_waiting.empty()) {
        if (const Result<> written = writeRun(); !written)
            return written;
    }
    m_waitingBytes = 0;
    return {};
}

void RecordWriter::setGathering(bool on)
{
    m_gathering = on;
}

Result<> RecordWriter::file(Record record)
{
    Target& target = record.bad ? m_errors : targetOf(record.kind);
    const bool keyed = !record.bad;
    m_waitingBytes += record.bytes.size();
    m_waiting.push_back({&target, keyed, keyed ? std::move(record.key) : QString(), std::move(record.bytes),
                         keyed, std::move(record.display), record.makeDisplay});
    if (m_gathering && !m_durable && m_waitingBytes < kGatheredWrite)
        return {};
    return flush();
}

Result<> RecordWriter::file(int kind, bool bad, const QString& text, const QString& key,
                            const QString& display)
{
    return file(Record{kind, bad, cp1250::encode(text), key, display, nullptr});
}

QStringList RecordWriter::close()
{
    (void)flush();
    // A working file whose torn text is still in it stays as it is, for the
    // next start to settle; it is never closed into a dated file with it.
    const bool settled = settleTornTails().has_value();
    for (Target* target : {&m_data, &m_errors}) {
        if (!target->key.isEmpty() && settled)
            (void)RotateFile(target == &m_data ? DataPacket : Discarded, target->key);
        target->file.close();
    }
    QStringList unwritten;
    for (const Waiting& record : m_waiting)
        unwritten.append(cp1250::decode(record.bytes));
    m_waiting.clear();
    m_waitingBytes = 0;
    return unwritten;
}

void RecordWriter::abandon()
{
    m_data.file.abandon();
    m_errors.file.abandon();
    m_waiting.clear();
    m_waitingBytes = 0;
}

QStringList RecordWriter::takeShown(qsizetype kept)
{
    QStringList texts;
    const size_t from = kept < 0 ? 0 : m_shown.size() - std::min(m_shown.size(), size_t(kept));
    for (size_t i = from; i < m_shown.size(); ++i) {
        Shown& shown = m_shown[i];
        texts.append(shown.makeDisplay ? shown.makeDisplay(shown.bytes) : std::move(shown.display));
    }
    m_shown.clear();
    return texts;
}

// Received PBX text through the collector as the serial line delivers it:
// the line splitter, ProcessReceived, the parser of every PBX type (with a
// configured layout of any column values and separators) and the record
// files, in a folder of its own for each input.

#include "collector/core/collector.h"
#include "collector/core/line_splitter.h"
#include "common/core/cp1250.h"
#include "fuzz_support.h"

#include <QTemporaryDir>

#include <array>

namespace {

class NoView : public CollectorView {
public:
    void ShowLineError(const QString&) override {}
    void ShowRecord(const QString&) override {}
};

constexpr std::array<int, 5> kLayoutTypes = {0, 1, 2, 999, 3};

PbxType pbxTypeOf(FuzzInput& in)
{
    return {in.byte() % 3, kLayoutTypes[in.byte() % kLayoutTypes.size()], in.byte() % 4};
}

// Columns anywhere (also far outside the line and in the wrong order).
ColumnRange rangeOf(FuzzInput& in)
{
    const uint8_t how = in.byte();
    if (how & 1)
        return {in.integer(), in.integer()};
    return {in.byte() % 70, in.byte() % 70};
}

CallRecordLayout layoutOf(FuzzInput& in)
{
    CallRecordLayout l;
    if (in.byte() & 1)
        return l; // the defaults
    for (ColumnRange* range : {&l.date, &l.time, &l.extension, &l.trunk, &l.number, &l.duration, &l.code,
                               &l.account, &l.direction})
        *range = rangeOf(in);
    for (QString* text : {&l.dateSeparator, &l.timeSeparator, &l.amMarker, &l.pmMarker, &l.minuteSeparator,
                          &l.secondSeparator, &l.accountMark, &l.incomingMarks, &l.outgoingValue})
        *text = in.text(3);
    const uint8_t flags = in.byte();
    l.clock24 = flags & 1;
    l.accountCodes = flags & 2;
    l.accountInExtension = flags & 4;
    l.directionFromNumber = flags & 8;
    l.dateOrder = int(in.byte() % 9) - 1;
    l.lineEndChoice = int(in.byte() % 4) - 1;
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceMessages(), true);
    (void)silenced;
    FuzzInput in(data, size);
    QTemporaryDir folder;
    NoView view;
    CallRecordCollector collector(folder.path(), view, RecordWriter::Options{false});
    collector.setPbxType(pbxTypeOf(in));
    collector.parser().setLayout(layoutOf(in));
    collector.open();

    LineSplitter splitter;
    splitter.setStopString(collector.parser().lineEnd());
    QObject::connect(&splitter, &LineSplitter::packet, &splitter, [&](const QString& text) {
        collector.ProcessReceived(CallRecordCollector::DataPacket, text);
        collector.processPendingLines();
    });
    QObject::connect(&splitter, &LineSplitter::discard, &splitter, [&](const QString& text) {
        collector.ProcessReceived(CallRecordCollector::Discarded, text);
        collector.processPendingLines();
    });
    // The text in chunks of the sizes the next bytes give, as a port delivers it.
    const QByteArray text = in.rest();
    for (qsizetype at = 0, chunk = 1; at < text.size(); at += chunk) {
        chunk = 1 + (uint8_t(text[at]) % 97);
        splitter.feed(cp1250::decode(QByteArrayView(text).sliced(at, std::min(chunk, text.size() - at))));
    }
    const QString gathered = splitter.takeGathered();
    if (!gathered.isEmpty())
        collector.ProcessReceived(CallRecordCollector::DataPacket, gathered);
    collector.close();
    return 0;
}

// Kalvix's records per second beside the floor of the same work, measured
// in the same run: received text, cut in packets as a read of the port or
// the connection gives it, through the program's line splitter, parser and
// record writer into the record files; and a plain loop that checks the
// same fixed columns and writes the same 80-column records, once with one
// write() per record and once gathered into 64 KiB writes (with a sync per
// record for the durable mode). Run from a folder on the real disk:
//   build/bench/bench_collector [folder] [rounds] [only]
// ("only": run the cases whose name holds it: "type 2", "999", "sync").
// Each case runs the given number of rounds (3 by default); the medians of
// the rates by wall time and by processor time and their ratios are printed.

#include "measure.h"
#include "collector/core/collector_program.h"
#include "common/core/cp1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

// The window's way of showing records: it keeps the last eight lines.
class WindowLikeView : public CollectorView {
public:
    void ShowLineError(const QString&) override { ++defects; }
    void ShowRecord(const QString& text) override { last = text; }
    qsizetype recordsKept() const override { return 8; }
    int defects = 0;
    QString last;
};

// Calls of many days, a new day every 500 lines, so that dated files are
// closed along the way as in real use.
QByteArray callText(int count, bool configured)
{
    QByteArray text;
    text.reserve(qsizetype(count) * 58);
    for (int i = 0; i < count; ++i) {
        const int day = 1 + (i / 500) % 28;
        const int month = 1 + (i / (500 * 28)) % 12;
        const QString date = QString::asprintf("%02d/%02d/25", day, month);
        const QString time = configured ? QString::asprintf("%02d:%02dpm", 1 + i % 12, i % 60)
                                        : QString::asprintf("%2d:%02dPM", 1 + i % 12, i % 60);
        text += (date + u' ' + time + u' ' + QString::number(200 + i % 50).leftJustified(4) + u" 01 " +
                 QString(u"06301"_s + QString::number(100000 + i)).leftJustified(20) + u" 00:02'25\r\n"_s)
                    .toLatin1();
    }
    return text;
}

struct Rate {
    double wall = 0;
    double cpu = 0;
};

template <typename Work> Rate linesPerSecond(int lines, Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    work();
    return {lines / (double(timer.nsecsElapsed()) / 1e9), lines / (cpuSeconds() - cpuBefore)};
}

// What one read gives: 16 KiB at most, as a busy connection delivers it.
constexpr qsizetype kPacket = 16 * 1024;

Rate collector(const QString& root, const QString& pbxType, bool durable, const QByteArray& text, int lines)
{
    QTemporaryDir folder(root + u"/bench-XXXXXX"_s);
    QFile ini(folder.path() + u"/Kalvix.ini"_s);
    ini.open(QIODevice::WriteOnly);
    ini.write("[OTHER]\r\nKIND=" + pbxType.toLatin1() + "\r\nRUN=0\r\nMSG1=0\r\n[SP2]\r\nPort=none\r\n");
    ini.close();
    WindowLikeView view;
    CollectorProgram program(folder.path(), view,
                             CollectorProgram::Options{CollectorProgram::Reception::None, 5, {durable}});
    if (!program.FormCreate())
        qFatal("the collector did not start");
    const Rate rate = linesPerSecond(lines, [&] {
        // As a reception source hands on what it read.
        for (qsizetype at = 0; at < text.size(); at += kPacket)
            program.feedReceived(text.mid(at, kPacket));
        program.FormDestroy();
    });
    if (view.defects != 0 || view.last.isEmpty())
        qFatal("the collector reported %d defects", view.defects);
    return rate;
}

// ---- The floor: the same fixed columns checked, the same records written ----

bool digits(const char* p, std::initializer_list<int> at)
{
    return std::all_of(at.begin(), at.end(), [&](int i) { return p[i] >= '0' && p[i] <= '9'; });
}

// The 80-column record (and CR LF) of a line of the exchange's fixed
// columns; false for a line the floor does not take.
bool record(const char* l, qsizetype length, char* r)
{
    if (length < 56 || !digits(l, {0, 1, 3, 4, 6, 7}) || l[2] != '/' || l[5] != '/')
        return false;
    std::memset(r, ' ', 80);
    const char date[8] = {l[3], l[4], '/', l[0], l[1], '/', l[6], l[7]};
    std::memcpy(r, date, 8);
    std::memcpy(r + 10, l + 9, 7);
    int e = 17, n = 0;
    while (e < 21 && l[e] == ' ')
        ++e;
    for (int end = 21; end > e && l[end - 1] == ' '; --end)
        n = end - e;
    std::memcpy(r + 18, l + e, size_t(n));
    std::memcpy(r + 23, l + 22, 2);
    std::memcpy(r + 26, l + 25, 20);
    std::memcpy(r + 64, l + 46, 8);
    r[72] = '"';
    std::memcpy(r + 74, "....", 4);
    r[80] = '\r';
    r[81] = '\n';
    return true;
}

enum class FloorWrites { PerRecord, Gathered, Synced };

Rate floor(const QString& root, const QByteArray& text, int lines, FloorWrites writes)
{
    QTemporaryDir folder(root + u"/bench-XXXXXX"_s);
    const int fd = ::open(QFile::encodeName(folder.path() + u"/KVdata.txt"_s).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    std::vector<char> gathered;
    gathered.reserve(64 * 1024);
    int written = 0;
    const Rate rate = linesPerSecond(lines, [&] {
        const char* p = text.constData();
        const char* end = p + text.size();
        char r[82];
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* next = lf ? lf + 1 : end;
            if (record(p, next - p, r)) {
                ++written;
                if (writes == FloorWrites::Gathered) {
                    if (gathered.size() + 82 > gathered.capacity()) {
                        (void)!::write(fd, gathered.data(), gathered.size());
                        gathered.clear();
                    }
                    gathered.insert(gathered.end(), r, r + 82);
                } else {
                    (void)!::write(fd, r, 82);
                    if (writes == FloorWrites::Synced)
                        ::fdatasync(fd);
                }
            }
            p = next;
        }
        (void)!::write(fd, gathered.data(), gathered.size());
        ::close(fd);
    });
    if (written != lines)
        qFatal("the floor took %d of %d lines", written, lines);
    return rate;
}

struct Medians {
    std::vector<double> wall, cpu;
    void add(const Rate& rate)
    {
        wall.push_back(rate.wall);
        cpu.push_back(rate.cpu);
    }
    QString text() const
    {
        return QString::number(qRound64(median(wall))).rightJustified(10) + u" (cpu "_s +
               QString::number(qRound64(median(cpu))).rightJustified(10) + u')';
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const struct {
        const char* name;
        QString type;
        bool durable;
        int lines;
    } runs[] = {{"type 2  ", u"1-002-01"_s, false, 1000000},
                {"type 999", u"1-999-01"_s, false, 300000},
                {"type 2  ", u"1-002-01"_s, true, 2000}};
    out << "medians of " << rounds << " rounds, lines per second by wall time (and by processor time)"
        << Qt::endl;
    for (const auto& run : runs) {
        const QString name = QString::fromLatin1(run.name) + (run.durable ? u" sync"_s : u" no sync"_s);
        if (!name.contains(only))
            continue;
        const bool configured = run.type.endsWith(u"999-01"_s);
        const QByteArray text = callText(run.lines, configured);
        // The floor reads the exchange's fixed columns.
        const QByteArray fixedColumns = configured ? callText(run.lines, false) : text;
        Medians kalvix, perRecord, gathered;
        for (int round = 0; round < rounds; ++round) {
            kalvix.add(collector(root, run.type, run.durable, text, run.lines));
            if (run.durable) {
                perRecord.add(floor(root, fixedColumns, run.lines, FloorWrites::Synced));
            } else {
                perRecord.add(floor(root, fixedColumns, run.lines, FloorWrites::PerRecord));
                gathered.add(floor(root, fixedColumns, run.lines, FloorWrites::Gathered));
            }
        }
        out << run.name << (run.durable ? "  sync per record  " : "  no sync          ") << run.lines
            << " lines" << Qt::endl;
        out << "  kalvix                  " << kalvix.text() << Qt::endl;
        out << (run.durable ? "  floor, fdatasync each   " : "  floor, write per record ") << perRecord.text()
            << "  ratio " << QString::number(median(kalvix.wall) / median(perRecord.wall), 'f', 2)
            << Qt::endl;
        if (!run.durable)
            out << "  floor, 64 KiB writes    " << gathered.text() << "  ratio "
                << QString::number(median(kalvix.wall) / median(gathered.wall), 'f', 2) << Qt::endl;
    }
    return 0;
}

// Report speed: a detailed call list of ROWS rows (default 10,000) laid out
// on pages and written as PDF and as XLSX, with the shipped definition of
// the detailed list by user. Prints the time of each step.
//   bench_reports [ROWS] [folder for the files]
// Runs without a display (offscreen platform). Build it in a Release tree.

#include "lists/core/report_document.h"
#include "lists/core/report_export.h"
#include "lists/core/report_lookup.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// 50 users, their calls in the order of the list's query.
ReportTable detailedCalls(int rows)
{
    ReportTable table;
    table.columns = {u"azon1"_s, u"nev"_s,        u"kezdnap"_s, u"kezdido"_s,
                     u"hossz"_s, u"hivottszam"_s, u"ossz"_s};
    table.rows.reserve(rows);
    const int people = 50;
    for (int i = 0; i < rows; ++i) {
        const int person = i * people / rows;
        table.rows.append({u"K%1"_s.arg(person, 4, 10, QChar(u'0')), u"Árvíztűrő Tükörfúró %1"_s.arg(person),
                           u"2024.03.%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                           u"%1:%2:00"_s.arg(8 + i % 10, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')),
                           u"00:%1:15"_s.arg(i % 60, 2, 10, QChar(u'0')), u"0630%1"_s.arg(1000000 + i * 7),
                           double((i * 37) % 5000) / 4});
    }
    return table;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall-clock time of a step (returned) and its processor time, which a busy
// machine disturbs less.
template <typename Step> double timed(const char* what, Step step)
{
    QElapsedTimer timer;
    const double processor = processorSeconds();
    timer.start();
    step();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-32s %8.3f s (processor %.3f s)\n", what, seconds, processorSeconds() - processor);
    return seconds;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "bench_reports: %s\n", qPrintable(text));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    const auto definition = loadReportDefinition(u"Forg1"_s, {defaultReportFolder()});
    if (!definition)
        fail(definition.error());
    const ReportTable data = detailedCalls(rows);
    const ReportVariables variables{{u"Listacim"_s, u"Hívás és költség részletező"_s},
                                    {u"Datum"_s, u"2024.03.01 - 2024.03.31"_s}};
    std::printf("%d rows\n", rows);

    std::optional<ReportDocument> document;
    const double layout = timed("layout on pages", [&] {
        auto made = ReportDocument::create(*definition, data, variables);
        if (!made)
            fail(made.error());
        document = std::move(*made);
    });
    std::printf("%-32s %8d\n", "pages", document->pageCount());
    const QString pdf = folder + u"/lista.pdf"_s;
    const double painting = timed("PDF written", [&] {
        if (auto written = exportReport(*document, pdf); !written)
            fail(written.error());
    });
    std::printf("%-32s %8.3f s (%lld bytes)\n", "PDF from the rows", layout + painting,
                QFileInfo(pdf).size());
    const QString xlsx = folder + u"/lista.xlsx"_s;
    timed("XLSX from the rows", [&] {
        if (auto written = exportReport(*definition, data, variables, xlsx); !written)
            fail(written.error());
    });
    std::printf("%-32s %8lld bytes\n", "XLSX", QFileInfo(xlsx).size());
    return 0;
}

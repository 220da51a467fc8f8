// Report speed: a detailed call list of ROWS rows (default 10,000) laid out
// on pages and written as PDF and as XLSX, with the shipped definition of
// the detailed list by user; then the summary by user of CALLS calls
// (default 1,000,000) in an embedded database, its query for one month and
// for every day, laid out and written as PDF. Prints the time of each step.
//   bench_reports [ROWS] [folder for the files] [CALLS]
// Runs without a display (offscreen platform). Build it in a Release tree.

#include "measure.h"
#include "app/core/schema.h"
#include "app/core/sql_dialect.h"
#include "lists/core/call_lists.h"
#include "lists/core/report_document.h"
#include "lists/core/report_export.h"
#include "lists/core/report_lookup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>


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

// Wall-clock time of a step (returned) and its processor time, which a busy
// machine disturbs less.
template <typename Step> double timed(const char* what, Step step)
{
    QElapsedTimer timer;
    const double processor = cpuSeconds();
    timer.start();
    step();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-32s %8.3f s (processor %.3f s)\n", what, seconds, cpuSeconds() - processor);
    return seconds;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "bench_reports: %s\n", qPrintable(text));
    std::exit(1);
}

constexpr int kUsers = 200;

// An embedded database with the program's tables and `calls` calls of 2024
// by 200 users (one in twenty unpriced, one in fifty of zero duration, one
// in ten to a company number), written in one transaction day after day, as
// the imports write them.
QSqlDatabase callDatabase(const QString& file, int calls)
{
    QFile::remove(file);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench"_s);
    db.setDatabaseName(file);
    if (!db.open())
        fail(db.lastError().text());
    const SqlDialect& dialect = SqlDialect::of(DatabaseType::DBase);
    if (const Result<> made = ensureSchema(db, dialect, SchemaPart::Data); !made)
        fail(made.error());
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(u"insert into Account (azon, nev, tipus) values (?, ?, ?)"_s);
    for (int u = 0; u < kUsers; ++u) {
        insert.addBindValue(u"K%1"_s.arg(u, 4, 10, QChar(u'0')));
        insert.addBindValue(u"Árvíztűrő Tükörfúró %1"_s.arg(u));
        insert.addBindValue(u % 3 ? u"1"_s : u"2"_s);
        insert.exec();
    }
    insert.prepare(u"insert into Ceges (telszam, megnev) values (?, 'Partner')"_s);
    for (int c = 0; c < 50; ++c) {
        insert.addBindValue(u"0612%1"_s.arg(100000 + c));
        insert.exec();
    }
    insert.prepare(
        u"insert into Forg (ID, kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, "
        "belso, eszk1, nev1, eszk2, nev2, osszeg, dijalap, importfajl) "
        "values (?, ?, ?, ?, 0, '', 'O', ?, ?, 0, ?, '', ?, '', ?, 0, 'D1.txt')"_s);
    QRandomGenerator random(14);
    for (int i = 0; i < calls; ++i) {
        const int user = int(random.bounded(kUsers));
        const QDate day = QDate(2024, 1, 1).addDays(qint64(i) * 366 / calls);
        insert.addBindValue(u"C%1"_s.arg(i, 8, 10, QChar(u'0')));
        insert.addBindValue(day.toString(u"yyyy.MM.dd"_s));
        insert.addBindValue(
            u"%1:%2:00"_s.arg(7 + i % 12, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')));
        insert.addBindValue(i % 50 == 0 ? u"00:00:00"_s : u"00:%1:15"_s.arg(i % 60, 2, 10, QChar(u'0')));
        insert.addBindValue(i % 10 == 0 ? u"0612%1"_s.arg(100000 + i % 50)
                                        : u"0630%1"_s.arg(1000000 + i % 900000));
        insert.addBindValue(u"K%1"_s.arg(user, 4, 10, QChar(u'0')));
        insert.addBindValue(QString::number(100 + user));
        insert.addBindValue(i % 2 ? u"01"_s : u"02"_s);
        insert.addBindValue(i % 20 == 0 ? -999999.0 : double((i * 37) % 5000) / 4);
        if (!insert.exec())
            fail(insert.lastError().text());
    }
    if (!db.commit())
        fail(db.lastError().text());
    return db;
}

// The summary by user of a period: the query read into rows, then laid out
// and written as PDF.
void summary(QSqlDatabase db, const CallListPeriod& period, const QString& what, const QString& pdf)
{
    CallListSelection selection;
    selection.type = CallListType::Osszegzo;
    selection.period = period;
    Result<ReportTable> rows;
    const double query = timed(qPrintable(u"summary query, "_s + what), [&] {
        rows = readCallList(QSqlQuery(db), selection, SqlDialect::of(DatabaseType::DBase));
        if (!rows)
            fail(rows.error());
    });
    const auto definition = loadReportDefinition(u"Forg2"_s, {defaultReportFolder()});
    if (!definition)
        fail(definition.error());
    const double render = timed("  laid out, PDF written", [&] {
        const ReportVariables variables{{u"Listacim"_s, callListTitle(selection.type)},
                                        {u"Datum"_s, period.text()}};
        if (auto written = exportReport(*definition, *rows, variables, pdf); !written)
            fail(written.error());
    });
    std::printf("%-32s %8.3f s (%d rows)\n", "  summary in all", query + render, rows->rowCount());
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

    const int calls = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1000000;
    std::printf("\n%d calls\n", calls);
    QSqlDatabase db;
    timed("calls written", [&] { db = callDatabase(folder + u"/Teloran.db"_s, calls); });
    summary(db, CallListPeriod::of(QDate(2024, 3, 1), QDate(2024, 3, 31)), u"one month"_s,
            folder + u"/osszesito-honap.pdf"_s);
    summary(db, CallListPeriod::all(), u"every day"_s, folder + u"/osszesito.pdf"_s);
    return 0;
}

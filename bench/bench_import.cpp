// Import speed beside its floor, measured in the same run.
//
//   bench_import sqlite|postgresql LINES [bulk|naive|discovery] [ROUNDS]
//
// bulk (the default): a generated file of collector record lines is read
// into the call table by the import, one transaction per file, and the same
// rows are stored by the floor: plain code on the database's own interface
// (SQLite: prepared 60-row inserts; PostgreSQL: COPY), into the same table
// with the indexes the schema gives it, in one transaction. Each round runs
// the floor and then the import on an emptied table; the medians of the
// rates (by wall time and by this process's processor time) and their
// ratio are printed. On PostgreSQL the server's processor time is not seen.
// naive: one autocommitted insert per line, the import's own parsing.
// discovery: LINES files already recorded in Importok and one waiting; the
// import's search beside a plain directory read and one select.
// PostgreSQL needs TELORAN_TEST_PG (scripts/with-postgres starts a server).

#include "bench_installation.h"
#include "measure.h"
#include "app/core/data_module.h"
#include "app/core/installer.h"
#include "app/core/schema.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "import/core/import_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

// Writes `lines` generated record lines in Latin-1, 82 bytes each with CR LF: the date at columns
// 0–7, hour and minutes at 10–14 followed by DU, the extension left-justified at 18–21, "01" at
// 23–24, the called number padded to 36 at 26–61, the length "00:MM'SS" at 64–71 and "...." at
// 74–77. FloorRow::cut reads exactly these columns.
void writeCallFile(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (qint64 i = 0; i < lines; ++i) {
        const int day = 1 + int(i / 40000) % 28;
        const QString line = QString::asprintf(
            "05/%02d/25  %02lld:%02lldDU %-4lld 01 %-36s  00:%02lld'%02lld\" ....  \r\n", day, 1 + i % 11,
            i % 60, 200 + i % 80, qPrintable(u"0630"_s + QString::number(1000000 + i % 900000)), i % 60,
            (i * 7) % 60);
        file.write(line.toLatin1());
    }
}

// Wall and processor seconds of one timed piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Runs the work once and returns the elapsed wall seconds and the difference of cpuSeconds() taken
// before and after it. Callers divide a line count by either value to get a rate.
template <typename Work> Timing timed(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    work();
    return {double(timer.nsecsElapsed()) / 1e9, cpuSeconds() - cpuBefore};
}

// ---- The floor's rows: the file's fixed columns, as the import stores them ----

// A field of a record line without the blanks around it (bytes from..to).
std::string_view field(const char* line, int from, int to)
{
    // Trims leading and then trailing blanks within [from, to). An all-blank field gives an empty
    // view that still points into the line. If bytes 18 to 21 hold "200 ", the view is "200".
    while (from < to && line[from] == ' ')
        ++from;
    while (to > from && line[to - 1] == ' ')
        --to;
    return std::string_view(line + from, size_t(to - from));
}

// One row of the floor, formed from a regular record line of the generated
// file (outgoing calls with DU times); the texts point into the line or
// into the row's own bytes.
struct FloorRow {
    // These are fixed-length texts without a terminating zero, so every consumer passes their
    // lengths (10, 8, 8, 18) explicitly.
    char kezdnap[10];
    char kezdido[8];
    char hossz[8];
    char id[18];
    // These views point into the mapped file, so a row is usable only while its MappedLines object
    // is alive.
    std::string_view hivoszam, hivottszam, azon1, eszk2;

    // Forms the row from a line laid out as writeCallFile writes it, and key becomes the 18-digit
    // ID. No column is checked, so the line must be at least 78 bytes long.
    void cut(const char* l, qint64 key)
    {
        // Month and day are put into year-first order: "05/01/25" becomes "2025.05.01".
        const char date[10] = {'2', '0', l[6], l[7], '.', l[0], l[1], '.', l[3], l[4]};
        std::memcpy(kezdnap, date, 10);
        // Hours 1 to 11 are taken as afternoon and raised by 12, so "01:00DU" gives "13:00:00";
        // hours 00 and 12 stay as they are. The line has no seconds, so 00 is written.
        int hour = (l[10] - '0') * 10 + (l[11] - '0');
        if (hour > 0 && hour < 12)
            hour += 12;
        const char time[8] = {char('0' + hour / 10), char('0' + hour % 10), ':', l[13], l[14], ':', '0', '0'};
        std::memcpy(kezdido, time, 8);
        std::memcpy(hossz, l + 64, 8);
        hossz[5] = ':';
        // Writes the decimal digits of key from right to left with leading zeros, so key 42 gives
        // "000000000000000042". Any digits beyond the eighteenth are dropped.
        for (int i = 17; i >= 0; --i, key /= 10)
            id[i] = char('0' + key % 10);
        // Takes the extension, trunk, called number and dots field, each trimmed. The extension is
        // also stored as eszk1 when the rows are written.
        hivoszam = field(l, 18, 22);
        eszk2 = field(l, 23, 25);
        hivottszam = field(l, 26, 46);
        azon1 = field(l, 74, 78);
    }
};

// The generated file, mapped, line by line.
class MappedLines {
public:
    // Opens the file and maps it whole for reading. The QFile stays a member because the mapping
    // belongs to it. A file that cannot be opened ends the program.
    explicit MappedLines(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        m_data = reinterpret_cast<const char*>(m_file.map(0, m_file.size()));
        m_end = m_data + m_file.size();
    }
    // The next line, or null at the end.
    const char* next()
    {
        // Returns the start of the current line and moves past its LF. The line is not
        // zero-terminated and keeps its CR. A last line without an LF runs to the end of the file.
        if (m_data >= m_end)
            return nullptr;
        const char* line = m_data;
        const void* lf = std::memchr(m_data, '\n', size_t(m_end - m_data));
        m_data = lf ? static_cast<const char*>(lf) + 1 : m_end;
        return line;
    }

private:
    QFile m_file;
    const char* m_data = nullptr;
    const char* m_end = nullptr;
};

// Rows per multi-row insert; with 16 columns, each such statement binds 960 parameters.
constexpr int kFloorRows = 60;

// Builds one insert with `rows` tuples of 16 placeholders. Its column list fixes the binding order
// that sqliteFloor's run lambda follows, and it matches the COPY column list in postgresFloor.
QByteArray insertSql(int rows)
{
    QByteArray tuple = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    QByteArrayList tuples;
    for (int i = 0; i < rows; ++i)
        tuples.append(tuple);
    return "insert into Forg (kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, belso, ID, "
           "eszk1, nev1, eszk2, nev2, osszeg, importfajl) values " +
           tuples.join(", ");
}

// Ends the program with the name of the failed step; every database call of both floors is wrapped
// in it.
void check(bool ok, const char* what)
{
    if (!ok)
        qFatal("floor: %s failed", what);
}

// Prepared 60-row inserts (the rest one by one) in one transaction.
qint64 sqliteFloor(const QString& database, const QString& path)
{
    // Opens the installed database file directly through SQLite without the create flag, so the
    // file must already exist.
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK,
          "open");
    // statements[0] takes kFloorRows rows and statements[1] takes one row; the expression rows ==
    // 1 picks the slot.
    sqlite3_stmt* statements[2] = {};
    for (int rows : {kFloorRows, 1}) {
        const QByteArray sql = insertSql(rows);
        check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statements[rows == 1], nullptr) ==
                  SQLITE_OK,
              "prepare");
    }
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    MappedLines lines(path);
    FloorRow batch[kFloorRows];
    qint64 stored = 0;
    int n = 0;
    // Binds the first `count` rows of batch to s and steps the statement once. The counter i runs
    // across all rows, so row r takes parameters 16r+1 to 16r+16, in insertSql's column order.
    const auto run = [&](sqlite3_stmt* s, int count) {
        int i = 0;
        const auto text = [&](const char* p, size_t length) {
            // SQLITE_STATIC makes SQLite use the bytes in place, so row buffers and mapped lines
            // must stay unchanged until the step. This holds because batch is refilled only after
            // run returns.
            sqlite3_bind_text(s, ++i, p, int(length), SQLITE_STATIC);
        };
        const auto view = [&](std::string_view v) { text(v.data(), v.size()); };
        for (int r = 0; r < count; ++r) {
            const FloorRow& row = batch[r];
            text(row.kezdnap, 10);
            text(row.kezdido, 8);
            text(row.hossz, 8);
            // cseng and belso are bound as 0, irany as "O", nev1 and nev2 as two blanks, osszeg as
            // -999999, and importfajl as the name that bulk() gives the generated file.
            sqlite3_bind_int64(s, ++i, 0);
            view(row.hivoszam);
            text("O", 1);
            view(row.hivottszam);
            view(row.azon1);
            sqlite3_bind_int(s, ++i, 0);
            text(row.id, 18);
            view(row.hivoszam);
            text("  ", 2);
            view(row.eszk2);
            text("  ", 2);
            sqlite3_bind_double(s, ++i, -999999);
            text("D052325A.txt", 12);
        }
        // Any result other than SQLITE_DONE ends the program. The reset readies the statement for
        // the next batch's bindings.
        check(sqlite3_step(s) == SQLITE_DONE, "insert");
        sqlite3_reset(s);
    };
    while (const char* line = lines.next()) {
        // stored counts the lines and also serves as the ID key, so IDs run from 1 to N in file
        // order.
        batch[n++].cut(line, ++stored);
        if (n == kFloorRows) {
            run(statements[0], kFloorRows);
            n = 0;
        }
    }
    // When the line count is not divisible by 60, the leftover rows go one at a time through the
    // single-row statement, each copied into batch[0] first. For example, 1000000 lines give 16666
    // full batches and 40 single inserts.
    for (int r = 0; r < n; ++r) {
        batch[0] = batch[r];
        run(statements[1], 1);
    }
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    sqlite3_close(db);
    return stored;
}

// COPY of the same rows in text form, in one transaction.
qint64 postgresFloor(const QString& path)
{
    // TELORAN_TEST_PG is passed to libpq as its connection string.
    PGconn* db = PQconnectdb(qEnvironmentVariable("TELORAN_TEST_PG").toUtf8().constData());
    check(PQstatus(db) == CONNECTION_OK, "connect");
    const auto exec = [&](const char* sql, ExecStatusType expected) {
        PGresult* result = PQexec(db, sql);
        check(PQresultStatus(result) == expected, sql);
        PQclear(result);
    };
    exec("begin", PGRES_COMMAND_OK);
    // After PGRES_COPY_IN, the connection takes only copy data until PQputCopyEnd.
    exec("copy Forg (kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, belso, ID, eszk1, "
         "nev1, eszk2, nev2, osszeg, importfajl) from stdin",
         PGRES_COPY_IN);
    MappedLines lines(path);
    std::string buffer;
    qint64 stored = 0;
    FloorRow row;
    const auto flush = [&] {
        check(PQputCopyData(db, buffer.data(), int(buffer.size())) == 1, "copy data");
        buffer.clear();
    };
    while (const char* line = lines.next()) {
        row.cut(line, ++stored);
        // Appends a field and its separator: a tab between columns and a newline after the last,
        // as COPY's text form expects. belso is written as f.
        const auto add = [&](std::string_view v, char after) {
            buffer.append(v);
            buffer.push_back(after);
        };
        add({row.kezdnap, 10}, '\t');
        add({row.kezdido, 8}, '\t');
        add({row.hossz, 8}, '\t');
        add("0", '\t');
        add(row.hivoszam, '\t');
        add("O", '\t');
        add(row.hivottszam, '\t');
        add(row.azon1, '\t');
        add("f", '\t');
        add({row.id, 18}, '\t');
        add(row.hivoszam, '\t');
        add("  ", '\t');
        add(row.eszk2, '\t');
        add("  ", '\t');
        add("-999999", '\t');
        add("D052325A.txt", '\n');
        // Data is handed to libpq in pieces of at least 64 KiB (1 << 16 bytes), so the buffer does
        // not grow with the file.
        if (buffer.size() >= 1 << 16)
            flush();
    }
    // The final flush sends whatever is left, which may be nothing.
    flush();
    check(PQputCopyEnd(db, nullptr) == 1, "copy end");
    // The first result after the end of the copy carries COPY's own status. The remaining results
    // are drained until null before the commit is sent.
    PGresult* result = PQgetResult(db);
    check(PQresultStatus(result) == PGRES_COMMAND_OK, "copy");
    PQclear(result);
    while ((result = PQgetResult(db)))
        PQclear(result);
    exec("commit", PGRES_COMMAND_OK);
    PQfinish(db);
    return stored;
}

// ---- The runs ----

struct Bench {
    QString backend;
    // Declared before folder and dm, so the temporary directory exists before the constructor
    // installs into it and is removed only after dm is destroyed.
    QTemporaryDir base{QDir::currentPath() + u"/bench-import-XXXXXX"_s};
    QString folder;
    std::optional<Tdm1> dm;

    // Installs into base, creates the Import folder that the import reads, and opens the data
    // module on the installation's ini. A failed installation ends the program.
    explicit Bench(const QString& name) : backend(name)
    {
        const auto ini = installTeloran(installOptions(backend, base.path()));
        if (!ini)
            qFatal("installation failed: %s", qPrintable(ini.error()));
        QDir(base.path()).mkpath(u"Import"_s);
        // folder ends in a slash because callers append file names to it directly.
        folder = base.path() + u"/Import/"_s;
        dm.emplace(IniFile(*ini), base.path() + u'/');
    }
    bool sqlite() const { return backend == u"sqlite"; }
    void exec(const QString& sql)
    {
        // A missing query object or a failed statement ends the program. one() also requires a
        // first row and returns its first column.
        auto query = dm->qrMuv();
        if (!query || !query->exec(sql))
            qFatal("%s failed", qPrintable(sql));
    }
    QString one(const QString& sql)
    {
        auto query = dm->qrMuv();
        if (!query || !query->exec(sql) || !query->next())
            qFatal("%s failed", qPrintable(sql));
        return query->value(0).toString();
    }
    // Back to an empty call table, so every round starts alike.
    void empty()
    {
        // Importok is cleared along with Forg, so the next round's import finds the same file not
        // yet read. On SQLite, vacuum also shrinks the database file after the deletes.
        exec(u"delete from Forg"_s);
        exec(u"delete from Importok"_s);
        if (sqlite())
            exec(u"vacuum"_s);
    }
    // What the rounds compare: the rows are the same on both sides.
    QString summary() { return one(u"select count(*) || ' ' || max(ID) || ' ' || sum(osszeg) from Forg"_s); }
};

// Runs the search (Feltolt) and then the reading (Beolvas in automatic mode) over the folder with
// mask D*.txt. Returns the rows stored according to the first outcome; a file that was not read
// ends the program with its error.
qint64 importFile(Tdm1& dm, const QString& folder)
{
    SilentObserver status;
    ImportSettings settings{folder, u"D*.txt"_s, u"2"_s, false, false};
    Importer importer(dm, settings, u"USR001"_s, status);
    importer.Feltolt();
    importer.Beolvas(ImportMode::Auto);
    const FileOutcome outcome = importer.outcomes().value(0);
    if (!outcome.read)
        qFatal("import failed: %s", qPrintable(outcome.error));
    return outcome.stored;
}

// Lists Forg's schema indexes as comma-joined columns, prefixing unique ones with "unique " and
// separating them with "; ", for the heading of the bulk output.
QString indexesOfForg()
{
    QStringList names;
    for (const IndexDefinition& index : tableDefinition(u"Forg"_s)->indexes)
        names.append((index.unique ? u"unique "_s : QString()) + index.columns.join(u','));
    return names.join(u"; "_s);
}

int bulk(Bench& bench, qint64 lines, int rounds)
{
    const QString file = bench.folder + u"D052325A.txt"_s;
    // The file is written and then flushed to disk by sync before any timing, so writeback of the
    // generated data does not fall into a round.
    writeCallFile(file, lines);
    ::sync();
    out << bench.backend << ", " << lines << " lines, indexes of Forg: " << indexesOfForg() << Qt::endl;
    const QString database = bench.dm->acAdatok()->databaseName();
    // memoryBefore and importPeak come from peakMemoryKiB() and are printed in MiB after division
    // by 1024.
    const long memoryBefore = peakMemoryKiB();
    std::vector<double> floorWall, floorCpu, importWall, importCpu, ratios;
    long importPeak = 0;
    for (int round = 1; round <= rounds; ++round) {
        // The import first: the floor maps the whole file, which would hide
        // the import's own memory.
        qint64 stored = 0;
        // stored is the import's own count of rows, checked against lines below.
        const Timing import = timed([&] { stored = importFile(*bench.dm, bench.folder); });
        // Taken after the first import only, before any floor has run in this process.
        if (round == 1)
            importPeak = peakMemoryKiB();
        // The import's summary is read before the table is emptied, and the floor's summary before
        // the second empty, so both describe a table filled by one side alone.
        const QString importSummary = bench.summary();
        bench.empty();
        qint64 floorRows = 0;
        const Timing floor =
            timed([&] { floorRows = bench.sqlite() ? sqliteFloor(database, file) : postgresFloor(file); });
        // A round counts only if both sides stored every line and produced the same row count,
        // largest ID and sum of osszeg.
        if (stored != lines || floorRows != lines || bench.summary() != importSummary)
            qFatal("the floor and the import stored different rows: %s / %s", qPrintable(importSummary),
                   qPrintable(bench.summary()));
        bench.empty();
        floorWall.push_back(lines / floor.wall);
        floorCpu.push_back(lines / floor.cpu);
        importWall.push_back(lines / import.wall);
        importCpu.push_back(lines / import.cpu);
        // Each round's ratio is also kept, because the median of the ratios can differ from the
        // ratio of the medians printed beside it.
        ratios.push_back(importWall.back() / floorWall.back());
        out << "round " << round << ": floor " << qRound64(floorWall.back()) << " lines/s (cpu "
            << qRound64(floorCpu.back()) << "), import " << qRound64(importWall.back()) << " lines/s (cpu "
            << qRound64(importCpu.back()) << "), ratio "
            << QString::number(importWall.back() / floorWall.back(), 'f', 2) << Qt::endl;
    }
    out << "median: floor " << qRound64(median(floorWall)) << " lines/s (by processor time "
        << qRound64(median(floorCpu)) << "), import " << qRound64(median(importWall))
        << " lines/s (by processor time " << qRound64(median(importCpu)) << "), ratio "
        << QString::number(median(importWall) / median(floorWall), 'f', 2)
        << " (median of the rounds' ratios " << QString::number(median(ratios), 'f', 2)
        << "); peak memory MiB after the import " << importPeak / 1024 << " (before it "
        << memoryBefore / 1024 << ")" << Qt::endl;
    return 0;
}

// One autocommitted insert per line, no transaction around the file.
int naive(Bench& bench, qint64 lines)
{
    // Writes a fresh file of `lines` lines. Unlike bulk, there are no rounds, and the rows stay in
    // Forg.
    const QString path = bench.folder + u"D052325A.txt"_s;
    writeCallFile(path, lines);
    ::sync();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QSqlQuery insert(*bench.dm->acAdatok());
    insert.prepare(
        u"insert into Forg (kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, belso, ID, "
        "eszk1, nev1, eszk2, nev2, osszeg, importfajl) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    qint64 n = 0;
    // The line source names the file D.txt and starts at line number 0; lineNumber is advanced
    // before each parse.
    LineSource source{path, u"D.txt"_s, 0};
    const Timing time = timed([&] {
        while (!file.atEnd()) {
            // readLine keeps the CR LF, which chopped(2) removes. The text is decoded as Latin-1,
            // like the generated file.
            const QString line = QString::fromLatin1(file.readLine()).chopped(2);
            source.lineNumber = ++n;
            const std::optional<ForgRow> row = parseCollectorLine(line, source).row;
            // The ID is the line number padded to 18 digits, as in the floor's key. The other 15
            // values come from the parsed row, with osszeg as a double.
            const QVariant values[] = {row->kezdnap,        row->kezdido,
                                       row->hossz,          row->cseng,
                                       row->hivoszam,       row->irany,
                                       row->hivottszam,     row->azon1,
                                       row->belso,          QString::number(n).rightJustified(18, u'0'),
                                       row->eszk1,          row->nev1,
                                       row->eszk2,          row->nev2,
                                       double(row->osszeg), row->importfajl};
            for (int i = 0; i < 16; ++i)
                insert.bindValue(i, values[i]);
            // Without an open transaction, each exec commits on its own, which is what this mode
            // measures.
            if (!insert.exec())
                qFatal("insert failed");
        }
    });
    out << bench.backend << " naive  lines " << n << "  lines/s " << qRound64(n / time.wall)
        << "  (by processor time " << qRound64(n / time.cpu) << ")" << Qt::endl;
    // The exit status is 1 when the loop saw a different number of lines than asked for.
    return n == lines ? 0 : 1;
}

// The floor of discovery: the folder read once, names matched against the
// mask, and the recorded names read with one select.
qsizetype discoveryFloor(Bench& bench)
{
    qsizetype matching = 0;
    // Counts regular entries whose names match D*.txt without regard to case. A folder that cannot
    // be opened counts as zero.
    if (DIR* dir = ::opendir(QFile::encodeName(bench.folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_type == DT_REG && ::fnmatch("D*.txt", entry->d_name, FNM_CASEFOLD) == 0)
                ++matching;
        }
        ::closedir(dir);
    }
    QStringList names;
    auto query = bench.dm->qrMuv();
    if (!query || !query->exec(u"select nev from Importok"_s))
        qFatal("select failed");
    while (query->next())
        names.append(query->value(0).toString());
    // The sum only combines both results; the caller ignores it.
    return matching + names.size();
}

int discovery(Bench& bench, qint64 files, int rounds)
{
    // Records `files` names in Importok in one transaction and creates files + 1 empty files in
    // the folder.
    auto db = bench.dm->acAdatok();
    db->transaction();
    QSqlQuery insert(*db);
    insert.prepare(u"insert into Importok (nev, usr, dat, ido, tip, ut) values (?, 'USR001', '2025.05.23', "
                   "'08:00:00', 'A', ?)"_s);
    for (qint64 i = 0; i <= files; ++i) {
        // Names are the counter padded to six digits, so i = 42 gives D000042A.txt; from 1000000
        // on, the names get longer.
        const QString name = u"D%1A.txt"_s.arg(i, 6, 10, QChar(u'0'));
        QFile(bench.folder + name).open(QIODevice::WriteOnly);
        // The last file is created but not recorded, so exactly one file is waiting.
        if (i == files)
            break; // the one waiting file
        insert.addBindValue(name);
        insert.addBindValue(bench.folder);
        if (!insert.exec())
            qFatal("insert failed");
    }
    db->commit();
    out << bench.backend << ", discovery with " << files << " files imported and one waiting" << Qt::endl;
    std::vector<double> floorTimes, searchTimes, searchCpu;
    SilentObserver status;
    ImportSettings settings{bench.folder, u"D*.txt"_s, u"2"_s, false, false};
    for (int round = 1; round <= rounds; ++round) {
        // Each round times the floor, then builds a fresh Importer outside the timing and times
        // only its search, which must find the single waiting file.
        const Timing floor = timed([&] { discoveryFloor(bench); });
        Importer importer(*bench.dm, settings, u"USR001"_s, status);
        const Timing search = timed([&] {
            if (importer.Feltolt().counts != 1)
                qFatal("discovery found no waiting file");
        });
        // Times are kept in milliseconds.
        floorTimes.push_back(floor.wall * 1000);
        searchTimes.push_back(search.wall * 1000);
        searchCpu.push_back(search.cpu * 1000);
        out << "round " << round << ": floor " << QString::number(floorTimes.back(), 'f', 1)
            << " ms, discovery " << QString::number(searchTimes.back(), 'f', 1) << " ms (cpu "
            << QString::number(searchCpu.back(), 'f', 1) << " ms)" << Qt::endl;
    }
    out << "median: floor " << QString::number(median(floorTimes), 'f', 1) << " ms, discovery "
        << QString::number(median(searchTimes), 'f', 1) << " ms (processor "
        << QString::number(median(searchCpu), 'f', 1) << " ms), ratio "
        << QString::number(median(searchTimes) / median(floorTimes), 'f', 2) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString backend = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"sqlite"_s;
    // A count that does not parse becomes 0. rounds is at least 1, and naive does not use it.
    const qint64 lines = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : QByteArray("bulk");
    const int rounds = argc > 4 ? std::max(1, QByteArray(argv[4]).toInt()) : 3;
    Bench bench(backend);
    if (mode == "naive")
        return naive(bench, lines);
    if (mode == "discovery")
        return discovery(bench, lines, rounds);
    // Any mode other than naive or discovery runs bulk.
    return bulk(bench, lines, rounds);
}

/*
 * Checks call lists end to end on each backend. A database is filled once per backend with
 * generated calls, and the database's own grouped sums are taken with SQL. readCallList,
 * ReportDocument and exportReport are then checked against those sums. filled() caches each
 * backend's database and data module in databases across the data-driven tests. FILLED fetches the
 * backend row and fails or skips when the database is not ready, and cleanupTestCase releases
 * everything. Page texts and the PDF, xlsx and CSV files are compared in the Hungarian money
 * format.
 */
#include "call_list_fixture.h"
#include "lists/core/call_lists.h"
#include "lists/core/report_document.h"
#include "lists/core/report_export.h"
#include "lists/core/report_format.h"
#include "report_fixtures.h"
#include "temp_folder.h"
#include "test_database.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Twelve users with kCalls calls each.
constexpr int kPeople = 12;
constexpr int kCalls = 30;
// The no-break space character.
const QChar kNbsp(0x00A0);

// The calls of the detailed list, added up by the database itself: code ->
// (calls, fee).
struct Sums {
    // Per code, the call count and fee sum; calls and total across all codes.
    std::map<QString, std::pair<int, double>> byCode;
    int calls = 0;
    double total = 0;
};

Result<Sums> databaseSums(Tdm1& dm)
{
    // Keeps outgoing March calls and leaves out unpriced calls (-999999) and calls of zero length,
    // so these are the sums the lists are compared with.
    auto query = dm.qrMuv();
    if (!query->exec(
            u"select azon1, count(*), sum(osszeg) from Forg where irany = 'O' and kezdnap >= '2024.03.01' "
            "and kezdnap <= '2024.03.31' and osszeg <> -999999 and hossz <> '00:00:00' group by azon1"_s))
        return Failure(u"sums"_s);
    Sums sums;
    while (query->next()) {
        sums.byCode[query->value(0).toString()] = {query->value(1).toInt(), query->value(2).toDouble()};
        sums.calls += query->value(1).toInt();
        sums.total += query->value(2).toDouble();
    }
    return sums;
}

QString money(double value)
{
    // Two decimals in formatHungarianNumber's format, as the reports' sums are compared.
    return formatHungarianNumber(value, 2);
}

QString plain(QString text)
{
    // Applied to both sides of the PDF comparisons, so a no-break space on either side does not
    // spoil a match.
    return text.replace(kNbsp, u' ');
}

// The March 2024 period with every other choice left at its default.
CallListSelection marchByUser(CallListType type)
{
    CallListSelection selection;
    selection.type = type;
    selection.period = CallListPeriod::of(QDate(2024, 3, 1), QDate(2024, 3, 31));
    return selection;
}

ReportVariables variables(const CallListSelection& selection)
{
    // The list's title from its type, a fixed time stamp, kMindEntry and the company name.
    return callListVariables(selection, {callListTitle(selection.type), u"2024.04.02 - 10:15:00"_s,
                                         kMindEntry, u"Dravasoft Kft."_s});
}

} // namespace

// Call lists read from SQLite and PostgreSQL and laid out on pages: the
// headers and page numbers of every page, the sums of the groups and the
// total against the database's own sums, and the exports opened again.
class TestCallListReports : public QObject {
    Q_OBJECT
private:
    // A backend's database, its data module and the sums taken from it.
    struct Filled {
        std::unique_ptr<TestDatabase> database;
        std::unique_ptr<Tdm1> dm;
        Sums sums;
    };
    std::map<QString, Filled> databases;

    // Creates and fills the entry on first use; later calls return the cached one. When the
    // database is not ready, the entry keeps database but no dm, so every later call again returns
    // nullptr without retrying.
    Filled* filled(const QString& backend)
    {
        Filled& f = databases[backend];
        if (!f.database) {
            f.database = std::make_unique<TestDatabase>(backend);
            if (!f.database->ready())
                return nullptr;
            f.dm = f.database->dataModule();
            // Unwritten rows or missing sums abort the whole run with qFatal, not just one test.
            if (!insertRows(*f.dm, generatedRows(kPeople, kCalls)))
                qFatal("rows not written");
            const Result<Sums> sums = databaseSums(*f.dm);
            if (!sums)
                qFatal("no sums");
            f.sums = *sums;
        }
        return f.dm ? &f : nullptr;
    }

// filled() always leaves database set for the backend, so the lookups in the failure branch are
// valid. mustFail turns an unavailable backend into a failure instead of a skip.
#define FILLED(name)                                                                                         \
    QFETCH(QString, backend);                                                                                \
    Filled* name = filled(backend);                                                                          \
    if (!name) {                                                                                             \
        if (databases[backend].database->mustFail())                                                         \
            QFAIL(qPrintable(databases[backend].database->problem()));                                       \
        QSKIP(qPrintable(databases[backend].database->problem()));                                           \
    }

    ReportTable read(Filled& f, const CallListSelection& selection)
    {
        // A read error aborts the whole run.
        const Result<ReportTable> rows = readCallList(*f.dm->qrListak(), selection, f.dm->dialect());
        if (!rows)
            qFatal("%s", qPrintable(rows.error()));
        return *rows;
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        // Every data module is reset before clear destroys any of the databases.
        for (auto& [backend, f] : databases)
            f.dm.reset();
        databases.clear();
    }

    // The detailed list by user: several pages, each with the column
    // headers and "n / m"; every group's footer shows the database's count
    // and sum of that code, the total the database's total.
    void detailedListSums_data()
    {
        TestDatabase::addBackendRows();
    }
    void detailedListSums()
    {
        FILLED(f);
        const CallListSelection selection = marchByUser(CallListType::Reszletes);
        const auto document =
            ReportDocument::create(shippedDefinition(u"Forg1"_s), read(*f, selection), variables(selection));
        QVERIFY2(document, whyNot(document));
        const int pages = document->pageCount();
        // At least three pages, so the headers and numbering are checked across page breaks.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList painted;
        for (int page = 0; page < pages; ++page) {
            const QStringList texts = document->pageTexts(page);
            for (const QString& header :
                 {u"Dátum"_s, u"Idő"_s, u"Időtartam"_s, u"Hívott szám"_s, u"Összeg (Ft)"_s})
                QVERIFY2(texts.contains(header), qPrintable(u"page %1: %2"_s.arg(page + 1).arg(header)));
            // The last text of each page is "page / pages", for example "2 / 5".
            QCOMPARE(texts.last(), u"%1 / %2"_s.arg(page + 1).arg(pages));
            painted += texts;
        }
        // A text such as "K003 - ..." opens a group; footers met after it belong to that code.
        static const QRegularExpression groupHeader(u"^(K\\d{3}) - "_s);
        std::map<QString, std::pair<int, QString>> footers;
        QString group;
        for (qsizetype i = 0; i < painted.size(); ++i) {
            if (const auto match = groupHeader.match(painted[i]); match.hasMatch())
                group = match.captured(1);
            // Worked case: for "Összesen (30 ..." the text after the first "(" has the first word
            // "30"; the text painted next is taken as the group's sum.
            if (painted[i].startsWith(u"Összesen ("_s))
                footers[group] = {painted[i].section(u'(', 1).section(u' ', 0, 0).toInt(),
                                  painted.value(i + 1)};
        }
        // As many footers as the database has codes, each compared below.
        QCOMPARE(int(footers.size()), int(f->sums.byCode.size()));
        for (const auto& [code, counted] : f->sums.byCode) {
            QCOMPARE(footers[code].first, counted.first);
            QCOMPARE(footers[code].second, money(counted.second));
        }
        // The grand total label carries the database's call count, and the text after it is the
        // total.
        const qsizetype total = painted.indexOf(u"Mindösszesen (%1 hívás):"_s.arg(f->sums.calls));
        QVERIFY(total >= 0);
        QCOMPARE(painted.value(total + 1), money(f->sums.total));
    }

    // The summaries' rows and totals are the database's sums.
    void summaryTotals_data()
    {
        TestDatabase::addBackendRows();
    }
    void summaryTotals()
    {
        FILLED(f);
        // Both PersonChoice values, each with its own definition and total label.
        for (const PersonChoice choice : {PersonChoice::Nev, PersonChoice::Mellek}) {
            CallListSelection selection = marchByUser(CallListType::Osszegzo);
            selection.choice = choice;
            const ReportTable rows = read(*f, selection);
            // One row per user.
            QCOMPARE(rows.rowCount(), kPeople);
            if (choice == PersonChoice::Nev) {
                // For Nev rows, column 0 is the code and column 2 the sum.
                for (const QVariantList& row : rows.rows)
                    QCOMPARE(row[2].toDouble(), f->sums.byCode[row[0].toString()].second);
            }
            const auto document = ReportDocument::create(
                shippedDefinition(callListReportName(selection.type, choice)), rows, variables(selection));
            QVERIFY2(document, whyNot(document));
            QStringList painted;
            for (int page = 0; page < document->pageCount(); ++page)
                painted += document->pageTexts(page);
            const QString label =
                choice == PersonChoice::Nev ? u"Mindösszesen (%1 kód):"_s : u"Mindösszesen (%1 mellék):"_s;
            const qsizetype total = painted.indexOf(label.arg(kPeople));
            QVERIFY2(total >= 0, qPrintable(painted.join(u'|')));
            QCOMPARE(painted.value(total + 1), money(f->sums.total));
        }
    }

    // The same list as PDF, spreadsheet and CSV, each opened again.
    void exportsOpenedBack_data()
    {
        TestDatabase::addBackendRows();
    }
    void exportsOpenedBack()
    {
        FILLED(f);
        const CallListSelection selection = marchByUser(CallListType::Reszletes);
        const ReportTable rows = read(*f, selection);
        const ReportDefinition definition = shippedDefinition(u"Forg1"_s);
        TempFolder folder;
        // Each export goes to its own file in the temporary folder.
        for (const QString& name : {u"lista.pdf"_s, u"lista.xlsx"_s, u"lista.csv"_s}) {
            const auto written = exportReport(definition, rows, variables(selection), folder.file(name));
            QVERIFY2(written, whyNot(written));
        }

        // pdftotext separates pages with form feeds; skipping empty parts drops the one after the
        // last page.
        const QStringList pages =
            plain(pdfText(folder.file(u"lista.pdf"_s))).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 3);
        // The last page's number reads "N / N" with N the page count, the spaces optional.
        QVERIFY(pages.last().contains(QRegularExpression(u"\\b%1 ?/ ?%1\\b"_s.arg(pages.size()))));
        const QString all = pages.join(u'\n');
        QVERIFY(all.contains(u"Mindösszesen (%1 hívás):"_s.arg(f->sums.calls)));
        QVERIFY(all.contains(plain(money(f->sums.total))));
        QVERIFY(all.contains(u"K002 - Árvíztűrő Tükörfúró 2"_s));

        const auto cells = xlsxCells(folder.file(u"lista.xlsx"_s));
        // One header row plus one row per call.
        QCOMPARE(cells.size(), 1 + f->sums.calls);
        int feeColumn = -1;
        // Finds the fee column by its header text.
        for (int c = 0; c < cells[0].size(); ++c)
            if (cells[0][c].text == u"Összeg (Ft)")
                feeColumn = c;
        QVERIFY(feeColumn >= 0);
        double sheetTotal = 0;
        for (int r = 1; r < cells.size(); ++r) {
            // Each fee must be a number cell, not text.
            QCOMPARE(cells[r][feeColumn].type, u"n"_s);
            sheetTotal += cells[r][feeColumn].text.toDouble();
        }
        // Compared in whole cents, so floating point rounding in the sums does not matter.
        QCOMPARE(qRound64(sheetTotal * 100), qRound64(f->sums.total * 100));

        QString csv = QString::fromUtf8(folder.read(u"lista.csv"_s));
        // Drops the byte order mark so the header line compares equal.
        csv.remove(QChar(0xFEFF));
        const QStringList lines = csv.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + f->sums.calls);
        QCOMPARE(lines[0], u"Kód;Név;Dátum;Idő;Időtartam;Hívott szám;Összeg (Ft)"_s);
        double csvTotal = 0;
        for (const QString& line : lines.mid(1))
            csvTotal += line.section(u';', -1).replace(u',', u'.').toDouble();
        QCOMPARE(qRound64(csvTotal * 100), qRound64(f->sums.total * 100));
    }
};

REGISTER_TEST(TestCallListReports)
#include "test_call_list_reports.moc"

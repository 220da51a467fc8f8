/*
 * Runs the call lists against each test backend, filled once with the fixture's known rows, and
 * compares what they return with texts written out by hand. database() makes and fills one
 * TestDatabase per backend on first use. It keeps that database in the map for all later data rows
 * and records why it failed. FILLED_DATABASE turns that into a pointer or a skipped row. The rows
 * and choiceLists cases read through the data module's qrListak query and dialect, while
 * entriesKeepWholeValues, valuesAreBound, variables and titlesAndReports need no filled database.
 * databaseErrorNamesTheList uses OPEN_TEST_DATABASE instead of the shared map and drops tables to
 * see the error texts.
 */
#include "call_list_fixture.h"
#include "lists/core/call_lists.h"
#include "lists/core/report_bands.h"
#include "lists/core/report_lookup.h"
#include "test_database.h"
#include "test_main.h"

#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

// Registered so these types can be columns of the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(CallListSelection)
Q_DECLARE_METATYPE(CallDirection)
Q_DECLARE_METATYPE(DatabaseType)

namespace {

// One database of each kind with the known rows, made once for all cases.
struct Filled {
    // Made on the first request for a backend and kept even when it is not ready, so a failed
    // backend is not opened again.
    std::unique_ptr<TestDatabase> database;
    // Set only when the database is ready; cleanupTestCase releases every one of these before any
    // TestDatabase is destroyed.
    std::unique_ptr<Tdm1> dm;
    // Empty when the database opened and took the known rows; otherwise the text of the failure,
    // which every later row of that backend reuses.
    QString problem;
};

// Builds a selection of the given type and grouping over 1 to 31 March 2024, the month of the
// fixture's known outgoing calls; direction, kind, person and trunk keep their defaults, which the
// cases change through with().
CallListSelection march(CallListType type, PersonChoice choice)
{
    CallListSelection selection;
    selection.type = type;
    selection.choice = choice;
    selection.period = CallListPeriod::of(QDate(2024, 3, 1), QDate(2024, 3, 31));
    return selection;
}

// The selection arrives by value, so the change edits a copy and the case table can derive
// variants of march() inline.
CallListSelection with(CallListSelection selection, const std::function<void(CallListSelection&)>& change)
{
    change(selection);
    return selection;
}

QStringList texts(const QList<ChoiceEntry>& entries)
{
    QStringList shown;
    for (const ChoiceEntry& entry : entries)
        shown.append(entry.text);
    return shown;
}

QStringList values(const QList<ChoiceEntry>& entries)
{
    QStringList kept;
    for (const ChoiceEntry& entry : entries)
        kept.append(entry.value.value_or(u"<none>"_s));
    return kept;
}

// One- and two-letter aliases for the list types and person choices, used by the case tables and
// by the loops of valuesAreBound and titlesAndReports.
constexpr auto R = CallListType::Reszletes;
constexpr auto O = CallListType::Osszegzo;
constexpr auto U = CallListType::ArNelkuliSzamok;
constexpr auto UR = CallListType::ArNelkuliReszletes;
constexpr auto M = PersonChoice::Mellek;
constexpr auto N = PersonChoice::Nev;
constexpr auto K = PersonChoice::Kod;

} // namespace

// The call lists' queries on SQLite and PostgreSQL with known calls: what
// each list type selects, sums and groups, the company and private calls
// with and without extensions, the choice lists of each direction, values
// bound, and a database error that names its list.
class TestCallLists : public QObject {
    Q_OBJECT
private:
    // One Filled per backend name; databases[backend] inserts an empty one on first use, which
    // database() then fills.
    std::map<QString, Filled> databases;

    // Returns the backend's filled database, or null when it could not be made and the backend is
    // not required. A failure is found once and remembered in problem, so every later data row of
    // that backend gets the same answer without a new attempt.
    Filled* database(const QString& backend)
    {
        Filled& filled = databases[backend];
        if (!filled.database) {
            filled.database = std::make_unique<TestDatabase>(backend);
            if (!filled.database->ready()) {
                filled.problem = filled.database->problem();
            } else {
                filled.dm = filled.database->dataModule();
                // Loading the known rows is part of the setup; its error becomes the problem just
                // like a database that did not open.
                if (const Result<> done = insertKnownRows(*filled.dm); !done)
                    filled.problem = done.error();
            }
        }
        if (filled.problem.isEmpty())
            return &filled;
        // A backend that must work, or one that opened but could not take the rows, stops the
        // whole run with the problem text instead of skipping its rows.
        if (filled.database->mustFail() || filled.database->ready())
            qFatal("%s", qPrintable(filled.problem));
        // Not ready and not required: the caller skips the row.
        return nullptr;
    }

// Needs a "backend" column in the slot's data: it fetches it, declares the pointer `name` and
// skips the row with the remembered problem when database() gave null.
#define FILLED_DATABASE(name)                                                                                \
    QFETCH(QString, backend);                                                                                \
    Filled* name = database(backend);                                                                        \
    if (!name)                                                                                               \
        QSKIP(qPrintable(databases[backend].problem));

private Q_SLOTS:
    // Releases each data module first, then clears the map, which destroys the TestDatabase
    // objects.
    void cleanupTestCase()
    {
        for (auto& [backend, filled] : databases)
            filled.dm.reset();
        databases.clear();
    }

    // Each case pairs a selection with its rows as rowTexts gives them; ordered false means only
    // the set of rows counts. Every case is added once per backend, named "backend: case".
    void rows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<CallListSelection>("selection");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("ordered");
        struct Case {
            const char* name;
            CallListSelection selection;
            QStringList rows;
            bool ordered = true;
        };
        // The sums follow from the detail rows: K01 has 100.00 + 250.50 = 350.50 and K02 has 75.25
        // + 40.00 = 115.25. In the company cases, 100.00 and 40.00 are the calls to the company
        // number 0612345678. Without a date filter, extension 204 adds 90.00 from calls outside
        // March, the same 90.00 as K'03 over every day.
        const QList<Case> cases{
            {"detailed by user: priced calls of March, by name",
             march(R, N),
             {u"K02|Bakos Anna|2024.03.05|10:00:00|00:03:00|0630111222|75.25"_s,
              u"K02|Bakos Anna|2024.03.10|11:00:00|00:00:30|0612345678|40.00"_s,
              u"K01|Csizmár Béla|2024.03.01|08:00:00|00:01:00|0612345678|100.00"_s,
              u"K01|Csizmár Béla|2024.03.02|09:00:00|00:02:00|0630111222|250.50"_s}},
            {"detailed by extension",
             march(R, M),
             {u"201|2024.03.01|08:00:00|00:01:00|0612345678|100.00"_s,
              u"201|2024.03.02|09:00:00|00:02:00|0630111222|250.50"_s,
              u"202|2024.03.05|10:00:00|00:03:00|0630111222|75.25"_s,
              u"202|2024.03.10|11:00:00|00:00:30|0612345678|40.00"_s}},
            {"one day is a period",
             with(march(R, M),
                  [](CallListSelection& s) {
                      // Start and end on the same day still include that day, so only the call of
                      // 1 March remains.
                      s.period = CallListPeriod::of(QDate(2024, 3, 1), QDate(2024, 3, 1));
                  }),
             {u"201|2024.03.01|08:00:00|00:01:00|0612345678|100.00"_s}},
            {"summary: sums per code",
             march(O, N),
             {u"K01|Csizmár Béla|350.50"_s, u"K02|Bakos Anna|115.25"_s}},
            {"summary by code is the same query",
             march(O, K),
             {u"K01|Csizmár Béla|350.50"_s, u"K02|Bakos Anna|115.25"_s}},
            {"summary: sums per extension", march(O, M), {u"201|350.50"_s, u"202|115.25"_s}},
            {"no date filter: every day",
             with(march(O, M), [](CallListSelection& s) { s.period = CallListPeriod::all(); }),
             {u"201|350.50"_s, u"202|115.25"_s, u"204|90.00"_s}},
            {"unpriced numbers by user: code and name of one call",
             march(U, N),
             {u"0640999888|K01|Csizmár Béla"_s, u"0650777666|K99|"_s}},
            {"unpriced numbers by extension", march(U, M), {u"0640999888|201"_s, u"0650777666|203"_s}},
            {"unpriced calls in detail by user",
             march(UR, N),
             {u"K02|Bakos Anna|2024.03.15|12:00:00|00:01:00|0640999888|-999999.00"_s,
              u"K01|Csizmár Béla|2024.03.16|12:30:00|00:01:00|0640999888|-999999.00"_s,
              u"K99||2024.03.20|13:00:00|00:05:00|0650777666|-999999.00"_s},
             false},
            {"unpriced calls in detail by extension",
             march(UR, M),
             {u"201|2024.03.16|12:30:00|00:01:00|0640999888|-999999.00"_s,
              u"202|2024.03.15|12:00:00|00:01:00|0640999888|-999999.00"_s,
              u"203|2024.03.20|13:00:00|00:05:00|0650777666|-999999.00"_s}},
            {"company calls of company accounts",
             with(march(O, N), [](CallListSelection& s) { s.kind = CallKind::Ceges; }),
             {u"K01|Csizmár Béla|100.00"_s}},
            {"company calls by extension: the number alone decides",
             with(march(O, M), [](CallListSelection& s) { s.kind = CallKind::Ceges; }),
             {u"201|100.00"_s, u"202|40.00"_s}},
            {"private calls of private accounts",
             with(march(O, K), [](CallListSelection& s) { s.kind = CallKind::Magan; }),
             {u"K02|Bakos Anna|75.25"_s}},
            {"private calls by extension: the number alone decides",
             with(march(O, M), [](CallListSelection& s) { s.kind = CallKind::Magan; }),
             {u"201|250.50"_s, u"202|75.25"_s}},
            {"one extension",
             with(march(O, M), [](CallListSelection& s) { s.person = u"202"_s; }),
             {u"202|115.25"_s}},
            {"one code in detail",
             with(march(R, K), [](CallListSelection& s) { s.person = u"K01"_s; }),
             {u"K01|Csizmár Béla|2024.03.01|08:00:00|00:01:00|0612345678|100.00"_s,
              u"K01|Csizmár Béla|2024.03.02|09:00:00|00:02:00|0630111222|250.50"_s}},
            {"a code with an apostrophe is a value",
             with(march(O, N),
                  [](CallListSelection& s) {
                      // A quoted code must reach the database as a value and match K'03; every day
                      // is needed because K'03's calls lie outside March.
                      s.person = u"K'03"_s;
                      s.period = CallListPeriod::all();
                  }),
             {u"K'03|O'Neil Péter|90.00"_s}},
            {"a value cannot widen the condition",
             with(march(O, N), [](CallListSelection& s) { s.person = u"x' or '1'='1"_s; }),
             {}},
            {"one trunk line",
             with(march(O, N), [](CallListSelection& s) { s.trunk = u"01"_s; }),
             {u"K01|Csizmár Béla|350.50"_s, u"K02|Bakos Anna|40.00"_s}},
            {"trunk line and extension",
             with(march(R, M),
                  [](CallListSelection& s) {
                      // Trunk and extension apply together: of extension 202's two priced March
                      // calls only the 40.00 one of 10 March is on trunk 01, which is also all K02
                      // has on trunk 01 in the one-trunk case.
                      s.trunk = u"01"_s;
                      s.person = u"202"_s;
                  }),
             {u"202|2024.03.10|11:00:00|00:00:30|0612345678|40.00"_s}},
            {"incoming calls",
             with(march(O, M),
                  [](CallListSelection& s) {
                      // Incoming calls are read over every day; extensions 206 and 207 each sum to
                      // 0.00.
                      s.direction = CallDirection::Bejovo;
                      s.period = CallListPeriod::all();
                  }),
             {u"206|0.00"_s, u"207|0.00"_s}},
        };
        for (const QString& backend : TestDatabase::backends())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", qPrintable(backend), c.name)
                    << backend << c.selection << c.rows << c.ordered;
    }
    void rows()
    {
        FILLED_DATABASE(filled);
        QFETCH(CallListSelection, selection);
        QFETCH(QStringList, rows);
        QFETCH(bool, ordered);
        // The list is read through the data module's qrListak query with the backend's dialect;
        // whyNot gives the error text when it fails.
        const Result<ReportTable> read =
            readCallList(*filled->dm->qrListak(), selection, filled->dm->dialect());
        QVERIFY2(read, whyNot(read));
        QStringList found = rowTexts(*read);
        // For an unordered case both lists are sorted, so only their content is compared.
        if (!ordered) {
            found.sort();
            rows.sort();
        }
        QCOMPARE(found, rows);
        // The report of the list finds every column it shows.
        const QString report = callListReportName(selection.type, selection.choice);
        // The report named for the type and grouping is loaded from the default folder and
        // composed with the rows just read and empty variables, so a column the query drops shows
        // up as a failed composition.
        const Result<ReportDefinition> definition = loadReportDefinition(report, {defaultReportFolder()});
        QVERIFY2(definition, whyNot(definition));
        const Result<ComposedReport> composed = composeReport(*definition, *read, ReportVariables());
        QVERIFY2(composed, whyNot(composed));
    }

    // The lists follow the direction: each shows what has calls in it,
    // "- Mind -" first, the rest in alphabetical order.
    void choiceLists_data()
    {
        // The list column is "trunk" for readTrunkLines or the name of a person choice that
        // choiceLists maps to a PersonChoice. The texts show the sort order: "<nincs a törzsben>"
        // comes before the names and K'03 before K01. Names are padded to 20 characters and codes
        // to 10 before " - ", e.g. "Bakos Anna" plus 10 spaces.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("list");
        QTest::addColumn<CallDirection>("direction");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("values");
        const auto out = CallDirection::Kimeno;
        const auto in = CallDirection::Bejovo;
        // Expected value of the first entry, as values() prints an entry with no value.
        const QString none = u"<none>"_s;
        struct Case {
            const char* name;
            QString list;
            CallDirection direction;
            QStringList texts;
            QStringList values;
        };
        const QList<Case> cases{
            {"trunk lines out",
             u"trunk"_s,
             out,
             {kMindEntry, u"01"_s, u"02"_s, u"03"_s},
             {none, u"01"_s, u"02"_s, u"03"_s}},
            {"trunk lines in", u"trunk"_s, in, {kMindEntry, u"03"_s, u"04"_s}, {none, u"03"_s, u"04"_s}},
            {"extensions out",
             u"Mellék"_s,
             out,
             {kMindEntry, u"201"_s, u"202"_s, u"203"_s, u"204"_s},
             {none, u"201"_s, u"202"_s, u"203"_s, u"204"_s}},
            {"extensions in", u"Mellék"_s, in, {kMindEntry, u"206"_s, u"207"_s}, {none, u"206"_s, u"207"_s}},
            {"users by name out",
             u"Név"_s,
             out,
             {kMindEntry, u"<nincs a törzsben>   - K99"_s, u"Bakos Anna           - K02"_s,
              u"Csizmár Béla         - K01"_s, u"O'Neil Péter         - K'03"_s},
             {none, u"K99"_s, u"K02"_s, u"K01"_s, u"K'03"_s}},
            {"users by code out",
             u"Kód"_s,
             out,
             {kMindEntry, u"K'03       - O'Neil Péter"_s, u"K01        - Csizmár Béla"_s,
              u"K02        - Bakos Anna"_s, u"K99        - <nincs a törzsben>"_s},
             {none, u"K'03"_s, u"K01"_s, u"K02"_s, u"K99"_s}},
            {"users by name in",
             u"Név"_s,
             in,
             {kMindEntry, u"<nincs a törzsben>   - ...."_s, u"Csizmár Béla         - K01"_s},
             {none, u"...."_s, u"K01"_s}},
        };
        for (const QString& backend : TestDatabase::backends())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", qPrintable(backend), c.name)
                    << backend << c.list << c.direction << c.texts << c.values;
    }
    // at() throws std::out_of_range for a list name other than the three in the map, so the data
    // may hold only those and "trunk", which never reaches at().
    void choiceLists()
    {
        FILLED_DATABASE(filled);
        QFETCH(QString, list);
        QFETCH(CallDirection, direction);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, values);
        Tdm1& dm = *filled->dm;
        const std::map<QString, PersonChoice> choices{{u"Mellék"_s, PersonChoice::Mellek},
                                                      {u"Név"_s, PersonChoice::Nev},
                                                      {u"Kód"_s, PersonChoice::Kod}};
        const Result<QList<ChoiceEntry>> entries =
            list == u"trunk" ? readTrunkLines(*dm.qrListak(), direction, dm.dialect())
                             : readPersons(*dm.qrListak(), choices.at(list), direction, dm.dialect());
        QVERIFY2(entries, whyNot(entries));
        QCOMPARE(::texts(*entries), texts);
        QCOMPARE(::values(*entries), values);
    }

    // Entries show the first 20 characters of a name and codes padded to 10;
    // the value is the whole code, however long, and "- Mind -" stays first
    // whatever sorts before it.
    void entriesKeepWholeValues()
    {
        // choiceEntries gets a table built here with the azon1 and nev columns and no database: a
        // code longer than 10 characters, an empty code and a NULL name.
        ReportTable users;
        users.columns = {u"azon1"_s, u"nev"_s};
        users.rows = {{u"SZAMLAKOD-12345"_s, u"Árvíztűrő Tükörfúrógép Kft."_s},
                      {u""_s, u"Névtelen kód"_s},
                      {u"A1"_s, QVariant()}};
        // By code, "SZAMLAKOD-12345" has 15 characters, more than the padding of 10, so it is kept
        // whole and followed directly by " - "; the NULL name shows as "<nincs a törzsben>".
        const QList<ChoiceEntry> byCode = choiceEntries(users, PersonChoice::Kod);
        QCOMPARE(::texts(byCode), (QStringList{kMindEntry, u"           - Névtelen kód"_s,
                                               u"A1         - <nincs a törzsben>"_s,
                                               u"SZAMLAKOD-12345 - Árvíztűrő Tükörfúrógép Kft."_s}));
        QCOMPARE(::values(byCode), (QStringList{u"<none>"_s, u""_s, u"A1"_s, u"SZAMLAKOD-12345"_s}));
        // By name, "Árvíztűrő Tükörfúrógép Kft." is cut to its first 20 characters, "Árvíztűrő
        // Tükörfúróg", while the code after it stays whole.
        const QList<ChoiceEntry> byName = choiceEntries(users, PersonChoice::Nev);
        QCOMPARE(::texts(byName),
                 (QStringList{kMindEntry, u"<nincs a törzsben>   - A1"_s,
                              u"Árvíztűrő Tükörfúróg - SZAMLAKOD-12345"_s, u"Névtelen kód         - "_s}));
        QCOMPARE(::values(byName), (QStringList{u"<none>"_s, u"A1"_s, u"SZAMLAKOD-12345"_s, u""_s}));
    }

    // Every list type, grouping and choice on every database: the values
    // are bound in the order of their places, none is part of the text.
    void valuesAreBound_data()
    {
        // Only the dialect of each kind is used and no database is opened, so SQL Server is
        // checked as well.
        QTest::addColumn<DatabaseType>("type");
        QTest::newRow("embedded") << DatabaseType::DBase;
        QTest::newRow("PostgreSQL") << DatabaseType::PgSql;
        QTest::newRow("SQL Server") << DatabaseType::MsSql;
    }
    // Builds the statement for all 4 × 3 × 3 = 36 combinations of type, grouping and kind, with
    // incoming direction and person and trunk values that hold apostrophes.
    void valuesAreBound()
    {
        QFETCH(DatabaseType, type);
        const SqlDialect& dialect = SqlDialect::of(type);
        for (const CallListType listType : {R, O, U, UR}) {
            for (const PersonChoice choice : {M, N, K}) {
                for (const CallKind kind : {CallKind::Mind, CallKind::Ceges, CallKind::Magan}) {
                    CallListSelection s = march(listType, choice);
                    s.kind = kind;
                    s.direction = CallDirection::Bejovo;
                    s.person = u"P'1"_s;
                    s.trunk = u"T'2"_s;
                    const BoundStatement statement = callListStatement(s, dialect);
                    // The bound values do not depend on type, grouping or kind: first the
                    // direction's value, then the period's ends as texts, then person and trunk.
                    QCOMPARE(statement.values,
                             (QVariantList{u"I"_s, u"2024.03.01"_s, u"2024.03.31"_s, u"P'1"_s, u"T'2"_s}));
                    // There are as many ? places as values. Neither a value nor a quoted "'I'" nor
                    // a date starting "2024." appears in the SQL text.
                    QCOMPARE(statement.sql.count(u'?'), statement.values.size());
                    for (const QString& value : {u"P'1"_s, u"T'2"_s, u"2024."_s, u"'I'"_s})
                        QVERIFY2(!statement.sql.contains(value), qPrintable(statement.sql));
                    QVERIFY(!statement.sql.contains(u"first("_s));
                }
            }
        }
    }

    // The variable names come back sorted. An unbounded period shows as "0000.00.00 - 9999.99.99",
    // the private kind as "Magán", and the second of the passed texts as Listaido.
    void variables()
    {
        CallListSelection s = march(O, N);
        s.kind = CallKind::Magan;
        s.period = CallListPeriod::all();
        const ReportVariables v =
            callListVariables(s, {u"Cím"_s, u"2024.04.02 - 10:15:00"_s, u"- Mind -"_s, u"Kft."_s});
        QCOMPARE(v.names(), (QStringList{u"Cegazon"_s, u"Datum"_s, u"Hivas"_s, u"Listacim"_s, u"Listaido"_s,
                                         u"Szemely"_s}));
        QCOMPARE(v.value(u"Datum"_s), u"0000.00.00 - 9999.99.99"_s);
        QCOMPARE(v.value(u"Hivas"_s), u"Magán"_s);
        QCOMPARE(v.value(u"Listaido"_s), u"2024.04.02 - 10:15:00"_s);
    }

    // Report names depend on the grouping: name and code share Forg1 to Forg3 and extensions use
    // ForgM1 to ForgM3. The fourth type reuses the report of the first, so UR gives Forg1 like R.
    void titlesAndReports()
    {
        QCOMPARE(callListTitle(R), u"Hívás és költség részletező"_s);
        QCOMPARE(callListTitle(O), u"Hívás és költség összesítő"_s);
        QCOMPARE(callListTitle(U), u"Ár nélküli telefonszámok"_s);
        QCOMPARE(callListTitle(UR), u"Ár nélküli t.számok részletezése"_s);
        QStringList reports;
        for (const PersonChoice choice : {N, K, M})
            for (const CallListType listType : {R, O, U, UR})
                reports.append(callListReportName(listType, choice));
        QCOMPARE(reports,
                 (QStringList{u"Forg1"_s, u"Forg2"_s, u"Forg3"_s, u"Forg1"_s, u"Forg1"_s, u"Forg2"_s,
                              u"Forg3"_s, u"Forg1"_s, u"ForgM1"_s, u"ForgM2"_s, u"ForgM3"_s, u"ForgM1"_s}));
    }

    // A list whose query fails says which list it was, with the database's text.
    void databaseErrorNamesTheList_data()
    {
        // One data row per backend.
        TestDatabase::addBackendRows();
    }
    void databaseErrorNamesTheList()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        // Dropping Ceges makes the summary query fail. The error starts with the list's title and
        // a semicolon, then holds the database's text, which names the table in some letter case.
        QVERIFY(dm->qrMuv()->exec(u"drop table Ceges"_s));
        const Result<ReportTable> read = readCallList(*dm->qrListak(), march(O, N), dm->dialect());
        QVERIFY(!read);
        QVERIFY2(
            read.error().startsWith(u"A(z) \"Hívás és költség összesítő\" lista adatai nem olvashatók.;"_s),
            qPrintable(read.error()));
        QVERIFY2(read.error().contains(u"ceges"_s, Qt::CaseInsensitive), qPrintable(read.error()));
        // Reading the users by name still works without Ceges. It fails only once Account is gone,
        // and then names the "Felhasználók" list.
        const Result<QList<ChoiceEntry>> entries =
            readPersons(*dm->qrListak(), N, CallDirection::Kimeno, dm->dialect());
        QVERIFY(entries);
        QVERIFY(dm->qrMuv()->exec(u"drop table Account"_s));
        const Result<QList<ChoiceEntry>> failed =
            readPersons(*dm->qrListak(), N, CallDirection::Kimeno, dm->dialect());
        QVERIFY(!failed);
        QVERIFY2(failed.error().startsWith(u"A(z) \"Felhasználók\" lista adatai nem olvashatók.;"_s),
                 qPrintable(failed.error()));
    }
};

REGISTER_TEST(TestCallLists)
#include "test_call_lists.moc"

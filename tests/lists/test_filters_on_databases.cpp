/*
 * Checks that a condition built by BuildCondition from a filter definition and a typed-in text
 * selects the same rows on each backend. Each backend's database gets a table Tetelek with nine
 * rows the first time a data row asks for it, and a failure is remembered in problem. sameRows
 * appends the condition's SQL to a select of ids, binds its values after the select's own, and
 * compares the ids found with the case's list.
 */
#include "common/core/filter_condition.h"
#include "lists/core/filter_query.h"
#include "test_database.h"
#include "test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

// Registered so the filter's enums can be data columns read back with QFETCH.
Q_DECLARE_METATYPE(TepDataType)
Q_DECLARE_METATYPE(TepOperator)
Q_DECLARE_METATYPE(TepNegation)

namespace {

// The rows every database holds: id, szlaszam, naplosorsz, tertek, tdatum.
struct Row {
    int id;
    QString szlaszam;
    int naplosorsz;
    double tertek;
    QString tdatum;
};
// The texts mix letter case, accented letters, an apostrophe and the characters _, % and *. The
// numbers include a negative and a zero, and row 8 has an empty date, so the cases can reach each
// of these.
const QList<Row> kRows{
    {1, u"ab12"_s, 1, 10.5, u"2005.01.15"_s},  {2, u"AB34"_s, 2, 20, u"2005.02.01"_s},
    {3, u"Árvíz"_s, 3, -5, u"2005.03.10"_s},   {4, u"árvíztűrő"_s, 4, 0, u"2004.12.31"_s},
    {5, u"O'Neil"_s, 5, 100, u"2005.03.31"_s}, {6, u"c_d%"_s, 6, 7.25, u"2006.01.01"_s},
    {7, u"b"_s, 7, 1, u"2005.12.31"_s},        {8, u"Ca"_s, 8, 2, QString(u""_s)},
    {9, u"c*x"_s, 9, 3, u"2005.06.30"_s},
};

// One database of each kind with the rows, made once for all cases.
struct Filled {
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Tdm1> dm;
    QString problem;
};

// Creates Tetelek with the column types the dialect gives and inserts the rows through one
// prepared statement with positional values; the first failure returns the driver's error text and
// leaves the remaining rows out.
Result<> fill(Tdm1& dm)
{
    const Result<QSqlDatabase> db = dm.acAdatok();
    if (!db)
        return Failure(db.error());
    const SqlDialect& d = dm.dialect();
    QSqlQuery query(*db);
    const QString create = u"create table Tetelek (id "_s + d.columnType(ColumnKind::Integer, 0) +
                           u", szlaszam "_s + d.columnType(ColumnKind::Text, 20) + u", naplosorsz "_s +
                           d.columnType(ColumnKind::Integer, 0) + u", tertek "_s +
                           d.columnType(ColumnKind::Real, 0) + u", tdatum "_s +
                           d.columnType(ColumnKind::Text, 10) + u')';
    if (!query.exec(create))
        return Failure(query.lastError().text());
    query.prepare(u"insert into Tetelek (id, szlaszam, naplosorsz, tertek, tdatum) values (?, ?, ?, ?, ?)"_s);
    for (const Row& row : kRows) {
        for (const QVariant& value :
             QVariantList{row.id, row.szlaszam, row.naplosorsz, row.tertek, row.tdatum})
            query.addBindValue(value);
        if (!query.exec())
            return Failure(query.lastError().text());
    }
    return {};
}

} // namespace

// The same conditions on SQLite and PostgreSQL select the same rows.
class TestFiltersOnDatabases : public QObject {
    Q_OBJECT
private:
    std::map<QString, Filled> databases;

    // Makes and fills the backend's database on its first request only; a failure stays in problem
    // and is handed to every later row, and sameRows decides whether that fails or skips.
    Filled& database(const QString& backend)
    {
        Filled& filled = databases[backend];
        if (filled.database)
            return filled;
        filled.database = std::make_unique<TestDatabase>(backend);
        if (!filled.database->ready()) {
            filled.problem = filled.database->problem();
            return filled;
        }
        filled.dm = filled.database->dataModule();
        if (const Result<> filledIn = fill(*filled.dm); !filledIn)
            filled.problem = filledIn.error();
        return filled;
    }

private Q_SLOTS:
    // Releases every data module before the map is cleared and the databases are destroyed.
    void cleanupTestCase()
    {
        for (auto& [backend, filled] : databases)
            filled.dm.reset();
        databases.clear();
    }

    // Worked cases: "greater than a fraction" leaves out row 6, whose value equals 7.25. "decimal
    // comma" reads 10,5 as 10.5. "date interval" keeps row 5 on its end day. "before a date"
    // includes row 8, whose empty date comes before 2005.01.01.
    void sameRows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("field");
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<TepNegation>("negation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");

        struct Case {
            const char* name;
            QString field;
            TepDataType type;
            TepOperator op;
            TepNegation negation;
            QString text;
            QList<int> ids;
        };
        const QString S = u"f.szlaszam"_s;
        const QList<Case> cases{
            {"equal, any case", S, dtStr, opEqual, ngFitly, u"AB12"_s, {1}},
            {"equal, case counts", S, dtStr, opEqual, ngFitlyCS, u"AB12"_s, {}},
            {"not equal, case counts", S, dtStr, opEqual, ngNofitCS, u"ab12"_s, {2, 3, 4, 5, 6, 7, 8, 9}},
            {"starts, any case", S, dtStr, opStart, ngFitly, u"ab"_s, {1, 2}},
            {"starts, case counts", S, dtStr, opStart, ngFitlyCS, u"AB"_s, {2}},
            {"does not start, case counts", S, dtStr, opStart, ngNofitCS, u"ab"_s, {2, 3, 4, 5, 6, 7, 8, 9}},
            {"accented letters, any case", S, dtStr, opEqual, ngFitly, u"árvíz"_s, {3}},
            {"contains accented, any case", S, dtStr, opExist, ngFitly, u"VÍZ"_s, {3, 4}},
            {"contains accented, case counts", S, dtStr, opExist, ngFitlyCS, u"Árv"_s, {3}},
            {"apostrophe is a value", S, dtStr, opEqual, ngFitly, u"o'neil"_s, {5}},
            {"apostrophe cannot widen a condition", S, dtStr, opEqual, ngFitly, u"x' or 'a'='a"_s, {}},
            {"underscore matches one character", S, dtStr, opStart, ngFitlyCS, u"c_"_s, {6, 9}},
            {"pattern characters of glob are plain",
             S,
             dtStr,
             opExist,
             ngFitlyCS,
             u"*"_s,
             {1, 2, 3, 4, 5, 6, 7, 8, 9}},
            {"text interval", S, dtStr, opInterv, ngFitly, u"a--b"_s, {1, 2, 7}},
            {"text interval, case counts", S, dtStr, opInterv, ngFitlyCS, u"a--b"_s, {1, 7}},
            {"text list with an empty item", S, dtStr, opEnum, ngFitly, u"ab12;B;;"_s, {1, 7}},
            {"text list, case counts", S, dtStr, opEnum, ngNofitCS, u"ab12;B"_s, {2, 3, 4, 5, 6, 7, 8, 9}},
            {"number list", u"f.naplosorsz"_s, dtNum, opEnum, ngFitly, u"1;3;5"_s, {1, 3, 5}},
            {"number interval, not", u"f.naplosorsz"_s, dtNum, opInterv, ngNofit, u"2--7"_s, {1, 8, 9}},
            {"less than a number", u"f.tertek"_s, dtNum, opLess, ngFitly, u"0"_s, {3}},
            {"greater than a fraction", u"f.tertek"_s, dtNum, opGreat, ngFitly, u"7.25"_s, {1, 2, 5}},
            {"decimal comma", u"f.tertek"_s, dtNum, opEqual, ngFitly, u"10,5"_s, {1}},
            {"date interval",
             u"f.tdatum"_s,
             dtDat,
             opInterv,
             ngFitly,
             u"2005.01.01--2005.03.31"_s,
             {1, 2, 3, 5}},
            {"before a date", u"f.tdatum"_s, dtDat, opLess, ngFitly, u"2005.01.01"_s, {4, 8}},
        };
        // Every case runs on each backend.
        for (const QString& backend : TestDatabase::backends()) {
            for (const Case& c : cases) {
                QTest::addRow("%s: %s", qPrintable(backend), c.name)
                    << backend << c.field << c.type << c.op << c.negation << c.text << c.ids;
            }
        }
    }
    void sameRows()
    {
        QFETCH(QString, backend);
        QFETCH(QString, field);
        QFETCH(TepDataType, type);
        QFETCH(TepOperator, op);
        QFETCH(TepNegation, negation);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        Filled& filled = database(backend);
        // A backend that must work, or one that opened but could not be filled, fails the row; one
        // that is simply not available skips it.
        if (!filled.problem.isEmpty()) {
            if (filled.database->mustFail() || filled.database->ready())
                QFAIL(qPrintable(filled.problem));
            QSKIP(qPrintable(filled.problem));
        }

        FilterDefinition definition;
        definition.sqlField = field;
        definition.dataType = type;
        definition.op = op;
        definition.negation = negation;
        const BoundCondition condition = BuildCondition(definition, text);
        // The text must give a condition without a problem before it is run.
        QVERIFY(!condition.isEmpty());
        QVERIFY(condition.problem().isEmpty());

        const Result<QSqlDatabase> db = filled.dm->acAdatok();
        QVERIFY2(db, whyNot(db));
        prepareForFilters(*db);
        const SqlDialect& dialect = filled.dm->dialect();
        QSqlQuery query(*db);
        // The select's own f.id > ? holds for every row and its place comes first, so 0 is bound
        // before bindCondition adds the condition's values; ordering by id lets the ids be
        // compared as a list.
        QVERIFY(query.prepare(u"select f.id from Tetelek f where f.id > ?"_s +
                              condition.sql(dialect.conditionSyntax()) + u" order by f.id"_s));
        query.addBindValue(0);
        bindCondition(query, condition, dialect);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QList<int> found;
        while (query.next())
            found.append(query.value(0).toInt());
        QCOMPARE(found, ids);
    }
};

REGISTER_TEST(TestFiltersOnDatabases)
#include "test_filters_on_databases.moc"

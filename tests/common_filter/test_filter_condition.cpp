/*
 * Checks how a filter field's definition and typed text become a condition. BuildCondition returns
 * a BoundCondition, which can give the condition in three forms: as display text with the values
 * written in, as SQL with a ? per value plus the list of values to bind for a given
 * ConditionSyntax, or as a problem message when a number field's text is not a number. Conditions
 * join with +=, each adding its own leading " and". TestFilterMask covers which edit masks
 * checkFilterMask refuses and how effectiveFilterMask widens one mask for interval and list
 * operators.
 */
#include "common/core/edit_mask.h"
#include "common/core/filter_condition.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

// These enums and ConditionSyntax serve as QTest column types, so each needs a metatype.
Q_DECLARE_METATYPE(TepDataType)
Q_DECLARE_METATYPE(TepOperator)
Q_DECLARE_METATYPE(TepNegation)
Q_DECLARE_METATYPE(ConditionSyntax)

namespace {

// Builds a definition for one column. When a mask is given, the text shown by the untouched masked
// field is stored as emptyDisplay, so typed text equal to it yields no condition.
FilterDefinition definition(const QString& field, TepDataType type, TepOperator op, TepNegation negation,
                            const QString& mask = QString())
{
    FilterDefinition d;
    d.sqlField = field;
    d.dataType = type;
    d.op = op;
    d.negation = negation;
    // The mask is first widened for the operator, so an interval mask covers both bounds.
    if (!mask.isEmpty())
        d.emptyDisplay = translateEditMask(effectiveFilterMask(mask, op, d.controls)).emptyText;
    return d;
}

// The three databases as the dialects describe them.
ConditionSyntax sqliteSyntax()
{
    // The fields are the upper-case function, a collation for case-sensitive comparison, and a
    // flag that is true only in this SQLite helper, whose rows below expect glob for
    // case-sensitive patterns.
    return {u"upper"_s, QString(), true};
}
ConditionSyntax postgresSyntax()
{
    return {u"upper"_s, QString(), false};
}
ConditionSyntax sqlServerSyntax()
{
    return {u"upper"_s, u"Latin1_General_CS_AS"_s, false};
}

} // namespace

class TestFilterCondition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The condition as the desktop engine read it, values written in.
    void conditionText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<TepNegation>("negation");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString F = u"f.szlaszam"_s;
        // ngFitly compares in upper case, with ucase on the column and the value upper-cased,
        // while ngFitlyCS compares the text as typed. The negated forms wrap the test in not (…).
        QTest::newRow("text equal, any case")
            << F << dtStr << opEqual << ngFitly << QString() << u"ab"_s << u" and ucase(f.szlaszam)='AB'"_s;
        QTest::newRow("text equal, case counts")
            << F << dtStr << opEqual << ngFitlyCS << QString() << u"ab"_s << u" and f.szlaszam='ab'"_s;
        QTest::newRow("text not starting") << F << dtStr << opStart << ngNofit << QString() << u"ab"_s
                                           << u" and not (ucase(f.szlaszam) like 'AB%')"_s;
        QTest::newRow("text not equal, case counts")
            << F << dtStr << opEqual << ngNofitCS << QString() << u"Ab"_s << u" and not (f.szlaszam='Ab')"_s;
        QTest::newRow("number list") << u"f.naplosorsz"_s << dtNum << opEnum << ngFitly << QString()
                                     << u"1;2;3"_s << u" and f.naplosorsz in (1,2,3)"_s;
        // The upper bound gets ten z characters appended, so texts that start with the bound and
        // continue still fall inside: a--c gives C followed by zzzzzzzzzz.
        QTest::newRow("text interval reaches every text after its upper bound")
            << F << dtStr << opInterv << ngFitly << QString() << u"a--c"_s
            << u" and ucase(f.szlaszam)>='A' and ucase(f.szlaszam)<='Czzzzzzzzzz'"_s;
        // Only a double hyphen separates the bounds, so a single one stays part of an equality
        // value.
        QTest::newRow("interval without its separator is equality")
            << F << dtStr << opInterv << ngFitly << QString() << u"a-c"_s
            << u" and ucase(f.szlaszam)='A-C'"_s;
        // Only the first -- splits the text, and the rest, b--c, is the upper bound.
        QTest::newRow("interval split at the first separator")
            << F << dtStr << opInterv << ngFitlyCS << QString() << u"a--b--c"_s
            << u" and f.szlaszam>='a' and f.szlaszam<='b--czzzzzzzzzz'"_s;
        QTest::newRow("number interval, not matching")
            << u"f.tertek"_s << dtNum << opInterv << ngNofit << QString() << u"10--20"_s
            << u" and not (f.tertek>=10 and f.tertek<=20)"_s;
        // A closing semicolon adds no empty item, while an empty item between two semicolons is
        // kept.
        QTest::newRow("list with a closing separator")
            << F << dtStr << opEnum << ngFitly << QString() << u"a;b;"_s
            << u" and ucase(f.szlaszam) in ('A','B')"_s;
        QTest::newRow("list without one") << F << dtStr << opEnum << ngFitly << QString() << u"a;b"_s
                                          << u" and ucase(f.szlaszam) in ('A','B')"_s;
        QTest::newRow("list with an empty item") << F << dtStr << opEnum << ngFitly << QString() << u"a;;b"_s
                                                 << u" and ucase(f.szlaszam) in ('A','','B')"_s;
        QTest::newRow("list items keep their blanks") << F << dtStr << opEnum << ngFitlyCS << QString()
                                                      << u" a ;b"_s << u" and f.szlaszam in (' a ','b')"_s;
        // A star ends the prefix, so ab*x matches texts starting with AB, and a lone star matches
        // everything.
        QTest::newRow("start cut at the star") << F << dtStr << opStart << ngFitly << QString() << u"ab*x"_s
                                               << u" and ucase(f.szlaszam) like 'AB%'"_s;
        QTest::newRow("start with a lone star") << F << dtStr << opStart << ngFitly << QString() << u"*"_s
                                                << u" and ucase(f.szlaszam) like '%'"_s;
        // Contains drops the star and wraps the text in % on both sides.
        QTest::newRow("contains") << F << dtStr << opExist << ngFitlyCS << QString() << u"b*"_s
                                  << u" and f.szlaszam like '%b%'"_s;
        // Number values are written without quotes, and date values are quoted but never
        // upper-cased.
        QTest::newRow("numbers never quoted")
            << u"f.kertek"_s << dtNum << opLess << ngFitly << QString() << u"5.5"_s << u" and f.kertek<5.5"_s;
        QTest::newRow("dates quoted, never upper case")
            << u"f.datum"_s << dtDat << opGreat << ngFitly << QString() << u"ma"_s << u" and f.datum>'ma'"_s;
        QTest::newRow("accented letters in upper case") << F << dtStr << opEqual << ngFitly << QString()
                                                        << u"árvíz"_s << u" and ucase(f.szlaszam)='ÁRVÍZ'"_s;
        // The display text writes the apostrophe unescaped, whereas the SQL form binds it as a
        // value.
        QTest::newRow("an apostrophe is shown as typed")
            << u"f.partnerkod"_s << dtStr << opEqual << ngFitly << QString() << u"O'Neil"_s
            << u" and ucase(f.partnerkod)='O'NEIL'"_s;
        QTest::newRow("masked field with its literals")
            << u"f.idoszak"_s << dtStr << opEqual << ngFitly << u"9999.99;1; "_s << u"2005.03"_s
            << u" and ucase(f.idoszak)='2005.03'"_s;
        // The blanks left in an unfilled part of the mask are kept in the value.
        QTest::newRow("masked field partly typed")
            << u"f.tdatum"_s << dtStr << opEqual << ngFitly << u"9999.99.99;1; "_s << u"2005.03.  "_s
            << u" and ucase(f.tdatum)='2005.03.  '"_s;
        QTest::newRow("masked interval")
            << u"f.tdatum"_s << dtStr << opInterv << ngFitlyCS << u"9999.99.99;1; "_s
            << u"2005.01.01--2005.12.31"_s
            << u" and f.tdatum>='2005.01.01' and f.tdatum<='2005.12.31zzzzzzzzzz'"_s;

        // These rows give no condition at all: blank text, a blank column name, or text equal to
        // the untouched mask.
        QTest::newRow("blank text: none")
            << F << dtStr << opEqual << ngFitly << QString() << u"   "_s << QString();
        QTest::newRow("no column: none")
            << u" "_s << dtStr << opEqual << ngFitly << QString() << u"ab"_s << QString();
        QTest::newRow("untouched mask: none")
            << u"f.idoszak"_s << dtStr << opEqual << ngFitly << u"9999.99;1; "_s << u"    .  "_s << QString();
        QTest::newRow("untouched interval mask: none")
            << u"f.tdatum"_s << dtStr << opInterv << ngFitly << u"9999.99.99;1; "_s
            << u"    .  .  --    .  .  "_s << QString();
    }
    void conditionText()
    {
        QFETCH(QString, field);
        QFETCH(TepDataType, type);
        QFETCH(TepOperator, op);
        QFETCH(TepNegation, negation);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const BoundCondition condition = BuildCondition(definition(field, type, op, negation, mask), text);
        // An empty text marks that there is no condition, and isEmpty must agree with it.
        QCOMPARE(condition.text(), expected);
        QCOMPARE(condition.isEmpty(), expected.isEmpty());
    }

    // What runs on a database: the text with a "?" per value, the values apart.
    void sqlKeepsValuesApart_data()
    {
        QTest::addColumn<ConditionSyntax>("syntax");
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<TepNegation>("negation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");

        // The whole input, quotes included, becomes one bound value, and only its letter case
        // changes.
        QTest::newRow("apostrophe is a value")
            << postgresSyntax() << dtStr << opEqual << ngFitly << u"x' or '1'='1"_s << u" and upper(f.c)=?"_s
            << QVariantList{u"X' OR '1'='1"_s};
        // Whole numbers bind as qlonglong and others as double, and the list is negated as a
        // whole.
        QTest::newRow("numbers bound as numbers")
            << sqliteSyntax() << dtNum << opEnum << ngNofit << u"1;2.5;-3"_s << u" and not (f.c in (?,?,?))"_s
            << QVariantList{qlonglong(1), 2.5, qlonglong(-3)};
        // A decimal comma is read as a decimal point.
        QTest::newRow("decimal comma") << sqliteSyntax() << dtNum << opGreat << ngFitly << u"2,5"_s
                                       << u" and f.c>?"_s << QVariantList{2.5};
        QTest::newRow("text interval")
            << postgresSyntax() << dtStr << opInterv << ngFitly << u"a--b"_s
            << u" and upper(f.c)>=? and upper(f.c)<=?"_s << QVariantList{u"A"_s, u"Bzzzzzzzzzz"_s};
        // Under glob, _ becomes ?, % becomes *, [ becomes [[] and ? becomes [?], and the start
        // operator adds a closing *. So A_b%[x? turns into A?b*[[]x[?]*.
        QTest::newRow("case-sensitive pattern on SQLite goes through glob")
            << sqliteSyntax() << dtStr << opStart << ngFitlyCS << u"A_b%[x?"_s << u" and f.c glob ?"_s
            << QVariantList{u"A?b*[[]x[?]*"_s};
        // A case-insensitive pattern keeps like, with upper on the column and an upper-cased
        // value.
        QTest::newRow("case-insensitive pattern on SQLite stays like")
            << sqliteSyntax() << dtStr << opExist << ngFitly << u"ab"_s << u" and upper(f.c) like ?"_s
            << QVariantList{u"%AB%"_s};
        // Where the SQLite flag is false, a case-sensitive pattern uses plain like without upper.
        QTest::newRow("case-sensitive pattern on PostgreSQL")
            << postgresSyntax() << dtStr << opExist << ngNofitCS << u"ab"_s << u" and not (f.c like ?)"_s
            << QVariantList{u"%ab%"_s};
        // When a collation is set, case-sensitive comparisons put collate and its name after the
        // column.
        QTest::newRow("case-sensitive equality on SQL Server")
            << sqlServerSyntax() << dtStr << opEqual << ngFitlyCS << u"ab"_s
            << u" and f.c collate Latin1_General_CS_AS=?"_s << QVariantList{u"ab"_s};
        QTest::newRow("case-sensitive list on SQL Server")
            << sqlServerSyntax() << dtStr << opEnum << ngFitlyCS << u"a;B"_s
            << u" and f.c collate Latin1_General_CS_AS in (?,?)"_s << QVariantList{u"a"_s, u"B"_s};
        // Date values are bound as text.
        QTest::newRow("dates are text") << sqlServerSyntax() << dtDat << opLess << ngFitly << u"2005.01.01"_s
                                        << u" and f.c<?"_s << QVariantList{u"2005.01.01"_s};
    }
    void sqlKeepsValuesApart()
    {
        QFETCH(ConditionSyntax, syntax);
        QFETCH(TepDataType, type);
        QFETCH(TepOperator, op);
        QFETCH(TepNegation, negation);
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        const BoundCondition condition = BuildCondition(definition(u"f.c"_s, type, op, negation), text);
        QCOMPARE(condition.sql(syntax), sql);
        QCOMPARE(condition.values(syntax), values);
        // Every ? must have exactly one value, in the same order.
        QCOMPARE(condition.sql(syntax).count(u'?'), values.size());
        QVERIFY(condition.problem().isEmpty());
    }

    void fieldsJoinOneAfterTheOther()
    {
        BoundCondition all;
        all += BuildCondition(definition(u"f.a"_s, dtStr, opEqual, ngFitly), u"x"_s);
        // Adding an empty condition leaves the joined result unchanged.
        all += BoundCondition();
        all += BuildCondition(definition(u"f.b"_s, dtNum, opInterv, ngNofit), u"1--2"_s);
        QCOMPARE(all.text(), u" and ucase(f.a)='X' and not (f.b>=1 and f.b<=2)"_s);
        QCOMPARE(all.sql(postgresSyntax()), u" and upper(f.a)=? and not (f.b>=? and f.b<=?)"_s);
        // Values are collected in the order the conditions were added.
        QCOMPARE(all.values(postgresSyntax()), (QVariantList{u"X"_s, qlonglong(1), qlonglong(2)}));
    }

    void numberFieldWithoutANumberCannotRun_data()
    {
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a word") << opEqual << u"sok"_s << u"Hibás szám a szűrőfeltételben: 'sok'"_s;
        // An empty list item or a missing interval bound appears in the message as an empty quoted
        // text.
        QTest::newRow("an empty list item") << opEnum << u"1;;2"_s << u"Hibás szám a szűrőfeltételben: ''"_s;
        QTest::newRow("an open interval") << opInterv << u"5--"_s << u"Hibás szám a szűrőfeltételben: ''"_s;
        // Blanks around number items are allowed.
        QTest::newRow("numbers") << opEnum << u"1; 2 ;3"_s << QString();
    }
    void numberFieldWithoutANumberCannotRun()
    {
        QFETCH(TepOperator, op);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QCOMPARE(BuildCondition(definition(u"f.n"_s, dtNum, op, ngFitly), text).problem(), problem);
    }

    void shortForm_data()
    {
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<TepNegation>("negation");
        QTest::addColumn<QString>("expected");
        // NEM marks negation and ! a case-sensitive comparison. Each operator adds its own symbol
        // before the text, and equal adds none.
        QTest::newRow("not starting") << opStart << ngNofit << u"NEM * ab"_s;
        QTest::newRow("containing, case counts") << opExist << ngFitlyCS << u"** ! ab"_s;
        QTest::newRow("less") << opLess << ngFitly << u"< ab"_s;
        QTest::newRow("not greater") << opGreat << ngNofit << u"NEM > ab"_s;
        QTest::newRow("equal") << opEqual << ngFitly << u"ab"_s;
        QTest::newRow("list, not, case counts") << opEnum << ngNofitCS << u"NEM ! ab"_s;
    }
    void shortForm()
    {
        QFETCH(TepOperator, op);
        QFETCH(TepNegation, negation);
        QFETCH(QString, expected);
        QCOMPARE(ConditionText(op, negation, u"ab"_s), expected);
    }

    void namesAreExact()
    {
        // The loops step through every integer from opEqual to opExist and from ngFitly to
        // ngNofitCS, so each must convert to a valid value.
        for (int i = opEqual; i <= opExist; ++i)
            QCOMPARE(operatorFromName(operatorName(TepOperator(i))), std::optional(TepOperator(i)));
        for (int i = ngFitly; i <= ngNofitCS; ++i)
            QCOMPARE(negationFromName(negationName(TepNegation(i))), std::optional(TepNegation(i)));
        // Names must match exactly, with no other letter case and no blanks.
        QCOMPARE(operatorFromName(u"OPEQUAL"_s), std::nullopt);
        QCOMPARE(operatorFromName(u"opequal"_s), std::nullopt);
        QCOMPARE(negationFromName(u" ngFitly"_s), std::nullopt);
    }

    void symbolsOfTheButtons()
    {
        // A button's symbol depends on the data type as well as on the operator or negation.
        QCOMPARE(operatorSymbol(dtStr, opStart), u"K"_s);
        QCOMPARE(operatorSymbol(dtStr, opExist), u"T"_s);
        QCOMPARE(operatorSymbol(dtNum, opInterv), u"--"_s);
        QCOMPARE(operatorSymbol(dtDat, opEnum), u";"_s);
        QCOMPARE(negationSymbol(dtNum, ngNofit), u"-1"_s);
        QCOMPARE(negationSymbol(dtDat, ngFitly), u"D"_s);
        QCOMPARE(negationSymbol(dtStr, ngNofitCS), u"-S"_s);
        // The text rows are in the order the popup shows them.
        QList<int> order;
        // operatorChoices gives the text operators in the popup's order.
        for (const FilterChoice& choice : operatorChoices(dtStr))
            order.append(choice.value);
        QCOMPARE(order, (QList<int>{opEqual, opStart, opExist, opInterv, opEnum}));
    }
};

class TestFilterMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("refusal");
        // There are three refusal messages, one for each kind of mask error.
        const QString noSemicolon = u"MASZK hiba: pontosvessző hiányzik."_s;
        const QString noBody = u"MASZK hiba: maszk eleje hiányzik."_s;
        const QString badTail = u"MASZK hiba: maszk vége kötelezően 4 karakter. Pl: ';0;x'"_s;
        QTest::newRow("date") << u"9999.99.99;1; "_s << QString();
        QTest::newRow("month") << u"9999.99;1; "_s << QString();
        QTest::newRow("empty clears") << QString() << QString();
        // The blank character in the tail may itself be a semicolon.
        QTest::newRow("semicolon as the blank") << u"999;0;;"_s << QString();
        // An escaped semicolon belongs to the body and does not start the tail.
        QTest::newRow("escaped semicolon in the body") << u"99\\;9;1;_"_s << QString();
        // A tail shorter or longer than four characters is refused with the tail message.
        QTest::newRow("tail too short") << u"9999.99.99;1"_s << badTail;
        QTest::newRow("tail too long") << u"9999;1;_x"_s << badTail;
        QTest::newRow("no semicolon") << u"9999.99"_s << noSemicolon;
        QTest::newRow("too short to have one") << u"9;1"_s << noSemicolon;
        // An escaped semicolon does not count, so this mask has none.
        QTest::newRow("only an escaped one") << u"99999\\;"_s << noSemicolon;
        // A semicolon well before the end is reported as missing rather than as a bad tail.
        QTest::newRow("semicolon too far back") << u"99;999999"_s << noSemicolon;
        // A mask must have a body before its tail.
        QTest::newRow("no body") << u";1; "_s << noBody;
    }
    void check()
    {
        QFETCH(QString, mask);
        QFETCH(QString, refusal);
        // On success has_value is true; otherwise error() gives the refusal text.
        const Result<> checked = checkFilterMask(mask);
        QCOMPARE(checked.has_value(), refusal.isEmpty());
        if (!checked)
            QCOMPARE(checked.error(), refusal);
    }

    void effectiveMask_data()
    {
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("emptyDisplay");
        const QString date = u"9999.99.99;1; "_s;
        QTest::newRow("equal") << opEqual << date << u"    .  .  "_s;
        // An interval repeats the body on both sides of -- and keeps a single tail.
        QTest::newRow("interval") << opInterv << u"9999.99.99--9999.99.99;1; "_s
                                  << u"    .  .  --    .  .  "_s;
        QString list = u"9999.99.99"_s;
        QString listDisplay = u"    .  .  "_s;
        // A list repeats the body ten times, joined by escaped semicolons, and its empty text
        // separates the parts with plain semicolons.
        for (int i = 1; i < 10; ++i) {
            list += u"\\;9999.99.99"_s;
            listDisplay += u";    .  .  "_s;
        }
        QTest::newRow("list of ten") << opEnum << list + u";1; "_s << listDisplay;
    }
    void effectiveMask()
    {
        QFETCH(TepOperator, op);
        QFETCH(QString, mask);
        QFETCH(QString, emptyDisplay);
        // The input is always the date mask, and the mask column holds the expected result for
        // each operator.
        const QString effective = effectiveFilterMask(u"9999.99.99;1; "_s, op, TepControls());
        QCOMPARE(effective, mask);
        // In the empty text each 9 becomes the tail's blank character, a space here, while the
        // literals stay.
        QCOMPARE(translateEditMask(effective).emptyText, emptyDisplay);
    }
};

REGISTER_TEST(TestFilterCondition)
REGISTER_TEST(TestFilterMask)
#include "test_filter_condition.moc"

/*
 * Unit tests of FilterField with no widget involved. They set the data type, operator, negation
 * and edit mask, then check which values are kept, refused or reset, the SQL condition and
 * condition text built from the text, and how typed keys switch the operator. typeInto stands in
 * for the edit. It passes each key to KeyPress along with the current text, then applies the
 * answer: a special key may replace the text, backspace chops one character, and any other key is
 * appended. It writes the result back with setText, so the field sees every intermediate state.
 * The data-driven tests carry the enums through QTest columns.
 */
#include "common/core/filter_field.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The three enums must be registered as metatypes before QTest::addColumn and QFETCH can carry
// them.
Q_DECLARE_METATYPE(TepDataType)
Q_DECLARE_METATYPE(TepOperator)
Q_DECLARE_METATYPE(TepNegation)

namespace {

// Types keys into a field without a mask the way the edit does: special keys
// as the field says, other characters appended.
QString typeInto(FilterField& field, const QString& keys, QString text = QString())
{
    // The text is a copy, so the caller's string is never touched; it starts empty unless a
    // starting text is given.
    for (const QChar key : keys) {
        // KeyPress sees the text as it stands before this key, and its answer decides how the key
        // is applied.
        const FilterField::TypedKey step = field.KeyPress(key, text);
        // A special key changes the text only when the step carries a replacement; without one,
        // the key itself is dropped.
        if (step.special) {
            if (step.text)
                text = *step.text;
        } else if (key == u'\b') {
            // Plain backspace removes the last character, e.g. "a,b\b" ends as "a;" because the
            // comma became the list separator earlier.
            text.chop(1);
        } else {
            text += key;
        }
        // Writing back after every key keeps the next KeyPress and the checks after the loop on
        // the same text the edit would hold.
        field.setText(text);
    }
    return text;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies rows for the slot of the same
// name.
class TestFilterField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row starts from a type with an operator and negation that type accepts, then changes
    // the type. An operator the new type refuses falls back to opEqual, and a case-sensitive
    // negation loses its case part. For example, text to number turns opStart and ngNofitCS into
    // opEqual and ngNofit. opEnum and opInterv survive the change.
    void dataTypeChangeResetsWhatItDoesNotTake_data()
    {
        QTest::addColumn<TepDataType>("from");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<TepNegation>("negation");
        QTest::addColumn<TepDataType>("to");
        QTest::addColumn<TepOperator>("expectedOp");
        QTest::addColumn<TepNegation>("expectedNegation");
        QTest::newRow("text to number") << dtStr << opStart << ngNofitCS << dtNum << opEqual << ngNofit;
        QTest::newRow("text to date") << dtStr << opExist << ngFitlyCS << dtDat << opEqual << ngFitly;
        QTest::newRow("number to text") << dtNum << opLess << ngNofit << dtStr << opEqual << ngNofit;
        QTest::newRow("date to text") << dtDat << opGreat << ngFitly << dtStr << opEqual << ngFitly;
        QTest::newRow("list survives") << dtStr << opEnum << ngNofitCS << dtDat << opEnum << ngNofit;
        QTest::newRow("interval survives") << dtNum << opInterv << ngNofit << dtStr << opInterv << ngNofit;
    }
    void dataTypeChangeResetsWhatItDoesNotTake()
    {
        QFETCH(TepDataType, from);
        QFETCH(TepOperator, op);
        QFETCH(TepNegation, negation);
        QFETCH(TepDataType, to);
        QFETCH(TepOperator, expectedOp);
        QFETCH(TepNegation, expectedNegation);
        FilterField field;
        field.setEpDataType(from);
        // QVERIFY on a Result<> relies on it converting to true when the setter accepted the
        // value.
        QVERIFY(field.setEpOperator(op));
        QVERIFY(field.setEpNegation(negation));
        field.setEpDataType(to);
        QCOMPARE(field.epOperator(), expectedOp);
        QCOMPARE(field.epNegation(), expectedNegation);
    }

    void refusalsKeepTheOldValue_data()
    {
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<int>("op");       // -1: the negation is set
        QTest::addColumn<int>("negation"); // -1: the operator is set
        QTest::addColumn<QString>("refusal");
        const QString badOperator = u"Invalid Operator for this DataType."_s;
        const QString badNegation = u"Invalid Negation for this DataType."_s;
        // Each row names one value the type refuses, with the exact message the refusal carries.
        QTest::newRow("less on text") << dtStr << int(opLess) << -1 << badOperator;
        QTest::newRow("greater on text") << dtStr << int(opGreat) << -1 << badOperator;
        QTest::newRow("starts on a number") << dtNum << int(opStart) << -1 << badOperator;
        QTest::newRow("contains on a date") << dtDat << int(opExist) << -1 << badOperator;
        QTest::newRow("case on a number") << dtNum << -1 << int(ngFitlyCS) << badNegation;
        QTest::newRow("case on a date") << dtDat << -1 << int(ngNofitCS) << badNegation;
    }
    void refusalsKeepTheOldValue()
    {
        QFETCH(TepDataType, type);
        QFETCH(int, op);
        QFETCH(int, negation);
        QFETCH(QString, refusal);
        FilterField field;
        field.setEpDataType(type);
        // opInterv and ngNofit are accepted on every type in the rows, so afterwards the test can
        // tell whether the refusal left them untouched.
        QVERIFY(field.setEpOperator(opInterv));
        QVERIFY(field.setEpNegation(ngNofit));
        // A non-negative op column selects the operator setter; otherwise the negation column is
        // used.
        const Result<> result =
            op >= 0 ? field.setEpOperator(TepOperator(op)) : field.setEpNegation(TepNegation(negation));
        QVERIFY(!result);
        QCOMPARE(result.error(), refusal);
        QCOMPARE(field.epOperator(), opInterv);
        QCOMPARE(field.epNegation(), ngNofit);
    }

    // A mask whose tail is not accepted is refused, and the earlier mask stays. For an interval,
    // the effective mask doubles the mask body around "--" and keeps the tail once: "9999.99;1; "
    // becomes "9999.99--9999.99;1; ". An empty mask is accepted and leaves no effective mask.
    void refusedMaskKeepsTheOldOne()
    {
        FilterField field;
        QVERIFY(field.setEpEditMask(u"9999.99;1; "_s));
        const Result<> refused = field.setEpEditMask(u"9999.99.99;1"_s);
        QVERIFY(!refused);
        QCOMPARE(field.epEditMask(), u"9999.99;1; "_s);
        QVERIFY(field.setEpOperator(opInterv));
        QCOMPARE(field.effectiveMask(), u"9999.99--9999.99;1; "_s);
        QVERIFY(field.setEpEditMask(QString()));
        QCOMPARE(field.effectiveMask(), QString());
    }

    void conditionFollowsEveryChange()
    {
        FilterField field;
        QSignalSpy changes(&field, &FilterField::changed);
        // With only the SQL field set and no text yet, the field has no condition.
        field.setEpSqlField(u"f.szlaszam"_s);
        QVERIFY(!field.hasCondition());
        field.setText(u"ab"_s);
        // By default the comparison is upper-cased on both sides; ngFitlyCS drops ucase and keeps
        // the typed case.
        QCOMPARE(field.SqlCondition().text(), u" and ucase(f.szlaszam)='AB'"_s);
        QVERIFY(field.setEpNegation(ngFitlyCS));
        QCOMPARE(field.SqlCondition().text(), u" and f.szlaszam='ab'"_s);
        QVERIFY(field.setEpOperator(opStart));
        QVERIFY(field.setEpNegation(ngNofit));
        // opStart with ngNofit wraps a LIKE on the prefix in not (...).
        QCOMPARE(field.SqlCondition().text(), u" and not (ucase(f.szlaszam) like 'AB%')"_s);
        QCOMPARE(field.ConditionText(), u"NEM * ab"_s);
        field.setText(u" "_s);
        // Text made only of a space yields no condition text.
        QVERIFY(field.ConditionText().isEmpty());
        // There are six calls that change the field; the count is a lower bound, so extra
        // emissions do not fail the test.
        QVERIFY(changes.count() >= 6);
    }

    // Keys typed into a text field without a mask; "," and "-" switch to the
    // list and the interval, and typed again leave themselves as characters.
    void specialKeys_data()
    {
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<bool>("provisional");

        QTest::newRow("comma switches to a list") << dtStr << u"a,"_s << u"a;"_s << opEnum << true;
        QTest::newRow("a letter settles it") << dtStr << u"a,b"_s << u"a;b"_s << opEnum << false;
        QTest::newRow("comma twice is a comma") << dtStr << u"a,,"_s << u"a,"_s << opEqual << false;
        // The interval separator is two minuses, so one "-" shows as "--" and stays provisional
        // until the next key.
        QTest::newRow("minus switches to an interval") << dtStr << u"a-"_s << u"a--"_s << opInterv << true;
        QTest::newRow("minus twice is a minus") << dtStr << u"a--"_s << u"a-"_s << opEqual << false;
        QTest::newRow("minus twice, then a bound") << dtStr << u"a--b"_s << u"a-b"_s << opEqual << false;
        QTest::newRow("interval settled by the bound") << dtStr << u"a-c"_s << u"a--c"_s << opInterv << false;
        QTest::newRow("backspace undoes the switch") << dtStr << u"a,\b"_s << u"a,"_s << opEqual << false;
        QTest::newRow("backspace later deletes") << dtStr << u"a,b\b"_s << u"a;"_s << opEnum << false;
        QTest::newRow("star starts a pattern") << dtStr << u"ab*"_s << u"ab*"_s << opStart << true;
        QTest::newRow("star twice") << dtStr << u"ab**"_s << u"ab*"_s << opEqual << false;
        // "/" sets opExist without entering the text, and "=" brings the operator back to opEqual.
        QTest::newRow("slash: contains") << dtStr << u"ab/"_s << u"ab"_s << opExist << true;
        QTest::newRow("equals sign") << dtStr << u"a/x="_s << u"ax"_s << opEqual << true;
        // On numbers "<" sets opLess without being typed and is settled at once; on text it is an
        // ordinary character.
        QTest::newRow("less on a number") << dtNum << u"<5"_s << u"5"_s << opLess << false;
        QTest::newRow("less twice on a number") << dtNum << u"<<"_s << u"<"_s << opEqual << false;
        QTest::newRow("less is a character in text") << dtStr << u"<"_s << u"<"_s << opEqual << false;
        QTest::newRow("star is a character in numbers") << dtNum << u"1*"_s << u"1*"_s << opEqual << false;
        QTest::newRow("comma in a list field") << dtStr << u"a,b,"_s << u"a;b;"_s << opEnum << true;
        // Another special key settles the first one instead of taking away
        // text it did not add.
        QTest::newRow("minus after comma") << dtStr << u"ab,-"_s << u"ab;--"_s << opInterv << true;
        // Backspace here takes back only the interval switch: one of its minuses goes, and the
        // operator returns to the list the minus had settled.
        QTest::newRow("backspace after minus after comma")
            << dtStr << u"ab,-\b"_s << u"ab;-"_s << opEnum << false;
    }
    void specialKeys()
    {
        QFETCH(TepDataType, type);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(TepOperator, op);
        QFETCH(bool, provisional);
        FilterField field;
        // The type is set before typing because which keys are special depends on it.
        field.setEpDataType(type);
        QCOMPARE(typeInto(field, keys), text);
        QCOMPARE(field.epOperator(), op);
        QCOMPARE(field.isProvisional(), provisional);
    }

    // After "a," the list switch is provisional: neither operator nor separator is settled, and
    // SavedOperator keeps opEqual for a take-back. An operator set from the program ends the
    // provisional state and replaces the typed switch.
    void operatorFromOutsideSettles()
    {
        FilterField field;
        typeInto(field, u"a,"_s);
        QVERIFY(!field.OperatorSettled());
        QVERIFY(!field.SeparatorSettled());
        QCOMPARE(field.SavedOperator(), opEqual);
        QVERIFY(field.setEpOperator(opExist));
        QVERIFY(!field.isProvisional());
        QCOMPARE(field.epOperator(), opExist);
    }

    // With a mask the separator is part of the mask: nothing is added to the
    // text, the masked edit gets the key after the separator.
    void maskedFieldSwitchesItsMask()
    {
        FilterField field;
        QVERIFY(field.setEpEditMask(u"9999.99.99;1; "_s));
        // The key arrives with the display text. The step has no replacement text because the
        // separator comes from the widened mask. caretAfter names the separator the caret should
        // follow, and passToEdit lets the masked edit also receive the key.
        FilterField::TypedKey step = field.KeyPress(u'-', u"2005.01.01"_s);
        QVERIFY(step.special);
        QVERIFY(!step.text);
        QCOMPARE(step.caretAfter, u"--"_s);
        QVERIFY(step.passToEdit);
        QCOMPARE(field.epOperator(), opInterv);
        QVERIFY(!field.OperatorSettled());
        // The separator counts as settled because it lives in the mask; only the operator is still
        // provisional.
        QVERIFY(field.SeparatorSettled());
        QCOMPARE(field.effectiveMask(), u"9999.99.99--9999.99.99;1; "_s);
        // A second "-" on the widened text takes the switch back, restoring opEqual and the single
        // mask.
        step = field.KeyPress(u'-', u"2005.01.01--    .  .  "_s);
        QCOMPARE(field.epOperator(), opEqual);
        QCOMPARE(field.effectiveMask(), u"9999.99.99;1; "_s);
        QVERIFY(!field.isProvisional());
    }
};

// REGISTER_TEST adds the class to the runner from test_main.h; the .moc include is needed because
// a Q_OBJECT class is defined in a .cpp file.
REGISTER_TEST(TestFilterField)
#include "test_filter_field.moc"

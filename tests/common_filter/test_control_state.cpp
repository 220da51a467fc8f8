/*
 * Checks how the state of filter fields and check boxes is written to an INI section and read back
 * from a snapshot of it. controlStateValues turns a list of controls into section, key and value
 * triples, and storedControlState reads one control back with each part optional.
 * controlStatesMatch compares stored values with the current ones. The tests pin down that names
 * are matched case-sensitively, that unknown or missing values are ignored, and that stored texts
 * are compared trimmed.
 */
#include "common/core/control_state.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One fixed section name shared by all tests.
const QString kSection = u"dlSzuro2"_s;

IniFile::Snapshot snapshotOf(const QByteArray& content)
{
    // The static folder lives for the whole run and every call overwrites the same file, so each
    // snapshot is taken before the next call replaces the content.
    static TempFolder folder;
    folder.write(u"state.ini"_s, content);
    return IniFile(folder.file(u"state.ini"_s)).snapshot();
}

// A filter field named dosEditPro1, with ngFitly and opEqual unless others are given.
FilterControlState filter(const QString& text, TepNegation negation = ngFitly, TepOperator op = opEqual)
{
    return {u"dosEditPro1"_s, text, negation, op};
}

} // namespace

class TestControlState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysInTheirOrder()
    {
        // Filter fields and check boxes are written in list order.
        const QList<ControlState> controls{filter(u"    .  "_s), CheckControlState{u"cbOsszes"_s, true},
                                           FilterControlState{u"dosEditPro2"_s, u"a;b"_s, ngNofitCS, opEnum}};
        QList<QStringList> lines;
        for (const IniFile::Value& v : controlStateValues(kSection, controls))
            lines.append({v.section, v.key, v.value});
        // A filter field writes three keys (TEXT, NEGATION and OPERATOR) and a check box writes
        // one CHECKED key. Enum values are written by name and true as True, while text is written
        // as given, blanks included.
        QCOMPARE(lines, (QList<QStringList>{{kSection, u"dosEditPro1_TEXT"_s, u"    .  "_s},
                                            {kSection, u"dosEditPro1_NEGATION"_s, u"ngFitly"_s},
                                            {kSection, u"dosEditPro1_OPERATOR"_s, u"opEqual"_s},
                                            {kSection, u"cbOsszes_CHECKED"_s, u"True"_s},
                                            {kSection, u"dosEditPro2_TEXT"_s, u"a;b"_s},
                                            {kSection, u"dosEditPro2_NEGATION"_s, u"ngNofitCS"_s},
                                            {kSection, u"dosEditPro2_OPERATOR"_s, u"opEnum"_s}}));
    }

    void whatAFileHoldsForAFilterField_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("negation"); // -1: none usable
        QTest::addColumn<int>("op");
        // A null text marks an absent key, while an empty one means the key exists with no value.
        QTest::addColumn<QString>("text"); // null: no key
        // The stored text comes back trimmed, so " ab " gives ab.
        QTest::newRow("all three") << QByteArray(
                                          "[dlSzuro2]\ndosEditPro1_TEXT= ab \ndosEditPro1_NEGATION=ngNofit\n"
                                          "dosEditPro1_OPERATOR=opStart\n")
                                   << int(ngNofit) << int(opStart) << u"ab"_s;
        QTest::newRow("empty text exists")
            << QByteArray("[dlSzuro2]\ndosEditPro1_TEXT=\n") << -1 << -1 << u""_s;
        // Section, key and value names must match in letter case, or nothing is read.
        QTest::newRow("names in other letter case are ignored")
            << QByteArray("[DLSZURO2]\nDOSEDITPRO1_NEGATION=NGNOFIT\ndosEditPro1_OPERATOR=opstart\n") << -1
            << -1 << QString();
        QTest::newRow("unknown names are ignored")
            << QByteArray("[dlSzuro2]\ndosEditPro1_NEGATION=nem\ndosEditPro1_OPERATOR=opLike\n") << -1 << -1
            << QString();
        QTest::newRow("another section")
            << QByteArray("[dlLForg1]\ndosEditPro1_TEXT=x\n") << -1 << -1 << QString();
        QTest::newRow("no file") << QByteArray() << -1 << -1 << QString();
    }
    void whatAFileHoldsForAFilterField()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, negation);
        QFETCH(int, op);
        QFETCH(QString, text);
        // The filter passed in supplies only the field name; its own values do not affect what is
        // read.
        const StoredControlState stored = storedControlState(snapshotOf(file), kSection, filter(QString()));
        QCOMPARE(stored.negation.has_value() ? int(*stored.negation) : -1, negation);
        QCOMPARE(stored.op.has_value() ? int(*stored.op) : -1, op);
        QCOMPARE(stored.text.has_value(), !text.isNull());
        if (stored.text)
            QCOMPARE(*stored.text, text);
    }

    void checkBoxValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("checked"); // -1: left as it is
        QTest::newRow("True") << QByteArray("True") << 1;
        QTest::newRow("False") << QByteArray("False") << 0;
        // Only the exact text True counts as checked, and any other non-empty value, here true,
        // reads as unchecked.
        QTest::newRow("letter case counts") << QByteArray("true") << 0;
        // An empty value reads as no value at all.
        QTest::newRow("empty") << QByteArray("") << -1;
    }
    void checkBoxValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, checked);
        const StoredControlState stored =
            storedControlState(snapshotOf("[dlSzuro2]\ncb1_CHECKED=" + value + "\n"), kSection,
                               CheckControlState{u"cb1"_s, true});
        QCOMPARE(stored.checked.has_value() ? int(*stored.checked) : -1, checked);
    }

    void comparison_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("matches");
        const QByteArray defaults = "[dlSzuro2]\ndosEditPro1_TEXT=    .  \ndosEditPro1_NEGATION=ngFitly\n"
                                    "dosEditPro1_OPERATOR=opEqual\ncb1_CHECKED=False\n";
        QTest::newRow("untouched masked field equals its default") << defaults << true;
        // The stored and current texts are both compared trimmed, so "   ." and "    .  " match.
        QTest::newRow("blanks around the stored text")
            << QByteArray("[dlSzuro2]\ndosEditPro1_TEXT=   .\n") << true;
        QTest::newRow("another text") << QByteArray("[dlSzuro2]\ndosEditPro1_TEXT=2005.03\n") << false;
        QTest::newRow("text letter case counts")
            << QByteArray("[dlSzuro2]\ndosEditPro1_TEXT=    .  X\n") << false;
        QTest::newRow("another negation")
            << QByteArray("[dlSzuro2]\ndosEditPro1_NEGATION=ngNofit\n") << false;
        QTest::newRow("another operator") << QByteArray("[dlSzuro2]\ndosEditPro1_OPERATOR=opEnum\n") << false;
        // A value whose name is not recognised is treated as absent, so it causes no difference.
        QTest::newRow("unknown operator name is no difference")
            << QByteArray("[dlSzuro2]\ndosEditPro1_OPERATOR=OPENUM\n") << true;
        QTest::newRow("check box differs") << QByteArray("[dlSzuro2]\ncb1_CHECKED=True\n") << false;
        // Only values that exist in the file and differ break the match.
        QTest::newRow("missing keys are no difference") << QByteArray("[dlSzuro2]\nother=1\n") << true;
        QTest::newRow("no file") << QByteArray() << true;
    }
    void comparison()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, matches);
        const QList<ControlState> controls{filter(u"    .  "_s), CheckControlState{u"cb1"_s, false}};
        // The current controls are the untouched date-mask text with default negation and
        // operator, plus an unchecked box.
        QCOMPARE(controlStatesMatch(snapshotOf(file), kSection, controls), matches);
    }

    void savedStateComparesEqual()
    {
        TempFolder folder;
        IniFile ini(folder.file(u"Forms.ini"_s));
        const QList<ControlState> controls{filter(u" a;b "_s, ngNofitCS, opEnum),
                                           CheckControlState{u"cb1"_s, true}};
        // writeValues reports success, and the saved file must then match the same controls.
        QVERIFY(ini.writeValues(controlStateValues(kSection, controls)));
        QVERIFY(controlStatesMatch(ini.snapshot(), kSection, controls));
        // An empty control list has nothing to compare, and it matches.
        QVERIFY(controlStatesMatch(ini.snapshot(), kSection, {}));
    }
};

REGISTER_TEST(TestControlState)
#include "test_control_state.moc"

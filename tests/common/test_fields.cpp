/*
 * Tests the field extractors, which take the n-th ';'-separated field of a text. ERTC returns it
 * as text, ERTN as a number, ERTB as the code-page byte of its first character, and ERTL as a
 * logical value. On failure they return an empty string, zero or false, and send an internal error
 * to the reporter. ERTC reports only when its third argument is true.
 */
#include "common/core/fields.h"
#include "recording_reporter.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ertc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("report");
        QTest::newRow("second") << u"a;b;c"_s << 2 << u"b"_s << QString();
        QTest::newRow("third") << u"a;b;c"_s << 3 << u"c"_s << QString();
        // A fourth field of three gives an empty result; with reporting on, the report names the
        // position and then quotes the whole text.
        QTest::newRow("fourth missing")
            << u"a;b;c"_s << 4 << QString() << u"ERTC funkció - Nincs 4. pozíció:;a;b;c"_s;
        // Positions 0 and 1 both give the first field.
        QTest::newRow("zero is the first") << u"a;b"_s << 0 << u"a"_s << QString();
        QTest::newRow("first") << u"a;b"_s << 1 << u"a"_s << QString();
        // A trailing separator does not open a second field, so position 2 of "a;" is missing,
        // while the empty middle field of "a;;c" is found and not reported.
        QTest::newRow("trailing separator opens nothing")
            << u"a;"_s << 2 << QString() << u"ERTC funkció - Nincs 2. pozíció:;a;"_s;
        QTest::newRow("empty field between") << u"a;;c"_s << 2 << QString() << QString();
        QTest::newRow("empty text") << QString() << 1 << QString() << u"ERTC funkció - Üres paraméter."_s;
    }
    void ertc()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, field);
        QFETCH(QString, report);
        RecordingReporter reporter;
        // Both calls must return the same field; only the call with reporting on may add a report,
        // and then exactly one.
        QCOMPARE(ERTC(n, text, false), field);
        QVERIFY(reporter.messages.isEmpty());
        QCOMPARE(ERTC(n, text, true), field);
        QCOMPARE(reporter.take(), report.isEmpty() ? QList<ReportedMessage>() : QList{internalError(report)});
    }

    void ertn()
    {
        RecordingReporter reporter;
        QCOMPARE(ERTN(1, u"12;x"_s), 12);
        QVERIFY(reporter.messages.isEmpty());
        // A field that is not a number gives 0 and one report quoting that field.
        QCOMPARE(ERTN(2, u"12;x"_s), 0);
        QCOMPARE(reporter.take(), QList{internalError(u"ERTN funkció - Nem szám:;x"_s)});
        // A missing field is reported twice: missing, then not a number.
        QCOMPARE(ERTN(3, u"12;x"_s), 0);
        QCOMPARE(reporter.take(), (QList{internalError(u"ERTC funkció - Nincs 3. pozíció:;12;x"_s),
                                         internalError(u"ERTN funkció - Nem szám:;"_s)}));
    }

    void ertbAndErtl()
    {
        RecordingReporter reporter;
        QCOMPARE(ERTB(1, u"Alma;"_s), 65);
        QCOMPARE(ERTB(2, u"x;;y"_s), 0);
        QCOMPARE(ERTB(1, u"őz"_s), 0xF5);
        QCOMPARE(ERTL(1, u"Igen;Nem;igen"_s), true);
        QCOMPARE(ERTL(2, u"Igen;Nem;igen"_s), false);
        QVERIFY(reporter.messages.isEmpty());
        // Only the exact spellings Igen and Nem are logical values, so lower-case igen gives false
        // and a report.
        QCOMPARE(ERTL(3, u"Igen;Nem;igen"_s), false);
        QCOMPARE(reporter.take(), QList{internalError(u"ERTL funkció - Nem logikai érték:;igen"_s)});
    }
};

REGISTER_TEST(TestFields)
#include "test_fields.moc"

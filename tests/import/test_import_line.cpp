/*
 * Tests how single record lines become ForgRow values. parseCollectorLine reads fixed-column
 * collector lines and parseDelimitedLine reads comma- or semicolon-separated ones; both return an
 * optional row plus a list of Notice defects. A separate byte path, addRegularCollectorLine,
 * accepts only lines it can read straight from bytes, and it must then give the same fields as the
 * text path. rowFromBytes and fieldsOf make the two paths comparable, and RunningKey is checked
 * step by step against AddToNumber.
 */
#include "common/core/cp1250.h"
#include "common/core/text_utils.h"
#include "import/core/collector_line_bytes.h"
#include "import/core/import_line.h"
#include "test_main.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A record line as the collector writes it (80 columns).
QString collectorLine(const QString& date, const QString& time, const QString& extension,
                      const QString& trunk, const QString& number, const QString& duration,
                      const QString& account = u"...."_s)
{
    // Each field is padded to its width so the columns sit at fixed offsets:
    // 8+2+7+1+4+1+2+1+36+2+8+2+4+2 gives 80 characters. The account therefore starts at offset 74.
    return date.leftJustified(8) + u"  "_s + time.leftJustified(7) + u' ' + extension.leftJustified(4) +
           u' ' + trunk.leftJustified(2) + u' ' + number.leftJustified(36) + u"  "_s +
           duration.leftJustified(8) + u"\" "_s + account.leftJustified(4) + u"  "_s;
}

// Path, file name and line number 7; the skipped-line message quotes these as "(7. sor)".
const LineSource source{u"/imp/D052325A.txt"_s, u"D052325A.txt"_s, 7};

// The row the byte path makes of a line, as text; none when it leaves the
// line to the text path.
std::optional<ForgRow> rowFromBytes(const QByteArray& bytes)
{
    ForgRows rows;
    // A false return means the byte path declined the line and rows stays empty.
    if (!addRegularCollectorLine(bytes, rows, 7))
        return std::nullopt;
    ForgRow row = rows.toForgRow(rows.row(0));
    // importfajl gets the same name the text path receives through source, so fieldsOf can compare
    // equal on that field.
    row.importfajl = source.name;
    return row;
}

QStringList fieldsOf(const ForgRow& r)
{
    // Every field is turned into text so that QCOMPARE on two lists shows which field differs.
    // belso becomes 1 or 0.
    return {r.kezdnap,
            r.kezdido,
            r.hossz,
            QString::number(r.cseng),
            r.hivoszam,
            r.irany,
            r.hivottszam,
            r.azon1,
            r.belso ? u"1"_s : u"0"_s,
            r.id,
            r.eszk1,
            r.nev1,
            r.eszk2,
            r.nev2,
            QString::number(r.osszeg),
            r.importfajl};
}

} // namespace

class TestImportLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void collectorTimes_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stored");
        // DE/AM and DU/PM work as a 12-hour clock. Hour 12 in the morning becomes 00, and
        // afternoon hours below 12 get 12 added, so 9:05DU becomes 21:05. 12:30DU stays 12, and
        // hour 00 with PM stays 00.
        QTest::newRow("blank hour, afternoon") << u" 9:05DU"_s << u"21:05:00"_s;
        QTest::newRow("half past midnight") << u"12:30DE"_s << u"00:30:00"_s;
        QTest::newRow("half past noon") << u"12:30DU"_s << u"12:30:00"_s;
        QTest::newRow("hour 00 PM stays") << u"00:15PM"_s << u"00:15:00"_s;
        QTest::newRow("morning AM") << u"07:45AM"_s << u"07:45:00"_s;
        QTest::newRow("lower-case pm") << u"11:59pm"_s << u"23:59:00"_s;
    }
    void collectorTimes()
    {
        QFETCH(QString, time);
        QFETCH(QString, stored);
        const ImportedLine parsed = parseCollectorLine(
            collectorLine(u"05/23/25"_s, time, u"201"_s, u"01"_s, u"0612"_s, u"00:02'25"_s), source);
        QVERIFY(parsed.row);
        QCOMPARE(parsed.row->kezdido, stored);
        QVERIFY(parsed.defects.isEmpty());
    }

    void unknownTimeMarkerIsReportedAndStoredAsItStands()
    {
        const ImportedLine parsed = parseCollectorLine(
            collectorLine(u"05/23/25"_s, u"09:05??"_s, u"201"_s, u"01"_s, u"0612"_s, u"00:02'25"_s), source);
        QVERIFY(parsed.row);
        // An unknown marker does not drop the line: kezdido keeps the raw seven characters, and
        // one H notice quotes the marker.
        QCOMPARE(parsed.row->kezdido, u"09:05??"_s);
        QCOMPARE(
            parsed.defects,
            (QList<Notice>{{u"Import fájlban idő-formátum hiba!;De/Du vagy Am/Pm helyett: ??"_s, u'H'}}));
    }

    void collectorRecordFields()
    {
        const ImportedLine parsed =
            parseCollectorLine(collectorLine(u"05/23/25"_s, u"09:05DU"_s, u"X12"_s, u"02"_s, u"06301234567"_s,
                                             u"01:02'03"_s, u"12"_s),
                               source);
        QVERIFY(parsed.defects.isEmpty());
        const std::optional<ForgRow>& row = parsed.row;
        QVERIFY(row);
        // 05/23/25 is read as month, day and two-digit year, giving 2025.05.23.
        QCOMPARE(row->kezdnap, u"2025.05.23"_s);
        // The apostrophe in the duration 01:02'03 turns into a colon.
        QCOMPARE(row->hossz, u"01:02:03"_s);
        QCOMPARE(row->cseng, 0);
        QCOMPARE(row->hivoszam, u"X12"_s);
        // The extension X12 fills both hivoszam and eszk1, and the trunk 02 goes to eszk2.
        QCOMPARE(row->eszk1, u"X12"_s);
        QCOMPARE(row->eszk2, u"02"_s);
        QCOMPARE(row->hivottszam, u"06301234567"_s);
        QCOMPARE(row->irany, u"O"_s);
        // A plain called number gives direction O, and such a row is stored unpriced with
        // kNotPriced.
        QCOMPARE(row->osszeg, kNotPriced);
        QCOMPARE(row->azon1, u"12"_s);
        QCOMPARE(row->belso, false);
        QCOMPARE(row->nev1, u"  "_s);
        QCOMPARE(row->nev2, u"  "_s);
        QCOMPARE(row->importfajl, u"D052325A.txt"_s);
    }

    void collectorDirection_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("stored");
        // The incoming mark is judged after the number is cut to 20 characters. In the fourth row
        // the closing > lies past the cut, so that row stays O.
        QTest::newRow("incoming mark") << u"<->0612345"_s << u"I"_s << u"<->0612345"_s;
        QTest::newRow("plain number") << u"0612345"_s << u"O"_s << u"0612345"_s;
        QTest::newRow("cut to 20") << u"0036123456789012345678"_s << u"O"_s << u"00361234567890123456"_s;
        QTest::newRow("mark beyond the 20th character does not count")
            << u"<0036123456789012345678>"_s << u"O"_s << u"<0036123456789012345"_s;
        QTest::newRow("incoming name from DOS letters")
            << cp1250::decode("<K\xA2r\x94s>") << u"I"_s << u"<Kórös>"_s;
    }
    void collectorDirection()
    {
        QFETCH(QString, number);
        const std::optional<ForgRow> row =
            parseCollectorLine(
                collectorLine(u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"01"_s, number, u"00:00'10"_s), source)
                .row;
        QVERIFY(row);
        QTEST(row->irany, "direction");
        QTEST(row->hivottszam, "stored");
        // Outgoing rows wait for pricing with kNotPriced; incoming ones are stored with amount 0.
        QCOMPARE(row->osszeg, row->irany == u"O" ? kNotPriced : 0);
    }

    void shortLinesAreSkippedWithAWarning()
    {
        const QString full =
            collectorLine(u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"01"_s, u"0612"_s, u"00:00'10"_s);
        // At 74 characters the account column is gone: the line is stored,
        // and the missing field is reported as any missing field is.
        const ImportedLine stored = parseCollectorLine(full.left(74), source);
        QVERIFY(stored.row);
        QCOMPARE(stored.row->azon1, QString());
        QCOMPARE(stored.defects.size(), 1);
        // At 73 characters the line is too short to store. It is dropped with one F notice quoting
        // the path, line number and the text itself.
        const ImportedLine skipped = parseCollectorLine(full.left(73), source);
        QVERIFY(!skipped.row);
        QCOMPARE(skipped.defects,
                 (QList<Notice>{
                     {u"A fájl egyik sora nem megfelelő vagy sérült !; ;/imp/D052325A.txt (7. sor) :;"_s +
                          full.left(73) + u"; ;Beolvasásból kihagyva."_s,
                      u'F'}}));
    }

    void apostrophesBecomeColons()
    {
        const ImportedLine parsed = parseCollectorLine(
            collectorLine(u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"01"_s, u"06'12\"34"_s, u"00:00'10"_s),
            source);
        // Both the apostrophe and the double quote in the number become colons: 06'12"34 is stored
        // as 06:12:34.
        QCOMPARE(parsed.row->hivottszam, u"06:12:34"_s);
    }

    void delimitedLine()
    {
        // Fields are split at commas and the blanks around them are dropped. The first field holds
        // date and time, and the slashes in the date become dots.
        const ImportedLine parsed = parseDelimitedLine(
            u"2009/01/05 10:20:30, 00:01:10, 5, 201, O, 0612345678, x, A12, 0, 77, y, 201, Kiss Péter, 03, O'Brien"_s,
            source);
        QVERIFY(parsed.defects.isEmpty());
        const ForgRow& row = *parsed.row;
        QCOMPARE(row.kezdnap, u"2009.01.05"_s);
        QCOMPARE(row.kezdido, u"10:20:30"_s);
        QCOMPARE(row.hossz, u"00:01:10"_s);
        QCOMPARE(row.cseng, 5);
        QCOMPARE(row.hivoszam, u"201"_s);
        QCOMPARE(row.irany, u"O"_s);
        QCOMPARE(row.hivottszam, u"0612345678"_s);
        QCOMPARE(row.azon1, u"A12"_s);
        // Field 9 is 0, so belso is false.
        QCOMPARE(row.belso, false);
        // id joins field 10 with the date: 77 and 2009.01.05 give 77-2009.01.05.
        QCOMPARE(row.id, u"77-2009.01.05"_s);
        QCOMPARE(row.eszk1, u"201"_s);
        QCOMPARE(row.nev1, u"Kiss Péter"_s);
        QCOMPARE(row.eszk2, u"03"_s);
        QCOMPARE(row.nev2, u"O'Brien"_s);
        QCOMPARE(row.osszeg, kNotPriced);
    }

    void delimitedLineWithMissingFields()
    {
        const ImportedLine parsed =
            parseDelimitedLine(u"2009.01.05 10:20:30;00:00:05;x;202;I;0612"_s, source);
        const ForgRow& row = *parsed.row;
        // The unreadable ring count x falls back to 0.
        QCOMPARE(row.cseng, 0);
        QCOMPARE(row.irany, u"I"_s);
        QCOMPARE(row.osszeg, 0);
        // Without a field 10, id is only the dash and the date.
        QCOMPARE(row.id, u"-2009.01.05"_s);
        QCOMPARE(parsed.defects.size(), 9); // fields 7 to 15
        // Each missing field gets its own B notice, which names its position and quotes the whole
        // line.
        QCOMPARE(
            parsed.defects.first(),
            (Notice{u"ERTC funkció - Nincs 7. pozíció:;2009.01.05 10:20:30;00:00:05;x;202;I;0612"_s, u'B'}));
    }

    // The byte path takes a regular line exactly as the text path does, and
    // leaves every line it cannot take so to the text path: checked on
    // chosen lines and on many lines damaged at random.
    void bytePathGivesTheTextPathsRow_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        // Builds the 80-column line and encodes it as the bytes of a file line.
        const auto line = [](const QString& time, const QString& number, const QString& account = u"...."_s,
                             const QString& date = u"05/23/25"_s) {
            return cp1250::encode(
                collectorLine(date, time, u"201"_s, u"01"_s, number, u"00:02'25"_s, account));
        };
        QTest::newRow("outgoing") << line(u" 9:05DU"_s, u"06301234567"_s) << true;
        QTest::newRow("incoming, DOS letters") << line(u"12:30DE"_s, cp1250::decode("<K\xA2r\x94s>")) << true;
        QTest::newRow("noon, lower-case pm") << line(u"12:30pm"_s, u"06"_s) << true;
        QTest::newRow("hour 00 PM") << line(u"00:15PM"_s, u"06"_s) << true;
        QTest::newRow("number past 20 characters")
            << line(u"07:45AM"_s, u"<1234567890123456789012>"_s) << true;
        QTest::newRow("quotes in the fields") << line(u"07:45AM"_s, u"06'1\"2"_s, u"a'b"_s) << true;
        QTest::newRow("accented account") << line(u"07:45AM"_s, u"06"_s, cp1250::decode("\xE1rv")) << true;
        QTest::newRow("blank date parts") << line(u"07:45AM"_s, u"06"_s, u"...."_s, u" 5/ 3/25"_s) << true;
        // The line is cut inside the account column and a long tail is appended, so the account
        // runs past its four columns.
        QTest::newRow("long account")
            << line(u"07:45AM"_s, u"06"_s).left(76) + "x123456789012345678901234 " << true;
        QTest::newRow("unknown marker") << line(u"07:45XY"_s, u"06"_s) << false;
        QTest::newRow("hour not digits") << line(u"a7:45AM"_s, u"06"_s) << false;
        QTest::newRow("semicolon in the number") << line(u"07:45AM"_s, u"06;12"_s) << false;
        QTest::newRow("74 characters") << line(u"07:45AM"_s, u"06"_s).left(74) << false;
        // 75 characters are enough for the byte path. At 74 the account column is gone and the
        // text path reports a defect, so the byte path must leave such a line alone.
        QTest::newRow("75 characters") << line(u"07:45AM"_s, u"06"_s).left(75) << true;
        QTest::newRow("letter in the date") << line(u"07:45AM"_s, u"06"_s, u"...."_s,
                                                    cp1250::decode("\xE1"
                                                                   "05/23/2"))
                                            << false;
    }
    void bytePathGivesTheTextPathsRow()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        const std::optional<ForgRow> fromBytes = rowFromBytes(line);
        QCOMPARE(fromBytes.has_value(), taken);
        const ImportedLine parsed = parseCollectorLine(cp1250::decode(line), source);
        // Every line here, taken by the byte path or not, still gives a row on the text path.
        QVERIFY(parsed.row);
        if (taken) {
            QVERIFY(parsed.defects.isEmpty());
            QCOMPARE(fieldsOf(*fromBytes), fieldsOf(*parsed.row));
        }
    }
    void bytePathOnDamagedLines()
    {
        // A fixed seed makes the 20000 damaged lines the same on every run, so a failure can be
        // repeated.
        QRandomGenerator random(15);
        const QByteArray base = cp1250::encode(collectorLine(u"05/23/25"_s, u"09:05DU"_s, u"*12"_s, u"01"_s,
                                                             u"<06301234567>"_s, u"00:02'25"_s, u"1234"_s));
        // Separators, digits, marker letters and a few non-ASCII bytes, so the damage often lands
        // on what the byte path checks.
        const QByteArray alphabet = QByteArray(" ;:'\"<>*0123456789aAdDuUpPmMeE\t\r") + "\x81\xA2\xE1\xFF";
        int taken = 0;
        for (int n = 0; n < 20000; ++n) {
            // bounded(base.size() - 69) yields 0 to 10 on the 80-byte base, so lengths run from 70
            // to 80.
            QByteArray line = base.left(70 + random.bounded(base.size() - 69));
            // One to four positions are overwritten, since bounded(1, 5) excludes 5.
            for (int changes = random.bounded(1, 5); changes > 0; --changes)
                line[random.bounded(line.size())] = alphabet[random.bounded(alphabet.size())];
            const std::optional<ForgRow> fromBytes = rowFromBytes(line);
            if (!fromBytes)
                continue;
            ++taken;
            const ImportedLine parsed = parseCollectorLine(cp1250::decode(line), source);
            // Whenever the byte path takes a damaged line, the text path must take it too, with no
            // defects and the same fields. On failure the line itself is printed.
            QVERIFY2(parsed.row && parsed.defects.isEmpty(), line.constData());
            QCOMPARE(fieldsOf(*fromBytes), fieldsOf(*parsed.row));
        }
        // At least 5000 lines must be taken, so the field comparison is actually exercised.
        QVERIFY(taken > 5000);
    }

    // The running key counts as AddToNumber does, from any last key.
    void runningKey_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("empty table") << u"000000000000000000"_s;
        QTest::newRow("carry") << u"000000000000000099"_s;
        QTest::newRow("width grows") << u"99"_s;
        QTest::newRow("not a number") << u"abc"_s;
        QTest::newRow("blanks in front") << u"   7"_s;
        QTest::newRow("negative") << u"-3"_s;
        // Forty digits exceed the range of a 64-bit integer.
        QTest::newRow("longer than a number") << QString(40, u'1');
    }
    void runningKey()
    {
        QFETCH(QString, last);
        // The key starts from the last stored key, and each next() returns the following one.
        RunningKey key(last);
        QString expected = last;
        for (int i = 0; i < 120; ++i) {
            // AddToNumber is applied to its own previous result, so the key is compared over 120
            // consecutive steps.
            expected = AddToNumber(expected, 1);
            const std::string_view next = key.next();
            // The view is turned into a QString before the next call to next().
            QCOMPARE(QString::fromUtf8(next.data(), qsizetype(next.size())), expected);
        }
    }
};

REGISTER_TEST(TestImportLine)
#include "test_import_line.moc"

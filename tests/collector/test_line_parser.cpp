/*
 * Tests LineParser in two ways: how it cuts chunks of text into lines at the chosen line end, and
 * how it turns one line into call fields and defect messages. For the configured layout,
 * parseConfigured writes the fields of a Record one after another and points each column range of
 * the layout at the field it just wrote, so a test changes one field and reads back that field and
 * the defects. The fixed columns of layout type 2, PbxType codes and the layout types that give no
 * fields are checked on their own. Defect lists are compared exactly and in order.
 */
#include "collector/core/line_parser.h"
#include "recording_reporter.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A record whose fields are placed one after the other, separated by a
// blank; the layout gets each field's columns, so any field can have any width.
struct Record {
    // These defaults give no defects under the default layout (configuredDuration's "normal" row
    // expects none), so each test's expected defects come only from the field it changes.
    QString date = u"23/05/25"_s;
    QString time = u"09:05pm"_s;
    QString extension = u"201"_s;
    QString trunk = u"01"_s;
    QString number = u"06301234567"_s;
    QString duration = u"00:02'25"_s;
    // Empty by default, but it is still placed, which adds one trailing blank and an empty range.
    QString extra; // a further field (account or direction) after the duration
};

// The layout is taken by value, so its column ranges can be overwritten without touching the
// caller's copy. extraRange is a pointer to member that picks which range of the layout receives
// the extra field; null sends it to a local that the parser never sees.
ParsedLine parseConfigured(const Record& r, CallRecordLayout layout = {}, int outputMode = 1,
                           ColumnRange CallRecordLayout::*extraRange = nullptr)
{
    QString line;
    const auto place = [&](const QString& field, ColumnRange& range) {
        if (!line.isEmpty())
            line += u' ';
        // The range is computed after the blank is appended, so the start skips the separator and
        // lands on the field's first character.
        range = {int(line.size()) + 1, int(line.size() + field.size())};
        line += field;
    };
    place(r.date, layout.date);
    place(r.time, layout.time);
    place(r.extension, layout.extension);
    place(r.trunk, layout.trunk);
    place(r.number, layout.number);
    place(r.duration, layout.duration);
    ColumnRange unused;
    // Both arms of the conditional are ColumnRange lvalues, so the reference binds to the chosen
    // member of the layout or to the local.
    place(r.extra, extraRange ? layout.*extraRange : unused);
    LineParser parser;
    // Configured layout type, with the output mode that the width checks and semicolon handling
    // depend on.
    parser.setPbxType({1, kLayoutConfigured, outputMode});
    parser.setLayout(layout);
    // parse is fed the whole line with its CR LF directly; takeLine is not involved.
    return parser.parse(line + u"\r\n"_s);
}

} // namespace

// Every slot ending in _data fills the rows that QFETCH reads in the slot of the same name.
class TestLineParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each chunk goes to takeLine in turn; the expected list holds, per chunk, the line returned
    // by that call or an empty string when none was returned.
    void assemblesLines_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QStringList>("chunks");
        // A returned line keeps its line end characters.
        QTest::addColumn<QStringList>("lines"); // one per chunk; empty: no line
        // Text still held by the parser after the last chunk.
        QTest::addColumn<QString>("remainder");
        const QString crlf = u"\r\n"_s;
        const QString lfcr = u"\n\r"_s;
        // The first chunk has no line end, so nothing comes out; the second completes "abcdef\r\n"
        // from both chunks.
        QTest::newRow("chunk without line end waits") << crlf << QStringList{u"abc"_s, u"def\r\n"_s}
                                                      << QStringList{QString(), u"abcdef\r\n"_s} << QString();
        // One call returns at most one line: "b\r\n" waits until the next call, which leaves "c"
        // behind.
        QTest::newRow("two lines: only the first now")
            << crlf << QStringList{u"a\r\nb\r\n"_s, u"c"_s} << QStringList{u"a\r\n"_s, u"b\r\n"_s} << u"c"_s;
        // The CR at the end of the first chunk and the LF at the start of the second still make
        // one line end.
        QTest::newRow("line end split over chunks")
            << crlf << QStringList{u"a\r"_s, u"\nb"_s} << QStringList{QString(), u"a\r\n"_s} << u"b"_s;
        // With LF CR set, "a\r\nb\r\n" contains no LF followed by CR, so no line is returned and
        // everything stays in the remainder.
        QTest::newRow("LF CR: CR LF never ends a line")
            << lfcr << QStringList{u"a\r\n"_s, u"b\r\n"_s} << QStringList{QString(), QString()}
            << u"a\r\nb\r\n"_s;
        QTest::newRow("LF CR line") << lfcr << QStringList{u"a\n\rb"_s} << QStringList{u"a\n\r"_s} << u"b"_s;
        // A line end on its own is returned as a line.
        QTest::newRow("empty line") << crlf << QStringList{u"\r\n"_s} << QStringList{u"\r\n"_s} << QString();
    }
    void assemblesLines()
    {
        QFETCH(QString, lineEnd);
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, lines);
        QFETCH(QString, remainder);
        LineParser parser;
        parser.setLineEnd(lineEnd);
        for (qsizetype i = 0; i < chunks.size(); ++i)
            QCOMPARE(parser.takeLine(chunks[i]).value_or(QString()), lines[i]);
        QCOMPARE(parser.remainder(), remainder);
    }

    // lineEndChoice 1 selects LF CR and 0 selects CR LF; 5 leaves the line end already in force.
    void configuredLayoutSetsTheLineEnd()
    {
        LineParser parser;
        CallRecordLayout layout;
        layout.lineEndChoice = 1;
        parser.setLayout(layout);
        QCOMPARE(parser.lineEnd(), u"\n\r"_s);
        layout.lineEndChoice = 5; // keeps the line end in force
        parser.setLayout(layout);
        QCOMPARE(parser.lineEnd(), u"\n\r"_s);
        layout.lineEndChoice = 0;
        parser.setLayout(layout);
        QCOMPARE(parser.lineEnd(), u"\r\n"_s);
    }

    // In every row the date comes out as month/day/year joined by slashes, whatever the input
    // order and separator. Order 0 is day-month-year, 1 month-day-year, 2 day-year-month and 5
    // year-month-day.
    void configuredDate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("defects");
        const QString slash = u"/"_s;
        QTest::newRow("day first, long year")
            << u"23/05/2025"_s << 0 << slash << u"05/23/25"_s << QStringList();
        // Parts shorter than two characters are zero-padded: "1/5/25" gives "05/01/25".
        QTest::newRow("short parts padded") << u"1/5/25"_s << 0 << slash << u"05/01/25"_s << QStringList();
        QTest::newRow("month first") << u"05/23/25"_s << 1 << slash << u"05/23/25"_s << QStringList();
        QTest::newRow("year first") << u"2025.05.23"_s << 5 << u"."_s << u"05/23/25"_s << QStringList();
        QTest::newRow("day-year-month") << u"23-25-05"_s << 2 << u"-"_s << u"05/23/25"_s << QStringList();
        // The year is kept as written; two or four characters are accepted, three are reported,
        // four not starting with 20 are reported, and more than four are reported.
        QTest::newRow("three-digit year")
            << u"23/05/205"_s << 0 << slash << u"05/23/205"_s
            << QStringList{u"Dátumban (23/05/205) az év nem lehet 3 karakter: 205"_s};
        QTest::newRow("year 1999")
            << u"23/05/1999"_s << 0 << slash << u"05/23/1999"_s
            << QStringList{u"Dátumban (23/05/1999) az év 4 karakteres, de kezdete nem 20.. : 1999"_s};
        QTest::newRow("five-digit year")
            << u"23/05/20255"_s << 0 << slash << u"05/23/20255"_s
            << QStringList{u"Dátumban (23/05/20255) az év több, mint 4 karakter: 20255"_s};
        // With one separator, everything after it becomes the year: "23/052025" gives day 23, year
        // "052025" and a missing month written as 00, each problem reported in that order.
        QTest::newRow("one separator")
            << u"23/052025"_s << 0 << slash << u"00/23/052025"_s
            << QStringList{u"Dátumban (23/052025) csak egy tagoló van: /"_s,
                           u"Dátumban (23/052025) az év több, mint 4 karakter: 052025"_s,
                           u"Dátumban (23/052025) a hó, nem 1..12 között van: 00"_s};
        // With no separator the whole field is the year; both separator messages appear, followed
        // by the year length and the zero month and day.
        QTest::newRow("no separator: all of it is the year")
            << u"230525"_s << 0 << slash << u"00/00/230525"_s
            << QStringList{u"Dátumban (230525) nincs tagoló: /"_s,
                           u"Dátumban (230525) csak egy tagoló van: /"_s,
                           u"Dátumban (230525) az év több, mint 4 karakter: 230525"_s,
                           u"Dátumban (230525) a hó, nem 1..12 között van: 00"_s,
                           u"Dátumban (230525) a nap, nem 1..31 között van: 00"_s};
        // An empty separator behaves like a missing one, so the whole "23/05/25" becomes the year.
        QTest::newRow("empty separator is never found")
            << u"23/05/25"_s << 0 << QString() << u"00/00/23/05/25"_s
            << QStringList{u"Dátumban (23/05/25) nincs tagoló: "_s,
                           u"Dátumban (23/05/25) csak egy tagoló van: "_s,
                           u"Dátumban (23/05/25) az év több, mint 4 karakter: 23/05/25"_s,
                           u"Dátumban (23/05/25) a hó, nem 1..12 között van: 00"_s,
                           u"Dátumban (23/05/25) a nap, nem 1..31 között van: 00"_s};
        // With order 7 each part comes out as 00, and only the month and the day are reported.
        QTest::newRow("order outside 0-5")
            << u"23/05/25"_s << 7 << slash << u"00/00/00"_s
            << QStringList{u"Dátumban (23/05/25) a hó, nem 1..12 között van: 00"_s,
                           u"Dátumban (23/05/25) a nap, nem 1..31 között van: 00"_s};
        // A month or day out of range is kept in the output as well as reported.
        QTest::newRow("month 13") << u"23/13/25"_s << 0 << slash << u"13/23/25"_s
                                  << QStringList{u"Dátumban (23/13/25) a hó, nem 1..12 között van: 13"_s};
        QTest::newRow("day 32") << u"32/05/25"_s << 0 << slash << u"05/32/25"_s
                                << QStringList{u"Dátumban (32/05/25) a nap, nem 1..31 között van: 32"_s};
        // A three-character day gives both the length message and the range message.
        QTest::newRow("three-digit day")
            << u"123/05/25"_s << 0 << slash << u"05/123/25"_s
            << QStringList{u"Dátumban (123/05/25) a nap több, mint 2 karakter: 123"_s,
                           u"Dátumban (123/05/25) a nap, nem 1..31 között van: 123"_s};
        // Only the separator's first character is removed: the second stays in front.
        QTest::newRow("two-character separator")
            << u"23--05--25"_s << 0 << u"--"_s << u"-05/23/-25"_s
            << QStringList{u"Dátumban (23--05--25) az év nem lehet 3 karakter: -25"_s,
                           u"Dátumban (23--05--25) a hó több, mint 2 karakter: -05"_s,
                           u"Dátumban (23--05--25) a hó, nem 1..12 között van: -05"_s};
    }
    // Only the date field and the layout's order and separator change; bad must be set exactly
    // when there is a defect.
    void configuredDate()
    {
        QFETCH(QString, field);
        QFETCH(int, order);
        QFETCH(QString, separator);
        QFETCH(QString, date);
        QFETCH(QStringList, defects);
        Record record;
        record.date = field;
        CallRecordLayout layout;
        layout.dateOrder = order;
        layout.dateSeparator = separator;
        const ParsedLine parsed = parseConfigured(record, layout);
        QCOMPARE(parsed.fields.date, date);
        QCOMPARE(parsed.defects, defects);
        QCOMPARE(parsed.bad, !defects.isEmpty());
    }

    // The time always comes out in 12-hour form with a DE or DU marker; am maps to DE and pm to
    // DU.
    void configuredTime_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("defects");
        // On a 24-hour clock, hours 0 and 24 become 12 DE, 1 to 11 stay DE, 12 is DU, and 13 to 23
        // are lowered by twelve with DU: 13:45 gives 01:45DU.
        QTest::newRow("24h midnight hour") << u"00:05"_s << true << u"12:05DE"_s << QStringList();
        QTest::newRow("24h before noon") << u"11:59"_s << true << u"11:59DE"_s << QStringList();
        QTest::newRow("24h noon") << u"12:30"_s << true << u"12:30DU"_s << QStringList();
        QTest::newRow("24h afternoon") << u"13:45"_s << true << u"01:45DU"_s << QStringList();
        QTest::newRow("24h 23") << u"23:00"_s << true << u"11:00DU"_s << QStringList();
        QTest::newRow("24h hour 24") << u"24:10"_s << true << u"12:10DE"_s << QStringList();
        QTest::newRow("24h hour 25") << u"25:00"_s << true << u"25:00??"_s
                                     << QStringList{u"24 órás időpontban (25:00) az óra hibás: 25"_s};
        // On a 12-hour clock the marker is matched in either case; defect messages quote the field
        // with the marker in capitals.
        QTest::newRow("12h pm") << u"09:05pm"_s << false << u"09:05DU"_s << QStringList();
        QTest::newRow("12h AM in capitals") << u"12:10AM"_s << false << u"12:10DE"_s << QStringList();
        QTest::newRow("12h without marker")
            << u"09:05"_s << false << u"09:05??"_s
            << QStringList{u"12 órás időpontban (09:05) hiányzó DE/DU jelölő: am/pm"_s};
        // An hour outside 1 to 12 is reported, but the marker is still converted.
        QTest::newRow("12h hour 13") << u"13:05am"_s << false << u"13:05DE"_s
                                     << QStringList{u"12 órás időpontban (13:05AM) az óra hibás: 13"_s};
        QTest::newRow("12h hour 00") << u"00:05pm"_s << false << u"00:05DU"_s
                                     << QStringList{u"12 órás időpontban (00:05PM) az óra hibás: 00"_s};
        // Without ':' the output repeats 09 as the minute, giving 09:09DU, and the missing
        // separator is reported.
        QTest::newRow("no separator")
            << u"0905pm"_s << false << u"09:09DU"_s << QStringList{u"Időpontban (0905PM) nincs tagoló: :"_s};
        // The minute is checked against 0 to 59 on both clocks and kept when it is out of range.
        QTest::newRow("minute 75") << u"09:75pm"_s << false << u"09:75DU"_s
                                   << QStringList{u"Időpontban (09:75PM) a perc hibás: 75"_s};
        QTest::newRow("minute 60 on 24h")
            << u"10:60"_s << true << u"10:60DE"_s << QStringList{u"Időpontban (10:60) a perc hibás: 60"_s};
    }
    // bad is not checked here, only the time text and the defects.
    void configuredTime()
    {
        QFETCH(QString, field);
        QFETCH(bool, clock24);
        QFETCH(QString, time);
        QFETCH(QStringList, defects);
        Record record;
        record.time = field;
        CallRecordLayout layout;
        layout.clock24 = clock24;
        const ParsedLine parsed = parseConfigured(record, layout);
        QCOMPARE(parsed.fields.time, time);
        QCOMPARE(parsed.defects, defects);
    }

    void hourWithoutDigitsAsksAboutTheDecrement()
    {
        // "1:" lies between "12" and "23" as text; lowering it by twelve is
        // impossible and is reported, the hour stays as it was.
        RecordingReporter reporter;
        Record record;
        // On a 24-hour clock the hour "1:" goes through the lowering by twelve.
        record.time = u"1::30"_s;
        CallRecordLayout layout;
        layout.clock24 = true;
        const ParsedLine parsed = parseConfigured(record, layout);
        // The output joins the hour "1:", the separator and the minute ":3", then DU, even though
        // the hour could not be lowered.
        QCOMPARE(parsed.fields.time, u"1:::3DU"_s);
        // That failure reaches the reporter as a plain message, not through the defect list.
        QCOMPARE(reporter.take(), QList{plain(u"Nem növelhető: 1:"_s)});
    }

    // The duration is hours:minutes'seconds; each part is padded to two characters. Minutes and
    // seconds are range-checked, hours are not, but hours longer than two characters are reported.
    void configuredDuration_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QStringList>("defects");
        QTest::newRow("normal") << u"00:02'25"_s << u"00:02'25"_s << QStringList();
        // "0:2'5" is padded to "00:02'05".
        QTest::newRow("short parts") << u"0:2'5"_s << u"00:02'05"_s << QStringList();
        QTest::newRow("long hours have no range") << u"99:59'59"_s << u"99:59'59"_s << QStringList();
        QTest::newRow("mark after the seconds")
            << u"00:02'25x"_s << u"00:02'25x"_s
            << QStringList{u"Tartamban (00:02'25x) a m.perc több, mint 2 karakter: 25x"_s};
        QTest::newRow("75 minutes") << u"01:75'00"_s << u"01:75'00"_s
                                    << QStringList{u"Tartamban (01:75'00) a perc hibás: 75"_s};
        // A seconds value of 60 is reported with the same wording used for the minute.
        QTest::newRow("60 seconds") << u"00:00'60"_s << u"00:00'60"_s
                                    << QStringList{u"Tartamban (00:00'60) a perc hibás: 60"_s};
        // Without ':' the hours come out as 00 and everything before the apostrophe becomes the
        // minutes: "0002'25" gives "00:0002'25".
        QTest::newRow("no minute separator")
            << u"0002'25"_s << u"00:0002'25"_s
            << QStringList{u"Tartamban (0002'25) nincs perc tagoló: :"_s,
                           u"Tartamban (0002'25) a perc több, mint 2 karakter: 0002"_s};
        // Without the apostrophe the minutes come out as 00 and the rest is taken as the seconds:
        // "00:0225" gives "00:00'0225".
        QTest::newRow("no second separator")
            << u"00:0225"_s << u"00:00'0225"_s
            << QStringList{u"Tartamban (00:0225) nincs m.perc tagoló: '"_s,
                           u"Tartamban (00:0225) a m.perc több, mint 2 karakter: 0225"_s};
        QTest::newRow("three-digit hours")
            << u"123:00'00"_s << u"123:00'00"_s
            << QStringList{u"Tartamban (123:00'00) az óra több, mint 2 karakter: 123"_s};
    }
    void configuredDuration()
    {
        QFETCH(QString, field);
        QFETCH(QString, duration);
        QFETCH(QStringList, defects);
        Record record;
        record.duration = field;
        // Default layout; only the duration column differs.
        const ParsedLine parsed = parseConfigured(record);
        QCOMPARE(parsed.fields.duration, duration);
        QCOMPARE(parsed.defects, defects);
    }

    // A leading '*' in the extension marks an account code: the '*' becomes 'X' in the extension
    // and the rest becomes the account, otherwise the account is "....". incomingMarks is a
    // comma-separated list of the characters that mark an incoming number.
    void configuredExtensionAndNumber_data()
    {
        QTest::addColumn<QString>("extensionField");
        QTest::addColumn<QString>("numberField");
        QTest::addColumn<QString>("incomingMarks");
        QTest::addColumn<int>("outputMode");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("defects");
        const QString marks = u"<,>"_s;
        const QString dots = u"...."_s;
        // Leading blanks of the extension are removed.
        QTest::newRow("plain extension trimmed")
            << u" 201"_s << u"0612345"_s << marks << 1 << u"201"_s << dots << u"0612345"_s << QStringList();
        QTest::newRow("account in four columns") << u"*123"_s << u"0612345"_s << marks << 1 << u"X123"_s
                                                 << u"123"_s << u"0612345"_s << QStringList();
        // In output mode 1, an extension longer than four characters is reported; in mode 2 the
        // same field passes.
        QTest::newRow("account in five columns, fixed width")
            << u"*1234"_s << u"0612345"_s << marks << 1 << u"X1234"_s << u"1234"_s << u"0612345"_s
            << QStringList{u"Mellék száma hosszabb 4 karakternél: *1234"_s};
        QTest::newRow("account in five columns, semicolon output")
            << u"*1234"_s << u"0612345"_s << marks << 2 << u"X1234"_s << u"1234"_s << u"0612345"_s
            << QStringList();
        // "*12345" leaves a five-character account, so in mode 1 both the extension and the
        // account are reported; both messages quote the raw field.
        QTest::newRow("long account")
            << u"*12345"_s << u"0612345"_s << marks << 1 << u"X12345"_s << u"12345"_s << u"0612345"_s
            << QStringList{u"Mellék száma hosszabb 4 karakternél: *12345"_s,
                           u"Account hosszabb 4 karakternél: *12345"_s};
        // The account keeps its trailing blank: "*12 " gives "X12 " and "12 ".
        QTest::newRow("account keeps its blanks") << u"*12 "_s << u"0612345"_s << marks << 2 << u"X12 "_s
                                                  << u"12 "_s << u"0612345"_s << QStringList();
        // A number that starts with an incoming mark is kept as it is; an outgoing one loses any
        // mark inside it: "06<1234" gives "061234".
        QTest::newRow("incoming left as it is")
            << u"201"_s << u"<A>"_s << marks << 1 << u"201"_s << dots << u"<A>"_s << QStringList();
        QTest::newRow("outgoing loses stray marks")
            << u"201"_s << u"06<1234"_s << marks << 1 << u"201"_s << dots << u"061234"_s << QStringList();
        // A configured mark other than '<' puts "<->" in front. For the 36-character "B" plus 35
        // ones, the prefix makes 39, which is cut to 36: "<->B" plus 32 ones.
        QTest::newRow("own incoming mark")
            << u"201"_s << u"B1234"_s << u"B"_s << 1 << u"201"_s << dots << u"<->B1234"_s << QStringList();
        QTest::newRow("own incoming mark cut to 36")
            << u"201"_s << QString(u'B' + QString(35, u'1')) << u"B"_s << 1 << u"201"_s << dots
            << QString(u"<->B"_s + QString(32, u'1')) << QStringList();
        // With no marks, no number counts as incoming, and "<1>" loses both angle brackets.
        QTest::newRow("empty marks: every call outgoing")
            << u"201"_s << u"<1>"_s << QString() << 1 << u"201"_s << dots << u"1"_s << QStringList();
        // In mode 2 a 37-character number is kept whole but still reported.
        QTest::newRow("number longer than 36")
            << u"201"_s << QString(37, u'1') << marks << 2 << u"201"_s << dots << QString(37, u'1')
            << QStringList{u"Telefonszám hosszabb 36 karakternél: "_s + QString(37, u'1')};
    }
    void configuredExtensionAndNumber()
    {
        QFETCH(QString, extensionField);
        QFETCH(QString, numberField);
        QFETCH(QString, incomingMarks);
        QFETCH(int, outputMode);
        QFETCH(QString, extension);
        QFETCH(QString, account);
        QFETCH(QString, number);
        QFETCH(QStringList, defects);
        Record record;
        record.extension = extensionField;
        record.number = numberField;
        CallRecordLayout layout;
        layout.incomingMarks = incomingMarks;
        const ParsedLine parsed = parseConfigured(record, layout, outputMode);
        QCOMPARE(parsed.fields.extension, extension);
        QCOMPARE(parsed.fields.account, account);
        QCOMPARE(parsed.fields.number, number);
        QCOMPARE(parsed.defects, defects);
    }

    // With accountInExtension off, the account comes from its own column and the extension keeps
    // its '*'.
    void separateAccountAndDirectionFields()
    {
        Record record;
        record.extension = u"*201"_s;
        record.number = u"0612345"_s;
        record.extra = u"A17"_s;
        CallRecordLayout layout;
        layout.accountInExtension = false;
        ParsedLine parsed = parseConfigured(record, layout, 1, &CallRecordLayout::account);
        QCOMPARE(parsed.fields.extension, u"*201"_s);
        QCOMPARE(parsed.fields.account, u"A17"_s);

        // Reset, so accountInExtension returns to its default before the direction checks.
        layout = CallRecordLayout();
        // With account codes off, the account is "....". The direction is read from its own
        // column: a value equal to outgoingValue makes the call outgoing, and any other value
        // makes it incoming with "<->" in front of the number.
        layout.accountCodes = false;
        layout.directionFromNumber = false;
        layout.outgoingValue = u"O"_s;
        record.extra = u"O"_s;
        parsed = parseConfigured(record, layout, 1, &CallRecordLayout::direction);
        QCOMPARE(parsed.fields.account, u"...."_s);
        QCOMPARE(parsed.fields.number, u"0612345"_s);
        record.extra = u"I"_s;
        parsed = parseConfigured(record, layout, 1, &CallRecordLayout::direction);
        QCOMPARE(parsed.fields.number, u"<->0612345"_s);
        QVERIFY(parsed.defects.isEmpty());
    }

    // A trunk longer than two characters is reported only in fixed-width output mode 1.
    void longTrunkInFixedWidthOutput()
    {
        Record record;
        record.trunk = u"123"_s;
        QCOMPARE(parseConfigured(record, {}, 1).defects,
                 QStringList{u"Fővonal száma hosszabb 2 karakternél: 123"_s});
        QVERIFY(parseConfigured(record, {}, 2).defects.isEmpty());
    }

    // Type 2 columns come from the PBX code alone, with no layout set. The date is reordered to
    // month first, the time keeps its leading blank and its AM/PM, and the number keeps its
    // 20-column padding.
    void fixedColumns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields"); // date, time, extension, trunk, number, duration, account
        QTest::addColumn<bool>("bad");
        QTest::addColumn<QStringList>("defects");
        QTest::newRow("plain call")
            << u"23/05/25  9:05PM 201  01 06301234567          00:02'25 ....\r\n"_s
            << QStringList{u"05/23/25"_s, u" 9:05PM"_s, u"201"_s, u"01"_s, u"06301234567         "_s,
                           u"00:02'25"_s, u"...."_s}
            << false << QStringList();
        // "*12 " in the four-column extension gives "X12 " and the account "12 ".
        QTest::newRow("account code")
            << u"01/06/25 10:24AM *12  02 0036123456789        00:10'00\r\n"_s
            << QStringList{u"06/01/25"_s, u"10:24AM"_s, u"X12 "_s, u"02"_s, u"0036123456789       "_s,
                           u"00:10'00"_s, u"12 "_s}
            << false << QStringList();
        // The line end would split the record line in two.
        QTest::newRow("short line: the line end falls into a field")
            << u"01/06/25\r\n"_s
            << QStringList{u"06/01/25"_s, u"\n"_s, QString(), QString(), QString(), QString(), u"...."_s}
            << true << QStringList{u"Időpont mezőben pontosvessző vagy sorvég karakter van: <LF>"_s};
        // The import would cut the record line at the ";".
        QTest::newRow("semicolon in the number")
            << u"23/05/25  9:05PM 201  01 06;1'2\"45678         00:02'25\r\n"_s
            << QStringList{u"05/23/25"_s, u" 9:05PM"_s, u"201"_s, u"01"_s, u"06;1'2\"45678        "_s,
                           u"00:02'25"_s, u"...."_s}
            << true
            << QStringList{
                   u"Tel.szám mezőben pontosvessző vagy sorvég karakter van: 06;1'2\"45678        "_s};
    }
    // hasFields must hold even for the short and bad rows.
    void fixedColumns()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QFETCH(bool, bad);
        QFETCH(QStringList, defects);
        LineParser parser;
        parser.setPbxType(PbxType::fromCode(u"1-002-01"_s));
        const ParsedLine parsed = parser.parse(line);
        QVERIFY(parsed.hasFields);
        const CallFields& f = parsed.fields;
        QCOMPARE((QStringList{f.date, f.time, f.extension, f.trunk, f.number, f.duration, f.account}),
                 fields);
        QCOMPARE(parsed.bad, bad);
        QCOMPARE(parsed.defects, defects);
    }

    // No ";", CR or LF reaches a field of a fixed-width record line; the
    // semicolon record removes the ";" itself, but not a line end.
    void fieldCharactersThatWouldSplitTheLine_data()
    {
        // Output modes 0 and 1 report a ';' in a field; mode 2 removes it itself, but still
        // reports a lone LF. In the message, CR and LF are shown as <CR> and <LF>.
        QTest::addColumn<int>("outputMode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("defects");
        const QString message = u"Tel.szám mezőben pontosvessző vagy sorvég karakter van: "_s;
        QTest::newRow("fixed width, semicolon") << 1 << u"06;12"_s << QStringList{message + u"06;12"_s};
        QTest::newRow("day of receipt, semicolon") << 0 << u"06;12"_s << QStringList{message + u"06;12"_s};
        QTest::newRow("semicolon record, semicolon") << 2 << u"06;12"_s << QStringList();
        QTest::newRow("semicolon record, lone LF")
            << 2 << u"06\n12"_s << QStringList{message + u"06<LF>12"_s};
        QTest::newRow("fixed width, lone CR") << 1 << u"06\r12"_s << QStringList{message + u"06<CR>12"_s};
        QTest::newRow("fixed width, clean") << 1 << u"0612"_s << QStringList();
    }
    void fieldCharactersThatWouldSplitTheLine()
    {
        QFETCH(int, outputMode);
        QFETCH(QString, number);
        QFETCH(QStringList, defects);
        Record record;
        record.number = number;
        const ParsedLine parsed = parseConfigured(record, {}, outputMode);
        QCOMPARE(parsed.defects, defects);
        QCOMPARE(parsed.bad, !defects.isEmpty());
    }

    // Discarded text that ends no line is taken at once; the line end that
    // would have closed it is dropped when it comes next, whole or split.
    void unfinishedTextAndItsLineEnd_data()
    {
        // takeLine returns nothing for text without a line end, takeUnfinished then hands the text
        // over and empties the remainder, and the next text must give its line without the
        // leftover line end.
        QTest::addColumn<QString>("discarded");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("line"); // the line the next text gives
        QTest::newRow("line end follows") << u"noise"_s << u"\r\nA\r\n"_s << u"noise"_s << u"A\r\n"_s;
        // The CR was taken with the discarded text, so the LF that starts the next text is
        // dropped.
        QTest::newRow("line end split by the cut")
            << u"noise\r"_s << u"\nA\r\n"_s << u"noise\r"_s << u"A\r\n"_s;
        QTest::newRow("no line end follows") << u"noise"_s << u"A\r\n"_s << u"noise"_s << u"A\r\n"_s;
        // A CR followed by "A" ended no line, so nothing is dropped from the next text.
        QTest::newRow("CR that was no line end") << u"noise\r"_s << u"A\r\n"_s << u"noise\r"_s << u"A\r\n"_s;
    }
    void unfinishedTextAndItsLineEnd()
    {
        QFETCH(QString, discarded);
        QFETCH(QString, next);
        QFETCH(QString, taken);
        QFETCH(QString, line);
        LineParser parser;
        QVERIFY(!parser.takeLine(discarded));
        QCOMPARE(parser.takeUnfinished(), taken);
        QCOMPARE(parser.remainder(), QString());
        QCOMPARE(parser.takeLine(next).value_or(QString()), line);
        QCOMPARE(parser.remainder(), QString());
    }

    // Many lines and pieces in any cutting give the lines in order, with the
    // line end found across the cuts.
    void assemblesManyPieces()
    {
        // 2000 lines, each ending in CR LF.
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += u"line "_s + QString::number(i) + u"\r\n"_s;
        // Width 7 cuts between CR and LF at many points; widths 1000 and the full size put many
        // lines into one chunk.
        for (int width : {1, 2, 7, 1000, int(text.size())}) {
            LineParser parser;
            QStringList lines;
            for (qsizetype at = 0; at < text.size(); at += width) {
                // takeLine returns one line per call, so the loop below drains the other complete
                // lines with empty chunks.
                if (auto line = parser.takeLine(text.mid(at, width)))
                    lines.append(*line);
                while (parser.hasCompleteLine())
                    lines.append(*parser.takeLine(QString()));
            }
            QCOMPARE(lines.size(), 2000);
            // Rejoining the lines must give back the input exactly, so no character is lost or
            // doubled across the cuts.
            QCOMPARE(lines.join(QString()), text);
        }
    }

    // A code reads as variant, layout type and output mode, separated by hyphens.
    void pbxTypes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("layoutType");
        QTest::addColumn<int>("outputMode");
        QTest::newRow("test") << u"1-000-00"_s << 1 << 0 << 0;
        QTest::newRow("KX-TDA") << u"1-002-01"_s << 1 << 2 << 1;
        QTest::newRow("CSV") << u"1-999-02"_s << 1 << 999 << 2;
        // An empty or non-numeric code gives zero for all three.
        QTest::newRow("empty") << QString() << 0 << 0 << 0;
        QTest::newRow("garbage") << u"x-abc-zz"_s << 0 << 0 << 0;
    }
    void pbxTypes()
    {
        QFETCH(QString, code);
        const PbxType type = PbxType::fromCode(code);
        QTEST(type.variant, "variant");
        QTEST(type.layoutType, "layoutType");
        QTEST(type.outputMode, "outputMode");
    }

    // Layout type 5 gives no fields and an empty line; type 1 returns the raw line unchanged.
    void otherLayoutTypesGiveNoFields()
    {
        LineParser parser;
        parser.setPbxType({1, 5, 1});
        const ParsedLine parsed = parser.parse(u"anything\r\n"_s);
        QVERIFY(!parsed.hasFields);
        QVERIFY(parsed.line.isEmpty());
        parser.setPbxType({1, 1, 0});
        QCOMPARE(parser.parse(u"anything\r\n"_s).line, u"anything\r\n"_s);
    }
};

// The class declares Q_OBJECT inside this .cpp file, so the moc output included next must be
// compiled with it.
REGISTER_TEST(TestLineParser)
#include "test_line_parser.moc"

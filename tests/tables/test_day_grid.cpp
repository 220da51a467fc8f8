/*
 * Tests the day grid's pure functions without a database. The grid splits each hour into twelve
 * five-minute cells. The tests cover cell captions and times, the cells a band covers and the band
 * colours. They also cover the checks on typed and stored band times, and the BandEntry state that
 * fills a band's start and end from two clicks. The data-driven tests feed their rows through
 * QFETCH.
 */
#include "pricing/core/day_grid.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registering these optionals lets them serve as columns of QTest data rows.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<quint32>)

namespace {

// Writes each cell as hour/slice without leading zeros, so {8, 1} becomes 8/1, to compare with the
// expected first and last cells.
QString cellsText(const QList<GridCell>& cells)
{
    QStringList parts;
    for (const GridCell& cell : cells)
        parts.append(QString::number(cell.hour) + u'/' + QString::number(cell.slice));
    return parts.join(u' ');
}

// The overlap fault text, shared by the rows that expect it.
const QString kOverlap =
    u"A megadott intervallum már részben vagy egészében;lefedett egy másik díjtétellel. Először azt törölni kell."_s;

} // namespace

// The day grid of the time bands: which cells a band covers, the colours, the
// checks of a new band and the two-click entry.
class TestDayGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labels()
    {
        QCOMPARE(hourCaption(0), u"00"_s);
        QCOMPARE(hourCaption(23), u"23"_s);
        QCOMPARE(sliceLabel(0), u"00-05"_s);
        QCOMPARE(sliceLabel(11), u"55-60"_s);
        // A cell starts at its hour plus slice times five minutes and ends one second before the
        // next cell, so cell {9, 11} ends at 09:59:59.
        QCOMPARE(cellStart({8, 1}), u"08:05:00"_s);
        QCOMPARE(cellEnd({9, 11}), u"09:59:59"_s);
        QCOMPARE(cellEnd({0, 0}), u"00:04:59"_s);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("tol");
        QTest::addColumn<QString>("ig");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("one cell") << u"10:00:00"_s << u"10:04:59"_s << 1 << u"10/0"_s << u"10/0"_s;
        QTest::newRow("within an hour") << u"10:15:00"_s << u"10:29:59"_s << 3 << u"10/3"_s << u"10/5"_s;
        // Cells 8/1 to 8/11 make 11, and hour 9 adds its 12, for 23 in all.
        QTest::newRow("over an hour's end") << u"08:05:00"_s << u"09:59:59"_s << 23 << u"8/1"_s << u"9/11"_s;
        // Hour 6 gives only its last cell, hours 7 and 8 give 24, and hour 9 gives its first cell:
        // 1 + 24 + 1 = 26.
        QTest::newRow("hours between are whole")
            << u"06:55:00"_s << u"09:04:59"_s << 26 << u"6/11"_s << u"9/0"_s;
        // 24 hours times 12 cells = 288.
        QTest::newRow("the whole day") << u"00:00:00"_s << u"23:59:59"_s << 288 << u"0/0"_s << u"23/11"_s;
        // An inverted or blank range covers no cells, so the first and last cells are not
        // compared.
        QTest::newRow("start after end") << u"10:00:00"_s << u"09:59:59"_s << 0 << QString() << QString();
        QTest::newRow("blank") << QString::fromUtf16(kBlankBandStart) << u"09:59:59"_s << 0 << QString()
                               << QString();
    }
    void cells()
    {
        QFETCH(QString, tol);
        QFETCH(QString, ig);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<GridCell> cells = bandCells(tol, ig);
        QCOMPARE(cells.size(), count);
        if (count > 0) {
            QCOMPARE(cellsText({cells.front()}), first);
            QCOMPARE(cellsText({cells.back()}), last);
        }
    }

    // Pure green for band 0, green lowered by 16 a step, up to F.
    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<quint32>>("colour");
        QTest::addColumn<int>("green");
        // Green sits in the second byte of the value: 255 * 256 = 65280. Band 5 lowers green by 5
        // * 16 = 80 to 175, and 175 * 256 = 44800.
        QTest::newRow("0") << u"0"_s << std::optional<quint32>(65280) << 255;
        QTest::newRow("5") << u"5"_s << std::optional<quint32>(44800) << 175;
        QTest::newRow("A") << u"A"_s << std::optional<quint32>(24320) << 95;
        QTest::newRow("F") << u"F"_s << std::optional<quint32>(3840) << 15;
        // These rows yield nullopt: a letter past F, two characters, a small letter and an empty
        // text.
        QTest::newRow("G keeps the normal look") << u"G"_s << std::optional<quint32>() << 0;
        QTest::newRow("two characters") << u"10"_s << std::optional<quint32>() << 0;
        QTest::newRow("small letter") << u"a"_s << std::optional<quint32>() << 0;
        QTest::newRow("empty") << QString() << std::optional<quint32>() << 0;
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<quint32>, colour);
        QFETCH(int, green);
        QCOMPARE(bandColour(text), colour);
        // rgbOfColourValue splits the value back into channels, so only green may be non-zero and
        // it must equal the row's green.
        if (colour)
            QCOMPARE(rgbOfColourValue(*colour), (Rgb{0, green, 0}));
    }

    // The checks of a new band beside an existing band 08:05:00-09:59:59.
    void newBand_data()
    {
        QTest::addColumn<QString>("tol");
        QTest::addColumn<QString>("ig");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<std::optional<QString>>("fault");
        // One shared fault covers any missing field; a fee made of a single space counts as
        // missing.
        const auto required = std::optional<QString>(u"Mindhárom mező kötelezően kitöltendő."_s);
        QTest::newRow("no start") << QString::fromUtf16(kBlankBandStart) << u"10:59:59"_s << u"12"_s
                                  << required;
        QTest::newRow("no end") << u"10:00:00"_s << QString::fromUtf16(kBlankBandEnd) << u"12"_s << required;
        QTest::newRow("no fee") << u"10:00:00"_s << u"10:59:59"_s << u" "_s << required;
        QTest::newRow("start after end") << u"10:00:00"_s << u"09:59:59"_s << u"12"_s
                                         << std::optional<QString>(u"Kezdő időpont nagyobb, mint záró."_s);
        // 09:55:00 starts in cell 9/11, which the existing band already holds.
        QTest::newRow("touches the last cell")
            << u"09:55:00"_s << u"10:59:59"_s << u"12"_s << std::optional<QString>(kOverlap);
        QTest::newRow("covers the band")
            << u"07:00:00"_s << u"11:59:59"_s << u"12"_s << std::optional<QString>(kOverlap);
        // A band that ends or starts right next to 8/1 to 9/11 shares no cell with it and is
        // allowed; the fee 1,5 shows that a comma decimal passes the check.
        QTest::newRow("right after it")
            << u"10:00:00"_s << u"10:59:59"_s << u"12"_s << std::optional<QString>();
        QTest::newRow("right before it")
            << u"07:00:00"_s << u"08:04:59"_s << u"1,5"_s << std::optional<QString>();
    }
    void newBand()
    {
        QFETCH(QString, tol);
        QFETCH(QString, ig);
        QFETCH(QString, fee);
        QFETCH(std::optional<QString>, fault);
        DayGrid grid;
        // mark fills cells 8/1 to 9/11 with the band's letter and leaves 8/0 empty, as the next
        // checks show.
        grid.mark(u"08:05:00"_s, u"09:59:59"_s, u"0"_s);
        QCOMPARE(grid.cell(8, 0), QString());
        QCOMPARE(grid.cell(8, 1), u"0"_s);
        QCOMPARE(grid.cell(9, 11), u"0"_s);
        QCOMPARE(bandInputFault(tol, ig, fee, grid), fault);
    }

    void fileTimes_data()
    {
        QTest::addColumn<QString>("tol");
        QTest::addColumn<QString>("ig");
        QTest::addColumn<bool>("good");
        QTest::newRow("cells") << u"08:05:00"_s << u"09:59:59"_s << true;
        // The rows reject a start off a five-minute boundary, an end that is not the last second
        // of a cell, seconds other than 00 on a start, hour 24, a one-digit hour, and a start
        // after the end.
        QTest::newRow("start off a cell") << u"08:03:00"_s << u"09:59:59"_s << false;
        QTest::newRow("end off a cell") << u"08:05:00"_s << u"09:55:59"_s << false;
        QTest::newRow("seconds of the start") << u"08:05:30"_s << u"09:59:59"_s << false;
        QTest::newRow("hour 24") << u"24:00:00"_s << u"24:04:59"_s << false;
        QTest::newRow("short") << u"8:05:00"_s << u"09:59:59"_s << false;
        QTest::newRow("order") << u"10:00:00"_s << u"09:59:59"_s << false;
    }
    void fileTimes()
    {
        QFETCH(QString, tol);
        QFETCH(QString, ig);
        QFETCH(bool, good);
        QCOMPARE(!bandTimesFault(tol, ig).has_value(), good);
    }

    // Clicks alternate between the start and the end; the fee comes after
    // the end; a third click starts again.
    void twoClickEntry()
    {
        BandEntry entry;
        QCOMPARE(entry.highlighted(), BandEntry::Field::Start);
        // click returns true only on the click that sets the end and so completes the pair.
        QVERIFY(!entry.click({8, 1}));
        QCOMPARE(entry.start(), u"08:05:00"_s);
        QCOMPARE(entry.highlighted(), BandEntry::Field::End);
        QVERIFY(entry.click({9, 11}));
        QCOMPARE(entry.end(), u"09:59:59"_s);
        QCOMPARE(entry.highlighted(), BandEntry::Field::Fee);
        // A third click begins a new pair: the start is replaced, and the old end stays until the
        // next click.
        QVERIFY(!entry.click({12, 0}));
        QCOMPARE(entry.start(), u"12:00:00"_s);
        QCOMPARE(entry.end(), u"09:59:59"_s);
        QCOMPARE(entry.highlighted(), BandEntry::Field::End);
        entry.reset();
        // reset restores the blank masks, whose seconds stay fixed at 00 and 59.
        QCOMPARE(entry.start(), u"  :  :00"_s);
        QCOMPARE(entry.end(), u"  :  :59"_s);
    }
};

REGISTER_TEST(TestDayGrid)
#include "test_day_grid.moc"

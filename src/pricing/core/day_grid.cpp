/*
 * Maps time bands onto a 24 × 12 grid of five-minute cells and checks band input against it.
 * bandCells turns a start and end into covered cells; DayGrid marks them with a band's text and
 * reports whether any is taken, which bandInputFault uses to refuse overlaps. cellStart, cellEnd
 * and BandEntry turn grid clicks into a start, then an end.
 */
#include "pricing/core/day_grid.h"

#include "common/core/text_utils.h"

using namespace Qt::StringLiterals;

namespace {

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

struct HourMinute {
    int hour = 0;
    int minute = 0;
};

// Characters 1-2 and 4-5 of a time; nothing when they are not numbers of a day.
std::optional<HourMinute> hourMinute(const QString& time)
{
    // Shorter texts cannot hold hh:mm, so they cover no cells.
    if (time.size() < 5)
        return std::nullopt;
    const std::optional<qint64> hour = parseInteger(time.mid(0, 2));
    const std::optional<qint64> minute = parseInteger(time.mid(3, 2));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return HourMinute{int(*hour), int(*minute)};
}

int cellIndex(GridCell cell)
{
    // Cells are stored hour by hour: hour 2, slice 3 is index 27.
    return cell.hour * kDayGridSlices + cell.slice;
}

} // namespace

QString hourCaption(int hour)
{
    return twoDigits(hour);
}

QString sliceLabel(int slice)
{
    return twoDigits(slice * 5) + u'-' + twoDigits(slice * 5 + 5);
}

QString cellStart(GridCell cell)
{
    return hourCaption(cell.hour) + u':' + sliceLabel(cell.slice).left(2) + u":00"_s;
}

QString cellEnd(GridCell cell)
{
    // The end is the slice's first minute plus 4 with seconds 59, so hour 9, slice 11 ends at
    // 09:59:59.
    return hourCaption(cell.hour) + u':' + AddToNumber(sliceLabel(cell.slice).left(2), 4) + u":59"_s;
}

QList<GridCell> bandCells(const QString& tol, const QString& ig)
{
    const std::optional<HourMinute> from = hourMinute(tol);
    const std::optional<HourMinute> to = hourMinute(ig);
    if (!from || !to)
        return {};
    // Seconds are ignored; each time falls in the cell of its minute. Example: 08:10:00 to
    // 09:04:59 gives slices 2-11 of hour 8 and slice 0 of hour 9, 11 cells; a start hour after the
    // end hour gives none.
    const int r1 = from->minute / 5;
    const int r2 = to->minute / 5;
    QList<GridCell> cells;
    for (int hour = from->hour; hour <= to->hour; ++hour) {
        const int first = hour == from->hour ? r1 : 0;
        const int last = hour == to->hour ? r2 : kDayGridSlices - 1;
        for (int slice = first; slice <= last; ++slice)
            cells.append({hour, slice});
    }
    return cells;
}

void DayGrid::clear()
{
    m_cells.fill(QString());
}

void DayGrid::mark(const QString& tol, const QString& ig, const QString& text)
{
    for (const GridCell& cell : bandCells(tol, ig))
        m_cells[std::size_t(cellIndex(cell))] = text;
}

QString DayGrid::cell(GridCell at) const
{
    // A coordinate outside the grid reads as an empty cell instead of indexing past the array.
    if (at.hour < 0 || at.hour >= kDayGridHours || at.slice < 0 || at.slice >= kDayGridSlices)
        return QString();
    return m_cells[std::size_t(cellIndex(at))];
}

bool DayGrid::anyTaken(const QString& tol, const QString& ig) const
{
    for (const GridCell& cell : bandCells(tol, ig)) {
        if (!m_cells[std::size_t(cellIndex(cell))].isEmpty())
            return true;
    }
    return false;
}

std::optional<quint32> bandColour(const QString& cellText)
{
    if (cellText.size() != 1)
        return std::nullopt;
    const QChar c = cellText[0];
    int d = -1;
    // 'A' is code 65, so subtracting 55 maps A ... F to 10 ... 15; lowercase letters and G onwards
    // leave -1.
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - 55;
    if (d < 0)
        return std::nullopt;
    // Example: '3' gives 65280 - 12288 = 52992, green byte 207, red and blue 0.
    return quint32(65280 - 4096 * d);
}

Rgb rgbOfColourValue(quint32 value)
{
    return {int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)};
}

std::optional<QString> bandInputFault(const QString& tol, const QString& ig, const QString& fee,
                                      const DayGrid& grid)
{
    if (tol == QStringView(kBlankBandStart) || ig == QStringView(kBlankBandEnd) || fee.trimmed().isEmpty())
        return u"Mindhárom mező kötelezően kitöltendő."_s;
    // Texts of the same hh:mm:ss form compare as strings in time order.
    if (tol > ig)
        return u"Kezdő időpont nagyobb, mint záró."_s;
    if (grid.anyTaken(tol, ig))
        return u"A megadott intervallum már részben vagy egészében;lefedett egy másik díjtétellel. "
               u"Először azt törölni kell."_s;
    return std::nullopt;
}

std::optional<QString> bandTimesFault(const QString& tol, const QString& ig)
{
    const auto onBoundary = [](const QString& time, int minuteRemainder, QStringView seconds) {
        const std::optional<HourMinute> at = hourMinute(time);
        // Exactly hh:mm:ss with the given seconds, a readable time of day, and a minute remainder
        // of 0 for a start or 4 for an end.
        return time.size() == 8 && time[2] == u':' && time[5] == u':' && time.mid(6) == seconds && at &&
               at->minute % 5 == minuteRemainder;
    };
    if (!onBoundary(tol, 0, u"00"))
        return u"A kezdő időpont nem ötperces határon álló óó:pp:00 idő: "_s + tol;
    if (!onBoundary(ig, 4, u"59"))
        return u"A záró időpont nem ötperces szakaszt záró óó:pp:59 idő: "_s + ig;
    if (tol > ig)
        return u"Kezdő időpont nagyobb, mint záró."_s;
    return std::nullopt;
}

void BandEntry::reset()
{
    m_highlighted = Field::Start;
    m_start = QString::fromUtf16(kBlankBandStart);
    m_end = QString::fromUtf16(kBlankBandEnd);
}

bool BandEntry::click(GridCell cell)
{
    // From Start or Fee a click begins a new band at the cell's start; only while End is
    // highlighted does it close the band.
    if (m_highlighted != Field::End) {
        m_start = cellStart(cell);
        m_highlighted = Field::End;
        return false;
    }
    m_end = cellEnd(cell);
    m_highlighted = Field::Fee;
    return true;
}

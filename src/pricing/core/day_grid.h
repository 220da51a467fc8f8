#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The day of an area's time bands: 24 hours of 12 five-minute cells. A band
// runs from hh:mm:00 (the first minute of a cell) to hh:mm:59 (the last
// minute of a cell); the bands of one area do not overlap.

inline constexpr int kDayGridHours = 24;
inline constexpr int kDayGridSlices = 12;

// The band inputs while nothing has been clicked.
inline constexpr char16_t kBlankBandStart[] = u"  :  :00";
inline constexpr char16_t kBlankBandEnd[] = u"  :  :59";

struct GridCell {
    int hour = 0;
    int slice = 0; // minutes 5 * slice to 5 * slice + 4 of the hour
    bool operator==(const GridCell&) const = default;
};

// "00" ... "23": the captions of the hour columns.
QString hourCaption(int hour);
// "00-05", "05-10", ... "55-60": the labels of the rows.
QString sliceLabel(int slice);
// The start and end a click on a cell gives: "08:05:00", "09:59:59".
QString cellStart(GridCell cell);
QString cellEnd(GridCell cell);

// The cells from the start's cell to the end's cell, hour by hour. Times
// that cannot be read cover nothing.
QList<GridCell> bandCells(const QString& tol, const QString& ig);

// Each cell holds the colour number (Szin) of the band that covers it.
class DayGrid {
public:
    void clear();
    void mark(const QString& tol, const QString& ig, const QString& text);
    QString cell(GridCell at) const;
    QString cell(int hour, int slice) const { return cell(GridCell{hour, slice}); }
    // Some cell from the start's to the end's is taken.
    bool anyTaken(const QString& tol, const QString& ig) const;

private:
    std::array<QString, kDayGridHours * kDayGridSlices> m_cells;
};

// The colour a cell text is painted with, as a colour value of blue, green
// and red bytes: a single digit or capital letter d (A = 10) gives
// 65280 - 4096 * d, pure green with its green lowered by 16 a step. Nothing
// for other texts and for letters beyond F, which keep the normal look.
std::optional<quint32> bandColour(const QString& cellText);
// Its red, green and blue parts.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};
Rgb rgbOfColourValue(quint32 value);

// The checks of a new band, in order: all three fields given, start not
// after end, no cell taken. The message, or nothing when the band may go in.
std::optional<QString> bandInputFault(const QString& tol, const QString& ig, const QString& fee,
                                      const DayGrid& grid);

// A band's times as a file gives them: hh:mm:00 and hh:mm:59 on five-minute
// cells, start not after end. The message, or nothing.
std::optional<QString> bandTimesFault(const QString& tol, const QString& ig);

// The two-click entry of a band on the day grid. The highlighted field says
// what the next click sets: the start, then the end (after which the fee is
// typed); a click after the end starts again with a new start.
class BandEntry {
public:
    enum class Field { Start, End, Fee };

    // Both times blank, the start highlighted.
    void reset();
    // A click on an empty cell; true when the fee field takes the focus.
    bool click(GridCell cell);

    Field highlighted() const { return m_highlighted; }
    const QString& start() const { return m_start; }
    const QString& end() const { return m_end; }

private:
    Field m_highlighted = Field::Start;
    QString m_start = QString::fromUtf16(kBlankBandStart);
    QString m_end = QString::fromUtf16(kBlankBandEnd);
};

/*
 * Pure rounding and scaling arithmetic for form layout, independent of fonts and windows.
 */
#include "common/core/layout_math.h"

#include "common/core/program_kind.h"
#include "common/core/text_utils.h"

#include <cmath>
#include <cstdlib>

int roundHalfEven(double x)
{
    const double nearest = std::round(x); // halves away from zero
    // Halves first round away from zero; when that lands on an odd number, one step back toward
    // zero gives the even one: -2.5 -> -3 -> -2.
    if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(nearest, 2.0) != 0.0)
        return int(nearest - std::copysign(1.0, x));
    return int(nearest);
}

int roundWith(Rounding rounding, double x)
{
    return rounding == Rounding::HalfEven ? roundHalfEven(x) : int(RoundHalfAway(x));
}

Rounding dialogRounding()
{
    // Only the Collector program rounds halves away from zero.
    return programKind() == ProgramKind::Collector ? Rounding::HalfAway : Rounding::HalfEven;
}

int mulDiv(int value, int numerator, int denominator)
{
    // A zero denominator leaves the value unscaled.
    if (denominator == 0)
        return value;
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Rounds the magnitude and restores the sign: 5 * 3 / 2 = 7.5 gives 8, -5 * 3 / 2 gives -8;
    // the 64-bit product cannot overflow for int inputs.
    const long long quotient = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    return int(negative ? -quotient : quotient);
}

double scaleFactorForScreenHeight(int screenHeight)
{
    return screenHeight <= 600 ? 1.0 : screenHeight / 600.0;
}

QSize scaledFormSize(QSize designSize, double scaleFactor)
{
    if (scaleFactor == 1.0)
        return designSize;
    return {roundHalfEven(designSize.width() * scaleFactor),
            roundHalfEven(designSize.height() * scaleFactor)};
}

std::optional<ScaleRatio> rescaleRatio(QSize remembered, QSize current)
{
    // dx grows with the width, dy with a shrinking height; the direction of
    // (dx, dy) decides. Compared on whole pixels, so the 45-degree borders are
    // exact.
    const int dx = current.width() - remembered.width();
    const int dy = remembered.height() - current.height();
    const ScaleRatio byWidth{current.width(), remembered.width()};
    const ScaleRatio byHeight{current.height(), remembered.height()};
    // From 800x600 to 700x550: dx -100, dy 50, the height moved fewer pixels, so the ratio is
    // 550/600.
    if (dx < 0 && dy > 0) // both shrank
        return std::abs(dx) <= dy ? byWidth : byHeight;
    if (dx > 0 && dy < 0) // both grew
        return dx < std::abs(dy) ? byWidth : byHeight;
    return std::nullopt;
}

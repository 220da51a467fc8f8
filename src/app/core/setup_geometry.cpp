/*
 * Pixel positions and widths for the setup form's pages, each design value scaled by the display
 * factor.
 */
#include "app/core/setup_geometry.h"

#include <cmath>

namespace setupgeometry {

int scaled(double pixels, double scale)
{
    // Banker's rounding: halves go to the even neighbour.
    return int(std::nearbyint(pixels * scale));
}

int rowTop(int row)
{
    return kFirstRowTop + kRowHeight * row;
}

int editTop(int row)
{
    return rowTop(row) - 5;
}

int checkBoxWidth(int pageWidth, double scale)
{
    // At pageWidth 600 and scale 1.25 this is 600 - 350 - 12 + 5 = 243, five pixels past editLeft
    // (238).
    return pageWidth - scaled(280, scale) - scaled(10, scale) + 5;
}

int wideEditWidth(double scale)
{
    return scaled(280, scale);
}

int narrowEditWidth(double scale)
{
    return scaled(80, scale);
}

int editLeft(int pageWidth, double scale)
{
    return pageWidth - wideEditWidth(scale) - scaled(10, scale);
}

ResizedLayout resizedLayout(int formWidth, int cancelWidth, int saveWidth, double scale)
{
    ResizedLayout layout;
    layout.pageControlWidth = formWidth - scaled(30, scale);
    layout.cancelLeft = formWidth - scaled(30, scale) - cancelWidth;
    // With formWidth 800, scale 1 and 75-pixel buttons, cancel sits at 695 and save at 590.
    layout.saveLeft = layout.cancelLeft - scaled(30, scale) - saveWidth;
    return layout;
}

} // namespace setupgeometry

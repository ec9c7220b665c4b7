#include "view/board_colour.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kMinimumContrast = 3.0;
const wxColour kFallbackColour(241, 240, 238);

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const wxColour& colour)
{
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

} // namespace

// The contrast ratio of two colours, from 1 to 21, by their relative
// luminance in sRGB; its tests reach it through tests/test_support.h.
double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour BoardColour(const wxColour& background)
{
    if (background.IsOk() && ContrastRatio(background, kSnakeColour) >= kMinimumContrast &&
        ContrastRatio(background, kFoodColour) >= kMinimumContrast)
        return wxColour(background.Red(), background.Green(), background.Blue());
    return kFallbackColour;
}

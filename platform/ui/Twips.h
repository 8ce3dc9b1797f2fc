#pragma once
#include <QPoint>
#include <QSize>

#include <cmath>

namespace ui {

// Forms and controls measure in twips; the screen has 15 twips per pixel (96 dots per inch),
// whatever the real screen's density, so layouts made in twips keep their proportions.
inline constexpr int TwipsPerPixel = 15;

inline int pixelsFromTwips(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline double twipsFromPixels(int pixels)
{
    return static_cast<double>(pixels) * TwipsPerPixel;
}

inline QPoint pixelsFromTwips(double xTwips, double yTwips)
{
    return {pixelsFromTwips(xTwips), pixelsFromTwips(yTwips)};
}

} // namespace ui

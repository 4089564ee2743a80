#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

// Contrast of two colours as the accessibility guidelines measure it (WCAG 2): the relative
// luminance of each sRGB colour, and (lighter + 0.05) / (darker + 0.05).
namespace PelmTest::Contrast {

inline double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

// `color` laid over an opaque `ground` by its own opacity, as a painter blends it.
inline QColor over(const QColor &color, const QColor &ground)
{
    const double alpha = color.alphaF();
    const auto mix = [alpha](double top, double below) { return top * alpha + below * (1 - alpha); };
    return QColor::fromRgbF(float(mix(color.redF(), ground.redF())),
                            float(mix(color.greenF(), ground.greenF())),
                            float(mix(color.blueF(), ground.blueF())));
}

// The ratio of two opaque colours, from 1 (the same) to 21 (black on white).
inline double ratio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace PelmTest::Contrast

#pragma once

#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/design/AppearancePalette.h"
#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/design/PelmFonts.h"
#include "Pelmora/design/PelmIcons.h"
#include "support/TestPaths.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

namespace PelmTest::DesignSystem {

// The bundle the build lays out, with the copied fonts and icons.
inline PelmCore::AppBundle builtBundle()
{
    return PelmCore::AppBundle(QString::fromUtf8(BuildPaths::bundle));
}

// The built bundle's fonts and icons registered, as the app does at start.
inline void registerBundleAssets()
{
    Pelmora::PelmFonts::registerFonts(builtBundle());
    Pelmora::PelmIcons::registerIcons(builtBundle());
}

// The palette the appearance setting puts in place.
inline QPalette schemePalette(Pelmora::ColorScheme scheme)
{
    return Pelmora::AppearancePalette::palette(scheme);
}

// What the widget draws at its size hint, on a transparent ground.
inline QImage rendered(QWidget &widget, Pelmora::ColorScheme scheme = Pelmora::ColorScheme::light)
{
    widget.setPalette(schemePalette(scheme));
    widget.ensurePolished();
    if (!widget.testAttribute(Qt::WA_Resized) && !widget.isVisible())
        widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// The most opaque pixel of `area`: on a single-coloured mark its colour is the mark's.
inline QColor strongestPixel(const QImage &image, const QRect &area)
{
    QColor strongest(Qt::transparent);
    const QRect bounded = area.intersected(image.rect());
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha())
                strongest = pixel;
        }
    }
    return strongest;
}

} // namespace PelmTest::DesignSystem

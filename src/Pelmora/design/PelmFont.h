#pragma once

#include <QFont>
#include <QFontMetricsF>

namespace Pelmora {

// The brand's type faces at a fixed size: one point is one device-independent pixel, and the size
// does not follow any text-size preference.
class PelmFont final {
public:
    PelmFont() = delete;

    // The proportional face: bold and heavier use `sansBold`, medium and semibold `sansMedium`,
    // lighter weights `sansRegular`. A named face is used as it is, without the weight on top;
    // without a name, `sansFamily` at `weight`.
    static QFont sans(qreal size, QFont::Weight weight);
    // The monospaced face: medium and semibold use `monoMedium`, every other weight `monoRegular`.
    static QFont mono(qreal size, QFont::Weight weight);
    // The baseline that centres one line of `metrics` in `height`.
    static qreal baselineIn(qreal height, const QFontMetricsF &metrics)
    {
        return (height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    }
};

} // namespace Pelmora

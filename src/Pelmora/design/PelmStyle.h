#pragma once

#include <QProxyStyle>

namespace Pelmora {

// The platform's style with the design system's measures where the platform's run short: menu
// items at least 24 high with room between a command and its shortcut, and tool tips with room
// around their text.
class PelmStyle final : public QProxyStyle {
    Q_OBJECT

public:
    PelmStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
};

} // namespace Pelmora

#pragma once

#include "Pelmora/design/MnemonicCue.h"
#include "Pelmora/design/WheelGuard.h"

#include <QProxyStyle>

namespace Pelmora {

// The platform's style with the design system's measures where the platform's run short: menu
// items at least 24 high with room between a command and its shortcut, and tool tips with room
// around their text. The menu bar's overflow button, which shows only when the menus do not fit,
// gets its icon when it is first drawn: making it loads the icon theme and the image readers.
// Every picker, combo box, date and number field takes the scroll wheel only while it has focus.
// A menu bar underlines its titles' letters only while Alt is held or the keyboard walks it, and
// the title the keyboard is on is highlighted as an open one is. A check box is drawn in the brand's
// pairs, so an empty box stands out from its ground in either appearance, and so does a menu's
// current command.
class PelmStyle final : public QProxyStyle {
    Q_OBJECT

public:
    PelmStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override;

    // The icon the platform's style gives, made at once.
    QIcon platformIcon(StandardPixmap standardIcon, const QWidget *widget) const;

private:
    WheelGuard *m_wheelGuard;
    MnemonicCue *m_mnemonicCue;
};

} // namespace Pelmora

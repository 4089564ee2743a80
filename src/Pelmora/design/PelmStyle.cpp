/*
 * Changes the platform's style hook by hook: each override handles its few cases and passes the
 * rest to QProxyStyle. Polishing hands a widget to the wheel guard or the mnemonic cue,
 * unpolishing takes it back, and styleHint later asks that same cue about a menu bar's underlines.
 * Brand colours are resolved from the palette of the option being drawn, at each draw. The
 * overflow icon runs the other way, its engine calling back into platformIcon on first use.
 */
#include "Pelmora/design/PelmStyle.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QIconEngine>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <optional>

namespace Pelmora {

namespace {

constexpr int minimumTarget = 24;
// Between the longest command of a menu and the shortcuts' column.
constexpr int shortcutGap = 28;
constexpr int toolTipMargin = 6;
constexpr qreal checkBoxRadius = 3.5;

// An empty box is outlined in the control mark on the raised pair; a ticked or partly ticked one is
// filled with the ink pair and marked in the ground pair.
void paintCheckBox(QPainter &painter, const QStyleOption &option)
{
    const QPalette &palette = option.palette;
    const bool partly = option.state.testFlag(QStyle::State_NoChange);
    const bool ticked = option.state.testFlag(QStyle::State_On);
    // The box is the largest square that fits, centred: a 20 by 16 rectangle gives a 16-wide box
    // starting 2 in from the left.
    const qreal side = std::min(option.rect.width(), option.rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option.rect).center());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims outline, fill and mark alike; the restore on either
    // way out undoes it.
    if (!option.state.testFlag(QStyle::State_Enabled))
        painter.setOpacity(0.55);
    if (!ticked && !partly) {
        const qreal stroke = 1.5;
        painter.setPen(QPen(BrandColors::controlMark().resolved(palette), stroke));
        painter.setBrush(BrandColors::raised().resolved(palette));
        // A pen straddles its path, so the path moves in by half the stroke, 0.75, and its radius
        // drops from 3.5 to 2.75. The outer edge then lies on the box with the filled box's curve.
        const qreal half = stroke / 2;
        painter.drawPath(
            ContinuousRoundedRect::path(box.adjusted(half, half, -half, -half), checkBoxRadius - half));
        painter.restore();
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColors::ink().resolved(palette));
    painter.drawPath(ContinuousRoundedRect::path(box, checkBoxRadius));
    painter.setPen(
        QPen(BrandColors::ground().resolved(palette), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Takes fractions of the box, so the marks scale with it: in a 20-wide box the dash runs from
    // 5.6 to 14.4.
    const auto at = [&box](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    // Partly wins should an option carry both states.
    if (partly) {
        painter.drawLine(at(0.28, 0.5), at(0.72, 0.5));
    } else {
        const QPointF tick[] = {at(0.26, 0.52), at(0.43, 0.69), at(0.75, 0.33)};
        painter.drawPolyline(tick, 3);
    }
    painter.restore();
}

// A standard icon of the style, asked of it the first time the icon is drawn or measured.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const PelmStyle *style, QStyle::StandardPixmap standardIcon, const QWidget *widget)
        : m_style(style)
        , m_standardIcon(standardIcon)
        , m_widget(widget)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale goes on as the device pixel ratio, which QIcon takes as its second argument.
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A copy carries the icon along if it was already fetched; otherwise it fetches its own on
    // first use. The caller owns the new engine.
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

private:
    DeferredStandardIcon(const DeferredStandardIcon &) = default;

    const QIcon &icon()
    {
        // An empty optional means not asked yet, while a null icon is an answer and is kept. If
        // the style is gone by now, that answer is a null icon.
        if (!m_icon)
            m_icon = m_style ? m_style->platformIcon(m_standardIcon, m_widget) : QIcon();
        return *m_icon;
    }

    // Icons are freely copied and may outlive both the style and the widget, so both pointers
    // clear themselves on deletion.
    QPointer<const PelmStyle> m_style;
    QStyle::StandardPixmap m_standardIcon;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

PelmStyle::PelmStyle()
    : QProxyStyle()
    , m_wheelGuard(new WheelGuard(this))
    , m_mnemonicCue(new MnemonicCue(this))
{}

void PelmStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (widget && WheelGuard::takesTheWheel(*widget))
        m_wheelGuard->guard(*widget);
    if (auto *bar = qobject_cast<QMenuBar *>(widget))
        m_mnemonicCue->watch(*bar);
}

void PelmStyle::unpolish(QWidget *widget)
{
    // Decided by the same test as in polish, so a widget's answer must not change in between if
    // guard and release are to pair up. The base class comes last here, mirroring polish.
    if (widget && WheelGuard::takesTheWheel(*widget))
        m_wheelGuard->release(*widget);
    if (auto *bar = qobject_cast<QMenuBar *>(widget))
        m_mnemonicCue->release(*bar);
    QProxyStyle::unpolish(widget);
}

QSize PelmStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    QSize contents = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // Separators keep the platform's size, or each thin line would grow to a full row.
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return contents;
        contents.setHeight(std::max(contents.height(), minimumTarget));
        // The reserved width belongs to the whole menu, so items without a shortcut widen too and
        // the column stays aligned. An item of 180 by 20 becomes 208 by 24 here, and 180 by 24 in
        // a menu without shortcuts.
        if (item && item->reservedShortcutWidth > 0)
            contents.rwidth() += shortcutGap;
    }
    return contents;
}

void PelmStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == PE_IndicatorCheckBox && option && painter) {
        paintCheckBox(*painter, *option);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int PelmStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ToolTipLabelFrameWidth)
        return toolTipMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void PelmStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    // The platform's style marks only a title whose menu is open; the bar has the focus while
    // the keyboard walks it.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
        item->state.testFlag(State_Selected)) {
        // The option is const and the caller's, so a copy gets the sunken state by which an open
        // title is marked.
        QStyleOptionMenuItem current = *item;
        current.state |= State_Sunken;
        QProxyStyle::drawControl(element, &current, painter, widget);
        return;
    }
    // The command under the pointer or the keyboard is filled with the ink pair and lettered in
    // the ground pair: the platform's faint tint stood under 2:1 from the menu.
    if (element == CE_MenuItem && item && item->state.testFlag(State_Selected) &&
        item->state.testFlag(State_Enabled)) {
        QStyleOptionMenuItem current = *item;
        // Setting a role without a group covers all colour groups, so an inactive window gets the
        // same pair.
        current.palette.setColor(QPalette::Highlight, BrandColors::ink().resolved(item->palette));
        current.palette.setColor(QPalette::HighlightedText, BrandColors::ground().resolved(item->palette));
        QProxyStyle::drawControl(element, &current, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int PelmStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    // Other widgets, and a null one, fail the cast and get the platform's answer.
    if (hint == SH_UnderlineShortcut) {
        if (const auto *bar = qobject_cast<const QMenuBar *>(widget))
            return m_mnemonicCue->shows(*bar);
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon PelmStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                              const QWidget *widget) const
{
    // Made with the menu bar, drawn only when its menus overflow.
    if (option == nullptr && (standardIcon == SP_ToolBarHorizontalExtensionButton ||
                              standardIcon == SP_ToolBarVerticalExtensionButton))
        return QIcon(new DeferredStandardIcon(this, standardIcon, widget));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

QIcon PelmStyle::platformIcon(StandardPixmap standardIcon, const QWidget *widget) const
{
    // Names the base class on purpose: the override would return another deferred icon, whose
    // engine would call back here without end.
    return QProxyStyle::standardIcon(standardIcon, nullptr, widget);
}

} // namespace Pelmora

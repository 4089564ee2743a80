/*
 * Draws one navigation row by hand and turns keys and clicks into signals. The setters keep the
 * selection and the count and ask for a repaint only on a real change; paintEvent then reads both
 * and lays the row out from its two ends, the symbol from the left and the count from the right,
 * with the title in what is left between them. Clicks come from QAbstractButton, while Return has
 * a signal of its own so that the owner can treat it differently.
 */
#include "Pelmora/sidebar/SidebarNavItem.h"

#include "Pelmora/design/AccessibleRole.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal rowHeight = 31;
constexpr qreal itemCornerRadius = 7;
constexpr qreal itemInset = 10;
constexpr qreal itemSymbolPointSize = 11.5;
// The symbol's frame, so that titles line up whatever the symbol's own width.
constexpr qreal symbolFrame = 17;
constexpr qreal itemSpacing = 10;
constexpr qreal minimumGap = 4;

// A selected title is heavier, so its width changes with the selection; sizeHint allows for that.
QFont titleFont(bool selected)
{
    return PelmFont::sans(12, selected ? QFont::Medium : QFont::Normal);
}

QFont badgeFont()
{
    return PelmFont::mono(9, QFont::Medium);
}

} // namespace

SidebarNavItem::SidebarNavItem(WorkspaceArea area, QWidget *parent)
    : QAbstractButton(parent)
    , m_area(area)
{
    // The role and the unselected state are set here because setSelected returns early for false
    // on a new row and would not announce it.
    AccessibleRole::set(*this, QAccessible::ListItem);
    AccessibleRole::setSelected(*this, false);
    setText(area.rawValue());
    setObjectName(u"nav-"_s + area.id());
    setAccessibleName(area.rawValue());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SidebarNavItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The accessible state has to change along with m_selected, or the drawn and the announced
    // selection would differ.
    AccessibleRole::setSelected(*this, selected);
    update();
}

void SidebarNavItem::keyPressEvent(QKeyEvent *event)
{
    // A held key emits the signal once, as its repeats go to the base class with all other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        Q_EMIT returnPressed();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SidebarNavItem::setBadge(std::optional<int> count)
{
    // Zero and negative counts become absent before the comparison, so going from no count to 0
    // repaints nothing.
    const std::optional<int> shown = count && *count >= 1 ? count : std::nullopt;
    if (shown == m_badge)
        return;
    m_badge = shown;
    update();
}

// Measured in the selected weight whatever the state, so that selecting a row does not change its
// hint. A title 60.3 wide gives 20 + 17 + 10 + 60.3 + 4, rounded up to 112. The count is not
// included; the title gives way to it.
QSize SidebarNavItem::sizeHint() const
{
    const qreal title = QFontMetricsF(titleFont(true)).horizontalAdvance(text());
    const qreal width = 2 * itemInset + symbolFrame + itemSpacing + title + minimumGap;
    return QSize(int(std::ceil(width)), int(rowHeight));
}

QSize SidebarNavItem::minimumSizeHint() const
{
    // Room for the symbol between its insets, 2 * 10 + 17 = 37; the title may be elided away.
    return QSize(int(2 * itemInset + symbolFrame), int(rowHeight));
}

void SidebarNavItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool selected = isSelected();
    const bool dark = colorScheme(*this) == ColorScheme::dark;
    // The dark appearance marks the selection with an inset fill and keeps ink text; the light one
    // inverts the row, with ground text on ink.
    const AppearanceColor selectedFill = dark ? BrandColors::inset() : BrandColors::ink();
    const AppearanceColor selectedText = dark ? BrandColors::ink() : BrandColors::ground();
    const QColor content = (selected ? selectedText : BrandColors::muted()).resolved(*this);
    // Set ahead of the first fill, so that a pressed row dims as a whole.
    if (isDown())
        painter.setOpacity(0.7);

    if (selected)
        painter.fillPath(ContinuousRoundedRect::path(bounds, itemCornerRadius), selectedFill.resolved(*this));
    if (selected && dark) {
        // The bar takes x 6 to 8, inside the inset of 10 and so clear of the symbol. In a row 31
        // high it runs from y 9 to 22.
        const QRectF bar(6, (bounds.height() - 13) / 2, 2, 13);
        painter.fillPath(ContinuousRoundedRect::capsule(bar), BrandColors::ink().resolved(*this));
    }

    const qreal symbolSide = PelmIcons::side(itemSymbolPointSize);
    // Centred in its frame, so a symbol narrower than 17 still leaves the title's start at the
    // same x.
    const QRectF symbolBox(itemInset + (symbolFrame - symbolSide) / 2, (bounds.height() - symbolSide) / 2,
                           symbolSide, symbolSide);
    PelmIcons::paint(painter, symbolBox, m_area.icon(), content, QFont::Medium);

    // The right limit of the title, moved left by the count and its gap. In a row 200 wide a count
    // 12 wide is drawn at 178 and the limit becomes 174; the title starts at 37 and gets 137.
    qreal trailing = bounds.width() - itemInset;
    if (m_badge) {
        const QFont font = badgeFont();
        const QFontMetricsF metrics(font);
        const QString count = QString::number(*m_badge);
        trailing -= metrics.horizontalAdvance(count);
        painter.setFont(font);
        painter.setPen(selected ? selectedText.opacity(0.65).resolved(*this)
                                : BrandColors::subtle().resolved(*this));
        painter.drawText(QPointF(trailing, PelmFont::baselineIn(bounds.height(), metrics)), count);
        trailing -= minimumGap;
    }

    const QFont font = titleFont(selected);
    const QFontMetricsF metrics(font);
    const qreal x = itemInset + symbolFrame + itemSpacing;
    painter.setFont(font);
    painter.setPen(content);
    painter.drawText(QPointF(x, PelmFont::baselineIn(bounds.height(), metrics)),
                     metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, trailing - x)));

    if (FocusRing::shows(*this)) {
        // The ring keeps full strength while the row is pressed.
        painter.setOpacity(1);
        FocusRing::paint(painter, *this, itemCornerRadius);
    }
}

} // namespace Pelmora

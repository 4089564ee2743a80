/*
 * Draws an icon, a title and a detail text as a centred column and reports the height that column
 * needs. Measuring and painting share the same fonts, flags and spacing, so a change to the layout
 * in paintEvent must also be made in heightForWidth.
 */
#include "PelmEmptyState.h"

#include "BrandColors.h"
#include "PelmFont.h"
#include "PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal verticalPadding = 30;
constexpr qreal spacing = 10;
constexpr qreal detailWidth = 380;
constexpr qreal symbolPointSize = 20;
// Used for both measuring and drawing; different flags would wrap the text differently from its
// measured height.
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont titleFont()
{
    return PelmFont::sans(14, QFont::Medium);
}

QFont detailFont()
{
    return PelmFont::sans(12, QFont::Normal);
}

qreal textHeight(const QFont &font, const QString &text, qreal width)
{
    // The box is far taller than any expected text, so only the width limits the wrapping and the
    // full height comes back.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), textFlags, text).height();
}

} // namespace

PelmEmptyState::PelmEmptyState(const QString &icon, const QString &title, const QString &detail,
                               QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_detail(detail)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped text grows taller as the widget narrows, so layouts have to ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
    setAccessibleDescription(detail);
}

int PelmEmptyState::heightForWidth(int width) const
{
    // Keeps the wrapping width positive when a layout asks about a width of zero.
    const qreal textWidth = std::max<qreal>(1, width);
    const qreal height = verticalPadding + PelmIcons::side(symbolPointSize) + spacing +
                         textHeight(titleFont(), m_title, textWidth) + spacing +
                         textHeight(detailFont(), m_detail, std::min(detailWidth, textWidth)) +
                         verticalPadding;
    // Rounded up, since cutting off the fraction could leave the column short of room.
    return int(std::ceil(height));
}

QSize PelmEmptyState::sizeHint() const
{
    return QSize(int(detailWidth), heightForWidth(int(detailWidth)));
}

QSize PelmEmptyState::minimumSizeHint() const
{
    // A minimum width of zero lets the widget shrink below the detail width; the height is still
    // the one for 380.
    return QSize(0, heightForWidth(int(detailWidth)));
}

void PelmEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    // Given more height than it needs, the column stays centred in it.
    qreal y = verticalPadding + std::max(0, height() - heightForWidth(this->width())) / 2.0;

    const qreal side = PelmIcons::side(symbolPointSize);
    PelmIcons::paint(painter, QRectF((width - side) / 2, y, side, side), m_icon,
                     BrandColors::subtle().opacity(0.8).resolved(*this), QFont::Light);
    // From here on `y` is the top of the next element, moved on by each element's height and one
    // gap.
    y += side + spacing;

    const qreal titleHeight = textHeight(titleFont(), m_title, width);
    painter.setFont(titleFont());
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.drawText(QRectF(0, y, width, titleHeight), textFlags, m_title);
    y += titleHeight + spacing;

    // At a width of 500 the detail is 380 wide and starts at 60; at 300 it takes the whole width
    // and starts at 0.
    const qreal lineWidth = std::min(detailWidth, width);
    painter.setFont(detailFont());
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(
        QRectF((width - lineWidth) / 2, y, lineWidth, textHeight(detailFont(), m_detail, lineWidth)),
        textFlags, m_detail);
}

} // namespace Pelmora

/*
 * Lays out and paints a centred column of symbol, title and wrapped detail. The height depends on
 * the width, so heightForWidth() and paintEvent() both build a ColumnLayout from the same strings
 * and agree on where lines break. The strings are set once at construction, and no layout is kept
 * between calls.
 */
#include "Pelmora/controls/PelmEmptyState.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal verticalPadding = 30;
constexpr qreal spacing = 10;
constexpr qreal maximumDetailWidth = 380;
constexpr qreal symbolPointSize = 20;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The height of 1e6 is just a bound too large to reach, so only the width limits the wrapped text.
// The flags must match those used for drawing, or the measured and painted lines would differ.
qreal textHeight(const QFont &font, const QString &text, qreal width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), textFlags, text).height();
}

// The column laid out for one width, shared by the height asked for and the painting.
struct ColumnLayout {
    QFont titleFont = PelmFont::sans(14, QFont::Medium);
    QFont detailFont = PelmFont::sans(12, QFont::Normal);
    qreal titleHeight = 0;
    qreal detailWidth = 0;
    qreal detailHeight = 0;

    ColumnLayout(const QString &title, const QString &detail, qreal width)
        : titleHeight(textHeight(titleFont, title, width))
        , detailWidth(std::min(maximumDetailWidth, width))
        , detailHeight(textHeight(detailFont, detail, detailWidth))
    {}

    int height() const
    {
        // Rounded up so the last line is not cut. With a 24-high symbol, a 17-high title and a
        // 30-high detail this is 30 + 24 + 10 + 17 + 10 + 30 + 30 = 151.
        return int(std::ceil(verticalPadding + PelmIcons::side(symbolPointSize) + spacing + titleHeight +
                             spacing + detailHeight + verticalPadding));
    }
};

} // namespace

PelmEmptyState::PelmEmptyState(const QString &icon, const QString &title, const QString &detail,
                               QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_detail(detail)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
    setAccessibleDescription(detail);
}

int PelmEmptyState::heightForWidth(int width) const
{
    // A width of zero or less is measured as 1, so the text always gets a positive width to wrap
    // in.
    return ColumnLayout(m_title, m_detail, std::max<qreal>(1, width)).height();
}

QSize PelmEmptyState::sizeHint() const
{
    return QSize(int(maximumDetailWidth), heightForWidth(int(maximumDetailWidth)));
}

QSize PelmEmptyState::minimumSizeHint() const
{
    // No minimum width, so the widget never keeps a page from narrowing; the height is the one for
    // 380.
    return QSize(0, heightForWidth(int(maximumDetailWidth)));
}

void PelmEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    const ColumnLayout column(m_title, m_detail, width);
    // Given more height than it needs, the column stays centred in it.
    qreal y = verticalPadding + std::max(0, height() - column.height()) / 2.0;

    const qreal side = PelmIcons::side(symbolPointSize);
    PelmIcons::paint(painter, QRectF((width - side) / 2, y, side, side), m_icon,
                     BrandColors::subtle().opacity(0.8).resolved(*this), QFont::Light);
    y += side + spacing;

    painter.setFont(column.titleFont);
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.drawText(QRectF(0, y, width, column.titleHeight), textFlags, m_title);
    y += column.titleHeight + spacing;

    painter.setFont(column.detailFont);
    painter.setPen(BrandColors::muted().resolved(*this));
    // At a width of 500 the detail is 380 wide and starts at 60; at 300 it takes the full width
    // from 0.
    painter.drawText(QRectF((width - column.detailWidth) / 2, y, column.detailWidth, column.detailHeight),
                     textFlags, m_detail);
}

} // namespace Pelmora

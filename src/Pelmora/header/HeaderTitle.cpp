#include "Pelmora/header/HeaderTitle.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal lineSpacing = 3;

QFont titleFont()
{
    QFont font = PelmFont::sans(20, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

QFont subtitleFont()
{
    return PelmFont::sans(11, QFont::Normal);
}

qreal blockHeight()
{
    return QFontMetricsF(titleFont()).height() + lineSpacing + QFontMetricsF(subtitleFont()).height();
}

} // namespace

HeaderTitle::HeaderTitle(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HeaderTitle::setText(const QString &title, const QString &subtitle)
{
    if (title == m_title && subtitle == m_subtitle)
        return;
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
    update();
}

QSize HeaderTitle::sizeHint() const
{
    const qreal width = std::max(QFontMetricsF(titleFont()).horizontalAdvance(m_title),
                                 QFontMetricsF(subtitleFont()).horizontalAdvance(m_subtitle));
    return QSize(int(std::ceil(width)), int(std::ceil(blockHeight())));
}

QSize HeaderTitle::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void HeaderTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal top = (height() - blockHeight()) / 2;

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.drawText(QPointF(0, top + titleMetrics.ascent()),
                     titleMetrics.elidedText(m_title, Qt::ElideRight, width()));

    const QFont subtitle = subtitleFont();
    const QFontMetricsF subtitleMetrics(subtitle);
    painter.setFont(subtitle);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(QPointF(0, top + titleMetrics.height() + lineSpacing + subtitleMetrics.ascent()),
                     subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, width()));
}

} // namespace Pelmora

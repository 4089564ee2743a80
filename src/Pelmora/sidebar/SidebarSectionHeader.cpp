#include "Pelmora/sidebar/SidebarSectionHeader.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 10;
constexpr int fullTopInset = 14;
constexpr int tightTopInset = 4;
constexpr qreal bottomInset = 6;

QFont headerFont()
{
    QFont font = PelmFont::mono(9, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

} // namespace

SidebarSectionHeader::SidebarSectionHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setAccessibleName(shownText());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SidebarSectionHeader::setTightness(qreal tightness)
{
    if (tightness == m_tightness)
        return;
    m_tightness = tightness;
    updateGeometry();
    update();
}

int SidebarSectionHeader::saving() const
{
    // Whole points, rounded up, so that a share of the tightness saves at least its share.
    return int(std::ceil(m_tightness * (fullTopInset - tightTopInset)));
}

QSize SidebarSectionHeader::sizeHint() const
{
    const QFontMetricsF metrics(headerFont());
    return QSize(
        int(std::ceil(2 * horizontalInset + metrics.horizontalAdvance(shownText()))),
        int(std::ceil(fullTopInset - saving() + metrics.ascent() + metrics.descent() + bottomInset)));
}

QSize SidebarSectionHeader::minimumSizeHint() const
{
    return QSize(int(2 * horizontalInset), sizeHint().height());
}

void SidebarSectionHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = headerFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(
        QPointF(horizontalInset, fullTopInset - saving() + metrics.ascent()),
        metrics.elidedText(shownText(), Qt::ElideRight, std::max<qreal>(0, width() - 2 * horizontalInset)));
}

} // namespace Pelmora

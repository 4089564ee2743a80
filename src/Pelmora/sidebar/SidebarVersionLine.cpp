/*
 * Draws two texts on one baseline, the version against the right edge and the name from the left
 * in what remains. The name is read anew for each measure and each paint, while the version is
 * fixed at construction. When room runs out the name is elided and the version stays whole.
 */
#include "Pelmora/sidebar/SidebarVersionLine.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal versionSpacing = 4;

QFont lineFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

} // namespace

SidebarVersionLine::SidebarVersionLine(const QString &version, QWidget *parent)
    : QWidget(parent)
    , m_version(version)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SidebarVersionLine::appName() const
{
    return PelmCore::Brand::current().appName;
}

// The width at which neither text is cut: both advances and the gap, rounded up.
QSize SidebarVersionLine::sizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    const qreal width =
        metrics.horizontalAdvance(appName()) + versionSpacing + metrics.horizontalAdvance(m_version);
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.ascent() + metrics.descent())));
}

QSize SidebarVersionLine::minimumSizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    // Only the version has to fit, as the name can be elided to nothing.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_version))), sizeHint().height());
}

void SidebarVersionLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = lineFont();
    const QFontMetricsF metrics(font);
    const qreal baseline = PelmFont::baselineIn(height(), metrics);
    const qreal versionX = width() - metrics.horizontalAdvance(m_version);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(QPointF(versionX, baseline), m_version);
    painter.drawText(QPointF(0, baseline), metrics.elidedText(appName(), Qt::ElideRight,
                                                              std::max<qreal>(0, versionX - versionSpacing)));
}

} // namespace Pelmora

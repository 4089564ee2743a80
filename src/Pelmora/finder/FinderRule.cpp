/*
 * Fills a widget of fixed height 1 with translucent ink, resolving the colour at each paint so
 * that it follows the widget's current appearance.
 */
#include "Pelmora/finder/FinderRule.h"

#include "Pelmora/design/BrandColors.h"

#include <QPainter>

namespace Pelmora {

FinderRule::FinderRule(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FinderRule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), BrandColors::ink().opacity(0.08).resolved(*this));
}

} // namespace Pelmora

/*
 * Wraps one content widget in a scroll area and paints the rounded ground and outline behind it.
 * The constructor builds everything once; after that only painting runs, and it resolves both
 * colours again on each paint, so no colour is stored here.
 */
#include "Pelmora/controls/SheetFrame.h"

#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/AccessibleRole.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal sheetCornerRadius = 12;

} // namespace

SheetFrame::SheetFrame(QWidget *content, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"sheet"_s);
    AccessibleRole::set(*this, QAccessible::Dialog);
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A window lower than the sheet scrolls it rather than cutting it off.
    layout->addWidget(new PelmScrollArea(content));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, 70));
    // A widget holds one graphics effect at a time and owns it: setting another on this frame
    // deletes the shadow.
    setGraphicsEffect(shadow);
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ContinuousRoundedRect::paintOutlined(painter, rect(), sheetCornerRadius,
                                         BrandColors::ground().resolved(*this),
                                         BrandColors::ink().opacity(0.12).resolved(*this));
}

} // namespace Pelmora

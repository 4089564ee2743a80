/*
 * Shows a spinner with a painted word to its right. The spinner is a child widget placed by hand
 * on each resize, while the word is drawn by the indicator itself, so the size hint has to add up
 * both. The spinner's side and the gap are used alike in measuring and painting.
 */
#include "Pelmora/header/SyncingIndicator.h"

#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal spacing = 6;

QString label()
{
    return u"Syncing"_s;
}

QFont labelFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

} // namespace

// The spinner is given the same label that names the whole indicator.
SyncingIndicator::SyncingIndicator(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new PelmSpinner(label(), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label());
}

bool SyncingIndicator::isAnimating() const
{
    return m_spinner->isAnimating();
}

QSize SyncingIndicator::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal width = PelmSpinner::side + spacing + metrics.horizontalAdvance(label());
    return QSize(int(std::ceil(width)), int(std::ceil(std::max<qreal>(PelmSpinner::side, metrics.height()))));
}

void SyncingIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the spinner, so without this it would not follow a change of height.
    m_spinner->setGeometry(0, (height() - PelmSpinner::side) / 2, PelmSpinner::side, PelmSpinner::side);
}

void SyncingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    // Centres the text's ascent and descent on the middle line. With a height of 14, an ascent of
    // 9 and a descent of 3, the baseline is 7 + 3 = 10 and the text spans 1 to 13.
    const qreal baseline = height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(PelmSpinner::side + spacing, baseline), label());
}

} // namespace Pelmora

/*
 * Paints one choice of a segmented picker and measures the room its title needs. It holds no
 * selection logic: a click is reported but leaves the checked state alone, because the class
 * overrides the toggle step with nothing, and PelmSegmented sets that state from outside. Painting
 * reads the checked state and the colour scheme to pick fill and title colour together.
 */
#include "Pelmora/controls/PelmSegment.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal segmentHeight = 26;
constexpr qreal segmentHorizontalPadding = 10;
constexpr qreal segmentCornerRadius = 6;

QFont titleFont()
{
    return PelmFont::sans(11, QFont::Medium);
}

} // namespace

PelmSegment::PelmSegment(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    // Without this, setChecked would have no effect on the button.
    setCheckable(true);
    // The control is one stop in the focus chain; its arrow keys move between segments.
    setFocusPolicy(Qt::NoFocus);
    // The hint is a lower bound: a segment may grow when the row is wider, but the layout should
    // not squeeze it below its title.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QSize PelmSegment::sizeHint() const
{
    const qreal width = QFontMetricsF(titleFont()).horizontalAdvance(text()) + 2 * segmentHorizontalPadding;
    return QSize(int(std::ceil(width)), int(segmentHeight));
}

void PelmSegment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool dark = colorScheme(*this) == ColorScheme::dark;

    QColor title = BrandColors::muted().resolved(*this);
    if (isChecked()) {
        // The checked look differs by scheme: dark gets an outlined inset fill with an ink title,
        // light a solid ink fill with the title in the ground colour. An unchecked segment keeps
        // the muted title and no fill.
        if (dark) {
            ContinuousRoundedRect::paintOutlined(painter, bounds, segmentCornerRadius,
                                                 BrandColors::inset().resolved(*this),
                                                 BrandColors::ink().opacity(0.22).resolved(*this));
            title = BrandColors::ink().resolved(*this);
        } else {
            painter.fillPath(ContinuousRoundedRect::path(bounds, segmentCornerRadius),
                             BrandColors::ink().resolved(*this));
            title = BrandColors::ground().resolved(*this);
        }
    }

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(title);
    // The width is floored at 0, since a segment narrower than its 20 of padding would give a
    // negative one.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight,
                                             std::max<qreal>(0, width() - 2 * segmentHorizontalPadding));
    // Centres the text as shown, after eliding: a 50-wide title in an 80-wide segment starts at
    // 15.
    const QPointF origin((bounds.width() - metrics.horizontalAdvance(shown)) / 2,
                         PelmFont::baselineIn(bounds.height(), metrics));
    painter.drawText(origin, shown);
}

} // namespace Pelmora

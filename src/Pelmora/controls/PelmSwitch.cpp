/*
 * Gives a check box the look of a sliding switch, leaving state, toggling and keys to the base
 * class. It replaces the size hints, the area that takes clicks and the painting, which must agree
 * on where the track ends and the label begins. Painting goes from track to knob to label, and the
 * focus ring comes last so that it lies on top.
 */
#include "Pelmora/controls/PelmSwitch.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QPainter>

namespace Pelmora {

namespace {

constexpr int switchRowHeight = 24;
constexpr QSizeF switchTrackSize{26, 15};
constexpr int switchLabelGap = 9;

} // namespace

PelmSwitch::PelmSwitch(const QString &label, QWidget *parent)
    : QCheckBox(label, parent)
{
    setFont(PelmFont::sans(12, QFont::Normal));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PelmSwitch::sizeHint() const
{
    // The 4 spare pixels cover the track's half-pixel start and rounding. A 100-wide label gives a
    // hint of 139, where the label gets 139 - 26.5 - 9 = 103.5 and is not elided.
    return QSize(int(switchTrackSize.width()) + switchLabelGap + fontMetrics().horizontalAdvance(text()) + 4,
                 switchRowHeight);
}

QSize PelmSwitch::minimumSizeHint() const
{
    // Asks for just 40 of label, 75 in all, whatever the text, so a narrow layout can shrink the
    // row and elide the label.
    return QSize(int(switchTrackSize.width()) + switchLabelGap + 40, switchRowHeight);
}

bool PelmSwitch::hitButton(const QPoint &position) const
{
    // The base class takes clicks on its own indicator and label only; here the empty room after
    // the label counts too.
    return rect().contains(position);
}

void PelmSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so track, knob and label all fade together when disabled.
    if (!isEnabled())
        painter.setOpacity(0.55);

    const QRectF track(0.5, (height() - switchTrackSize.height()) / 2, switchTrackSize.width(),
                       switchTrackSize.height());
    const bool on = isChecked();
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? BrandColors::ink().resolved(*this) : BrandColors::controlMark().resolved(*this));
    painter.drawPath(ContinuousRoundedRect::capsule(track));
    // The knob keeps 2 free on each side: 15 - 4 = 11. With the track from 0.5 to 26.5, it starts
    // at 2.5 when off and at 26.5 - 2 - 11 = 13.5 when on.
    const qreal knob = track.height() - 4;
    const qreal knobX = on ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(on ? BrandColors::ground().resolved(*this) : BrandColors::raised().resolved(*this));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));

    const QRectF label(track.right() + switchLabelGap, 0, width() - track.right() - switchLabelGap, height());
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.setFont(font());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));

    if (FocusRing::shows(*this)) {
        painter.setOpacity(1);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PelmColor::info().resolved(*this), 2));
        painter.drawPath(ContinuousRoundedRect::capsule(track.adjusted(-2, -2, 2, 2)));
        painter.restore();
    }
}

} // namespace Pelmora

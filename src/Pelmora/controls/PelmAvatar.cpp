/*
 * Draws a small disc with a person's initials. The widget keeps only the name and derives the
 * initials at each paint, so nothing cached can go stale. Its paintEvent() goes through the same
 * static paint() that delegates call, which keeps both looks identical.
 */
#include "Pelmora/controls/PelmAvatar.h"

#include "PelmCore/foundation/Graphemes.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr int side = 22;

} // namespace

PelmAvatar::PelmAvatar(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setName(name);
}

void PelmAvatar::setName(const QString &name)
{
    m_name = name;
    setToolTip(name);
    setAccessibleName(name);
    update();
}

// Splits on spaces only and drops empty parts, so "  north  sea port" gives "NS" and "north" gives
// "N". Taking a grapheme rather than a QChar keeps surrogate pairs and combining marks whole.
QString PelmAvatar::initialsOf(const QString &name)
{
    QString initials;
    for (const QString &word : name.split(u' ', Qt::SkipEmptyParts).mid(0, 2))
        initials += PelmCore::Graphemes::prefix(word, 1).toUpper();
    return initials;
}

// Leaves its own pen, brush and font on the painter and does not turn on antialiasing, so a caller
// sets that hint first and saves the painter's state if it needs it.
void PelmAvatar::paint(QPainter &painter, const QRectF &bounds, const QString &name, const QWidget &view,
                       Edge edge)
{
    painter.setBrush(BrandColors::inset().resolved(view));
    if (edge == Edge::separated) {
        painter.setPen(QPen(BrandColors::raised().resolved(view), 1.5));
        painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        // In a 22-wide square the ring follows a 21-wide ellipse and the hairline a 19-wide one
        // inside it; without a brush the second ellipse adds only its line.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(BrandColors::ink().opacity(0.12).resolved(view), 1));
        painter.drawEllipse(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
    } else {
        painter.setPen(QPen(BrandColors::ink().opacity(0.12).resolved(view), 1));
        painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const QFont font = PelmFont::mono(9.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString text = initialsOf(name);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(view));
    painter.drawText(QPointF(bounds.center().x() - metrics.horizontalAdvance(text) / 2,
                             bounds.top() + PelmFont::baselineIn(bounds.height(), metrics)),
                     text);
}

QSize PelmAvatar::sizeHint() const
{
    return QSize(side, side);
}

void PelmAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_name, *this);
}

} // namespace Pelmora

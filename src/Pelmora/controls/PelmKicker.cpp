#include "Pelmora/controls/PelmKicker.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

QFont kickerFont()
{
    QFont font = PelmFont::mono(10, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

// Upper-cased by the Unicode rules alone, whatever the locale.
QString shown(const QString &text)
{
    return text.toUpper();
}

} // namespace

PelmKicker::PelmKicker(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void PelmKicker::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize PelmKicker::sizeHint() const
{
    const QFontMetricsF metrics(kickerFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shown(m_text)))), int(std::ceil(metrics.height())));
}

QSize PelmKicker::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void PelmKicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = kickerFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(QPointF(0, metrics.ascent()),
                     metrics.elidedText(shown(m_text), Qt::ElideRight, width()));
}

} // namespace Pelmora

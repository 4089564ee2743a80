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

QString PelmAvatar::initials() const
{
    const QStringList words = m_name.split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (const QString &word : words.mid(0, 2))
        initials += PelmCore::Graphemes::prefix(word, 1).toUpper();
    return initials;
}

QSize PelmAvatar::sizeHint() const
{
    return QSize(side, side);
}

void PelmAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(BrandColors::inset().resolved(*this));
    painter.setPen(QPen(BrandColors::ink().opacity(0.12).resolved(*this), 1));
    painter.drawEllipse(disc);

    const QFont font = PelmFont::mono(9.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString text = initials();
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    const QPointF origin(rect().center().x() + 0.5 - metrics.horizontalAdvance(text) / 2,
                         height() / 2.0 - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent());
    painter.drawText(origin, text);
}

} // namespace Pelmora

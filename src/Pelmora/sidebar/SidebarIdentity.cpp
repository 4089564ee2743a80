/*
 * Shows an avatar with two lines of text to its right. The avatar is a child widget that
 * resizeEvent centres on the height, while paintEvent draws the two lines itself, centred on the
 * same height as one block. setIdentity is the single way in for new content: it passes the name
 * to the avatar, keeps the texts and asks for a repaint.
 */
#include "Pelmora/sidebar/SidebarIdentity.h"

#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal identitySpacing = 9;
constexpr qreal lineSpacing = 2;

QFont titleFont()
{
    return PelmFont::sans(11.5, QFont::Medium);
}

QFont subtitleFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

// Leaves out the font's leading, so that sizeHint and paintEvent measure the two-line block alike
// and lineSpacing alone sets the gap.
qreal lineHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

SidebarIdentity::SidebarIdentity(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new PelmAvatar(QString(), this))
{
    setObjectName(u"workspace-identity"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SidebarIdentity::setIdentity(const QString &avatarName, const QString &title, const QString &subtitle)
{
    // The sidebar sets the identity again at each sync, so unchanged values must cost no repaint.
    if (avatarName == m_avatar->name() && title == m_title && subtitle == m_subtitle)
        return;
    m_avatar->setName(avatarName);
    // The block carries no help text, the avatar's name included.
    m_avatar->setToolTip(QString());
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    update();
}

QString SidebarIdentity::avatarName() const
{
    return m_avatar->name();
}

// The wider line decides the width and the taller of avatar and texts the height. An avatar 28
// wide beside lines of 100.2 and 80 gives 28 + 9 + 100.2, rounded up to 138.
QSize SidebarIdentity::sizeHint() const
{
    const qreal texts = lineHeight(titleFont()) + lineSpacing + lineHeight(subtitleFont());
    const QSize avatar = m_avatar->sizeHint();
    const qreal title = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    const qreal subtitle = QFontMetricsF(subtitleFont()).horizontalAdvance(m_subtitle);
    return QSize(int(std::ceil(avatar.width() + identitySpacing + std::max(title, subtitle))),
                 int(std::ceil(std::max<qreal>(avatar.height(), texts))));
}

QSize SidebarIdentity::minimumSizeHint() const
{
    // The avatar alone must fit in the width, since both lines can be elided.
    return QSize(m_avatar->sizeHint().width(), sizeHint().height());
}

void SidebarIdentity::resizeEvent(QResizeEvent *)
{
    const QSize avatar = m_avatar->sizeHint();
    m_avatar->setGeometry(0, (height() - avatar.height()) / 2, avatar.width(), avatar.height());
}

void SidebarIdentity::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal x = m_avatar->sizeHint().width() + identitySpacing;
    // Never negative, even when the widget is narrower than the avatar and its gap.
    const qreal available = std::max<qreal>(0, width() - x);
    const QFont upper = titleFont();
    const QFont lower = subtitleFont();
    const QFontMetricsF upperMetrics(upper);
    const QFontMetricsF lowerMetrics(lower);
    const qreal texts = lineHeight(upper) + lineSpacing + lineHeight(lower);
    const qreal top = (height() - texts) / 2;

    painter.setFont(upper);
    painter.setPen(BrandColors::ink().resolved(*this));
    // drawText takes the baseline, hence the ascent added to the top of each line.
    painter.drawText(QPointF(x, top + upperMetrics.ascent()),
                     upperMetrics.elidedText(m_title, Qt::ElideRight, available));
    painter.setFont(lower);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(QPointF(x, top + lineHeight(upper) + lineSpacing + lowerMetrics.ascent()),
                     lowerMetrics.elidedText(m_subtitle, Qt::ElideRight, available));
}

} // namespace Pelmora

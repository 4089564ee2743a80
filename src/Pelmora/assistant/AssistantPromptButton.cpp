/*
 * Draws a question and an arrow as one wide button, leaving clicks, keys and the pressed state to
 * QAbstractButton. `sizeHint` and `paintEvent` share the same insets and must change together.
 */
#include "Pelmora/assistant/AssistantPromptButton.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

AssistantPromptButton::AssistantPromptButton(const QString &question, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(question);
    setAccessibleName(question);
    setFont(PelmFont::sans(13.5, QFont::Normal));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AssistantPromptButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // 26 is the 13 inset on both sides and 20 the arrow's 10 plus a gap of 10. A text 200 wide
    // asks for 246.
    return QSize(metrics.horizontalAdvance(text()) + 26 + 20, metrics.height() + 22);
}

void AssistantPromptButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stronger outline is the only sign of a press.
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), 9, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(isDown() ? 0.3 : 0.12).resolved(*this));
    const QRectF content = QRectF(rect()).adjusted(13, 0, -13, 0);
    painter.setFont(font());
    painter.setPen(BrandColors::ink().resolved(*this));
    // Ends 20 short of the content's edge to keep clear of the arrow: at width 246 the text spans
    // 13 to 213 and the arrow 223 to 233.
    painter.drawText(content.adjusted(0, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    PelmIcons::paint(painter, QRectF(content.right() - 10, content.center().y() - 5, 10, 10),
                     u"arrow.up.right"_s, BrandColors::ink().resolved(*this));
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, 9);
}

} // namespace Pelmora

/*
 * Paints a card in two layers: the card fills its rounded shape behind its children, and a
 * separate child widget draws the hairline over them. The card keeps that child at its own size
 * and at the top of the stacking order.
 */
#include "Pelmora/controls/PelmCard.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QChildEvent>
#include <QPainter>

namespace Pelmora {

namespace {

class CardOutline final : public QWidget {
public:
    CardOutline(PelmCard *card)
        : QWidget(card)
        , m_card(card)
    {
        // The outline covers the whole card, so without this it would take the clicks meant for
        // the content below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(BrandColors::ink().opacity(0.2).resolved(*this), 1));
        painter.drawPath(ContinuousRoundedRect::hairline(rect(), m_card->radius()));
    }

private:
    PelmCard *m_card;
};

} // namespace

PelmCard::PelmCard(QWidget *parent, qreal radius, bool elevated)
    : QWidget(parent)
    , m_radius(radius)
    , m_elevated(elevated)
    , m_outline(new CardOutline(this))
{}

void PelmCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppearanceColor fill = m_elevated ? BrandColors::raised() : BrandColors::ground();
    painter.fillPath(ContinuousRoundedRect::path(rect(), m_radius), fill.resolved(*this));
}

void PelmCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The outline belongs to no layout, so its size has to follow the card's here.
    m_outline->setGeometry(rect());
}

bool PelmCard::event(QEvent *event)
{
    // A child added later stacks above the outline; put the outline back on top.
    if (event->type() == QEvent::ChildPolished && static_cast<QChildEvent *>(event)->child() != m_outline)
        m_outline->raise();
    return QWidget::event(event);
}

} // namespace Pelmora

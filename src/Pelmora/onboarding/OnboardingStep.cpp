/*
 * Draws a step card and keeps its badge, detail text and button label in agreement. setState()
 * changes them together: it stores the flag behind ready(), passes it to the badge, which repaints
 * as a number or a checkmark, and replaces both texts. The detail and the button label are empty
 * until its first call, so the owner calls it once after construction. A click on the button comes
 * out as opened(), and what follows is up to the owner.
 */
#include "Pelmora/onboarding/OnboardingStep.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The 32-point circle: the number on the raised pair while the step waits, a checkmark on the ink
// pair once it is done.
class OnboardingStep::Badge final : public QWidget {
public:
    explicit Badge(const QString &number)
        : m_number(number)
    {
        setFixedSize(32, 32);
    }

    void setReady(bool ready)
    {
        m_ready = ready;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a unit comes off each side because the 1-wide outline is centred on its path: in
        // the 32 by 32 widget the path runs from 0.5 to 31.5, so the stroke fills 0 to 32 and is
        // not clipped.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_ready) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(BrandColors::ink().resolved(*this));
            painter.drawEllipse(circle);
            const qreal side = PelmIcons::side(12);
            // Centres the icon's square in the circle: a side of 12 would start at (32 - 12) / 2 =
            // 10.
            PelmIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                             u"checkmark"_s, BrandColors::ground().resolved(*this), QFont::DemiBold);
            return;
        }
        painter.setPen(QPen(BrandColors::ink().opacity(0.22).resolved(*this), 1));
        painter.setBrush(BrandColors::raised().resolved(*this));
        painter.drawEllipse(circle);
        painter.setPen(BrandColors::muted().resolved(*this));
        painter.setFont(PelmFont::mono(12, QFont::Medium));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    bool m_ready = false;
};

OnboardingStep::OnboardingStep(const QString &number, const QString &title, const QString &identifier,
                               QWidget *parent)
    : QWidget(parent)
    , m_badge(new Badge(number))
    , m_detail(new PelmLabel(QString(), PelmFont::sans(11.5, QFont::Normal), &BrandColors::muted))
    , m_button(new PelmButton(PelmButtonStyle::quiet, QString()))
{
    // The button carries the bare identifier, the card and the detail label a suffixed one:
    // "onboarding-notion" gives "onboarding-notion-step" and "onboarding-notion-detail".
    setObjectName(identifier + u"-step"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(new PelmLabel(title, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink));
    m_detail->setObjectName(identifier + u"-detail"_s);
    m_detail->setWordWrap(true);
    text->addWidget(m_detail);
    row->addLayout(text, 1);
    row->addSpacing(8);

    m_button->setObjectName(identifier);
    row->addWidget(m_button, 0, Qt::AlignTop);
    connect(m_button, &PelmButton::clicked, this, &OnboardingStep::opened);
}

void OnboardingStep::setState(bool ready, const QString &detail, const QString &buttonLabel)
{
    m_ready = ready;
    m_badge->setReady(ready);
    // The badge shows its state by painting alone, so assistive technology is given it in words.
    m_badge->setAccessibleName(ready ? u"Done"_s : u"Not done yet"_s);
    m_detail->setText(detail);
    m_button->setText(buttonLabel);
}

QString OnboardingStep::detail() const
{
    // The card keeps no copy of the detail; the label holds it.
    return m_detail->text();
}

void OnboardingStep::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), 12, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.08).resolved(*this));
}

} // namespace Pelmora

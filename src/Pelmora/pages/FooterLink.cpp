/*
 * Lays out a text button and a decorative arrow in one row and passes the button's click on as the
 * footer's own signal. The button also holds the label, so no second copy has to be kept in step.
 */
#include "Pelmora/pages/FooterLink.h"

#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

FooterLink::FooterLink(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 6, 18, 6);
    row->setSpacing(8);
    m_button = new PelmPlainButton(label, PelmFont::sans(11, QFont::Medium), &BrandColors::ink);
    m_button->setAccessibleName(label);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(24);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the arrow at the trailing edge.
    row->addStretch(1);
    row->addWidget(
        new PelmSymbolView(
            u"arrow.right"_s, 9, [] { return BrandColors::subtle().opacity(0.8); }, QFont::DemiBold),
        0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(m_button, &PelmPlainButton::clicked, this, &FooterLink::clicked);
}

QString FooterLink::label() const
{
    return m_button->text();
}

void FooterLink::setLabel(const QString &label)
{
    m_button->setText(label);
    // The constructor set the accessible name explicitly, so it does not follow the text and must
    // change with it.
    m_button->setAccessibleName(label);
    m_button->updateGeometry();
}

} // namespace Pelmora

/*
 * Stacks a kicker and a title in one column, either bare or padded as a panel heading. Only the
 * title is kept as a member, for title() to read back.
 */
#include "Pelmora/controls/KickerHeading.h"

#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>

namespace Pelmora {

KickerHeading::KickerHeading(const QString &kicker, const QString &title, Inset inset, QWidget *parent)
    : QWidget(parent)
    , m_title(new PelmLabel(title, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink))
{
    auto *column = new QVBoxLayout(this);
    if (inset == Inset::panel)
        column->setContentsMargins(18, 16, 18, 12);
    else
        column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(new PelmKicker(kicker));
    column->addWidget(m_title);
    // The height stays at the layout's hint in both forms, so spare vertical space goes to the
    // neighbours.
    setSizePolicy(inset == Inset::panel ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
}

QString KickerHeading::title() const
{
    return m_title->text();
}

} // namespace Pelmora

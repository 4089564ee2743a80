#include "Pelmora/pages/PanelTitle.h"

#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>

namespace Pelmora {

PanelTitle::PanelTitle(const QString &title, const QString &kicker, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 12);
    column->setSpacing(3);
    column->addWidget(new PelmKicker(kicker));
    m_title = new PelmLabel(title, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink);
    column->addWidget(m_title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString PanelTitle::title() const
{
    return m_title->text();
}

void PanelTitle::setTitle(const QString &title)
{
    m_title->setText(title);
}

} // namespace Pelmora

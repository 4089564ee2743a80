/*
 * Stacks a label over a selectable value and keeps no strings of its own: both getters read the
 * text back from the child widgets.
 */
#include "Pelmora/support/SupportField.h"

#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportText.h"

#include <QBoxLayout>

namespace Pelmora {

SupportField::SupportField(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(new PelmKicker(label, this))
    , m_value(SupportDeskStyle::selectable(value, PelmFont::sans(12, QFont::Normal), &BrandColors::ink, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(m_label);
    column->addWidget(m_value);
    // The two are separate widgets, so assistive technology would otherwise meet the value without
    // learning which field it belongs to.
    m_value->setAccessibleName(label);
}

QString SupportField::label() const
{
    return m_label->text();
}

QString SupportField::value() const
{
    return m_value->text();
}

} // namespace Pelmora

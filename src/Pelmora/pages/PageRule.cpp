/*
 * Wraps the line in a holder whose margins shorten it; the holder is returned without a parent, so
 * the caller places it.
 */
#include "Pelmora/pages/PageRule.h"

#include "Pelmora/controls/HairlineRule.h"

#include <QBoxLayout>

namespace Pelmora::PageRule {

QWidget *metricDivider()
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 14, 0, 14);
    layout->addWidget(new HairlineRule(0.12, Qt::Vertical));
    holder->setFixedWidth(1);
    return holder;
}

} // namespace Pelmora::PageRule

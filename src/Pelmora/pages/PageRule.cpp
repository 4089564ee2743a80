#include "Pelmora/pages/PageRule.h"

#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/design/BrandColors.h"

#include <QBoxLayout>

namespace Pelmora::PageRule {

QWidget *horizontal()
{
    auto *line = new PelmSurface([] { return BrandColors::ink().opacity(0.08); });
    line->setFixedHeight(1);
    return line;
}

QWidget *metricDivider()
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 14, 0, 14);
    auto *line = new PelmSurface([] { return BrandColors::ink().opacity(0.12); });
    line->setFixedWidth(1);
    layout->addWidget(line);
    holder->setFixedWidth(1);
    return holder;
}

} // namespace Pelmora::PageRule

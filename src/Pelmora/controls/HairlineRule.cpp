#include "Pelmora/controls/HairlineRule.h"

#include "Pelmora/design/BrandColors.h"

namespace Pelmora {

HairlineRule::HairlineRule(QWidget *parent)
    : PelmSurface([] { return BrandColors::ink().opacity(0.08); }, parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace Pelmora

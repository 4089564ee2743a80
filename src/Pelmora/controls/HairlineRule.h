#pragma once

#include "Pelmora/controls/PelmSurface.h"

namespace Pelmora {

// A 1-point horizontal rule in the ink pair at 8 % opacity: between a sheet's header and its body,
// and under the rows of a card.
class HairlineRule final : public PelmSurface {
    Q_OBJECT

public:
    explicit HairlineRule(QWidget *parent = nullptr);
};

} // namespace Pelmora

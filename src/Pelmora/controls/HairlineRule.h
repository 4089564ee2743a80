#pragma once

#include "Pelmora/controls/PelmSurface.h"

namespace Pelmora {

// A 1-point rule in the ink pair at `opacity`, across its row or, vertical, down its column: 8 %
// between a sheet's header and its body and under the rows of a card, more where a rule divides
// the window. Along its length it takes what its layout gives it.
class HairlineRule final : public PelmSurface {
    Q_OBJECT

public:
    explicit HairlineRule(qreal opacity = 0.08, Qt::Orientation orientation = Qt::Horizontal,
                          QWidget *parent = nullptr);
};

} // namespace Pelmora

#pragma once

#include "Pelmora/controls/PelmCard.h"

namespace Pelmora {

// The surface of the metric panels: a card with a fixed radius of 14 on the raised fill.
class PelmPanel final : public PelmCard {
    Q_OBJECT

public:
    explicit PelmPanel(QWidget *parent = nullptr);
};

} // namespace Pelmora

#pragma once

#include "Pelmora/model/WorkspaceArea.h"

#include <QWidget>

namespace Pelmora {

// The page of an area whose own page this build does not have yet: its symbol, title and
// one-line description on a card.
class AreaPlaceholderPage final : public QWidget {
    Q_OBJECT

public:
    explicit AreaPlaceholderPage(WorkspaceArea area, QWidget *parent = nullptr);
};

} // namespace Pelmora

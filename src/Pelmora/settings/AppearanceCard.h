#pragma once

#include "Pelmora/controls/PelmCard.h"

namespace Pelmora {

class PelmSegmented;
class WorkspaceModel;

// The "Theme" choice of System, Light and Dark, bound to the model's appearance.
class AppearanceCard final : public PelmCard {
    Q_OBJECT

public:
    explicit AppearanceCard(WorkspaceModel &model, QWidget *parent = nullptr);

    PelmSegmented *picker() const { return m_picker; }

private:
    WorkspaceModel &m_model;
    PelmSegmented *m_picker;
};

} // namespace Pelmora

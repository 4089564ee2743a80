#pragma once

#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/settings/SettingsTexts.h"

namespace Pelmora {

class WorkspaceModel;

// The version of this copy, what it can do about updates, and the brand's downloads page.
class AppUpdatesCard final : public PelmCard {
    Q_OBJECT

public:
    AppUpdatesCard(WorkspaceModel &model, const SettingsTexts::AppSituation &situation,
                   QWidget *parent = nullptr);
};

} // namespace Pelmora

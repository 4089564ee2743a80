#pragma once

#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/controls/WorkspaceSheet.h"
#include "Pelmora/settings/SettingsTexts.h"

#include <QWidget>

namespace Pelmora {

class WorkspaceModel;

// The Settings area: one column of cards on the connection, the assistant, feedback, appearance,
// the health of every source, the signed-in identity and updates. It keeps no state; controls call
// the model or ask the window for a sheet. `secrets` is where the assistant's keys are read.
class SettingsPage final : public QWidget {
    Q_OBJECT

public:
    SettingsPage(WorkspaceModel &model, const SettingsTexts::AppSituation &situation,
                 PelmCore::SecureStore secrets, QWidget *parent = nullptr);

Q_SIGNALS:
    void sheetRequested(WorkspaceSheet::Sheet sheet);
};

} // namespace Pelmora

#pragma once

#include "PelmCore/notion/NotionService.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "support/FakeNotionTransport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace PelmTest {

// One window's worth of state: the model over a fake helper, the navigation state and the view.
struct WorkspaceShell {
    WorkspaceShell(const QString &folder, const QStringList &arguments, std::optional<bool> readOnly = false)
        : transport(std::make_shared<FakeNotionTransport>())
        , model(PelmCore::NotionService(transport, false), folder + QStringLiteral("/cache"), arguments)
        , view(model, navigation, readOnly, Pelmora::ColorScheme::light)
    {
        view.resize(1320, 850);
    }

    // Answers nothing: a refresh verifies no one, and every helper run is on record.
    std::shared_ptr<FakeNotionTransport> transport;
    Pelmora::WorkspaceModel model;
    Pelmora::WorkspaceNavigation navigation;
    Pelmora::WorkspaceView view;
};

} // namespace PelmTest

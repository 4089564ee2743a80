#pragma once

#include <QDateTime>
#include <QString>

namespace Pelmora {

class WorkspaceModel;

// The system text of every request: who and where the person is, a snapshot of the loaded
// workspace, and the rules the model works by.
namespace AssistantPrompt {

QString systemPrompt(const WorkspaceModel &workspace, const QDateTime &now);

} // namespace AssistantPrompt

} // namespace Pelmora

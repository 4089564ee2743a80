#pragma once

#include <QDateTime>
#include <QString>

namespace PelmCore {
struct WorkRecord;
}

namespace Pelmora {

class WorkspaceModel;

namespace SupportBrief {

// The review-only investigation brief of `record` as the model knows it at `now`: its linked
// projects' and clients' titles as context, and when and whether the tasks were last read.
QString text(const WorkspaceModel &model, const PelmCore::WorkRecord &record, const QDateTime &now);

} // namespace SupportBrief

} // namespace Pelmora

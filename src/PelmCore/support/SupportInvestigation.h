#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace PelmCore::SupportInvestigation {

// A review-only brief on one support request to hand to an outside diagnosis tool: a fixed
// instruction text followed by the request's facts as one pretty-printed JSON object. `context`
// names the linked projects and clients; `sourceCheckedAt` is when the tasks were last read.
QString brief(const WorkRecord &record, const QString &context,
              const std::optional<QDateTime> &sourceCheckedAt, bool sourceCurrent);

} // namespace PelmCore::SupportInvestigation

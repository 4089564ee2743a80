#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore {

// The rule for closing a support request: it may close only with complete structured details.
namespace SupportCompletion {

// True for "done", "complete", "completed", "resolved" and "closed", whatever the case and the
// surrounding white space; other finished statuses ("Archived", "Former") do not close a request.
bool isSupportCompletionStatus(const std::optional<QString> &status);

// Refuses closing with `status` unless the summary holds structured support details that record
// the verification and the remedy.
Result<void, PelmDataError> validateSupportCompletion(const std::optional<QString> &summary,
                                                      QStringView status);

} // namespace SupportCompletion

} // namespace PelmCore

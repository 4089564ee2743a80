/*
 * Decides whether a support request may close by strictly parsing its stored summary and handing
 * the details, with the status, to the rule in WorkSupport.
 */
#include "PelmCore/support/SupportCompletion.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/support/SupportDetails.h"
#include "PelmCore/support/SupportMessages.h"
#include "PelmCore/support/WorkSupport.h"

namespace PelmCore::SupportCompletion {

bool isSupportCompletionStatus(const std::optional<QString> &status)
{
    return status && WorkSupport::isCompletionStatus(*status);
}

Result<void, PelmDataError> validateSupportCompletion(const std::optional<QString> &summary,
                                                      QStringView status)
{
    // Parsing comes before the status is looked at, so free text or an absent summary is refused
    // whatever `status` is.
    const std::optional<SupportDetails> details = SupportDetails::parse(summary);
    if (!details)
        return PelmDataError::invalidEdit(SupportMessages::detailsIncomplete());
    if (const std::optional<QString> blocked = WorkSupport::completionError(*details, status))
        return PelmDataError::invalidEdit(*blocked);
    return {};
}

} // namespace PelmCore::SupportCompletion

/*
 * Supplies the refusal texts for closing a request: SupportCompletion uses the one for
 * unstructured details, WorkSupport those for a blank verification or remedy.
 */
#include "PelmCore/support/SupportMessages.h"

using namespace Qt::StringLiterals;

namespace PelmCore::SupportMessages {

QString detailsIncomplete()
{
    return u"Complete the structured support details before closing this request."_s;
}

QString verificationMissing()
{
    return u"Record how the result was verified before completing this support request."_s;
}

QString remedyMissing()
{
    return u"Record the remedy in plain language before completing this support request."_s;
}

} // namespace PelmCore::SupportMessages

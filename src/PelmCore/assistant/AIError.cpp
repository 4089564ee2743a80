/*
 * Builds the two errors with fixed texts; a timeout shares the `transport` kind with network
 * failures.
 */
#include "PelmCore/assistant/AIError.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

AIError AIError::cancelled()
{
    return {Kind::cancelled, u"The assistant request was cancelled."_s};
}

AIError AIError::timedOut()
{
    return {Kind::transport, u"The model request timed out."_s};
}

} // namespace PelmCore

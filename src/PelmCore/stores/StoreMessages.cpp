/*
 * Builds the message texts of the stores: a keychain failure joins wording from PlatformWording to
 * a reason or number, the others are fixed.
 */
#include "PelmCore/stores/StoreMessages.h"

#include "PelmCore/platform/PlatformWording.h"

using namespace Qt::StringLiterals;

namespace PelmCore::StoreMessages {

QString invalidSecret()
{
    return u"The secret is empty or could not be encoded."_s;
}

QString keychainFailure(const QString &reason)
{
    return PlatformWording::text(PlatformText::keychainFailure) + reason;
}

// Serves as the reason passed to keychainFailure(): a status of -50 gives the wording followed by
// "-50".
QString keychainStatus(int status)
{
    return PlatformWording::text(PlatformText::keychainStatus) + QString::number(status);
}

QString noKeychainService()
{
    return u"No keychain service available"_s;
}

QString keychainTimedOut()
{
    return u"The keychain service did not answer in time."_s;
}

QString savedForAccount()
{
    return u"Saved for this Notion account. Refresh to check the shared source."_s;
}

} // namespace PelmCore::StoreMessages

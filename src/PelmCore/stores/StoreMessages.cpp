#include "PelmCore/stores/StoreMessages.h"

using namespace Qt::StringLiterals;

namespace PelmCore::StoreMessages {

QString invalidSecret()
{
    return u"The secret is empty or could not be encoded."_s;
}

QString keychainFailure(const QString &reason)
{
    return u"Could not use the macOS Keychain: "_s + reason;
}

QString keychainStatus(int status)
{
    return u"Keychain error "_s + QString::number(status);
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

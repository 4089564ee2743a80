#pragma once

#include <QString>

namespace PelmCore::StoreMessages {

// The fixed messages of what is kept on disk and in the keychain, in one place.

// The secure store.
QString invalidSecret();
QString keychainFailure(const QString &reason);
// The reason of a keychain failure the system did not describe.
QString keychainStatus(int status);
QString noKeychainService();
QString keychainTimedOut();

// The workspace cache: what a snapshot read from it says until a refresh checks it.
QString savedForAccount();

} // namespace PelmCore::StoreMessages

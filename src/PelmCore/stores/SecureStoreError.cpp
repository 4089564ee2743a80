/*
 * Builds the text shown when a secret could not be stored: a fixed one for an invalid value,
 * otherwise the keychain's description or status.
 */
#include "PelmCore/stores/SecureStoreError.h"

#include "PelmCore/stores/StoreMessages.h"

namespace PelmCore {

QString SecureStoreError::message() const
{
    if (m_kind == Kind::invalidValue)
        return StoreMessages::invalidSecret();
    return StoreMessages::keychainFailure(m_systemMessage.isEmpty() ? StoreMessages::keychainStatus(m_status)
                                                                    : m_systemMessage);
}

} // namespace PelmCore

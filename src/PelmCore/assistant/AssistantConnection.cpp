/*
 * Pairs the stored configuration with whether its provider's key is at hand.
 */
#include "PelmCore/assistant/AssistantConnection.h"

#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"

using namespace PelmCore;

namespace PelmCore {

AssistantConnection AssistantConnection::current(const SecureStore &secrets)
{
    const AIConfiguration configuration = AIConfiguration::current();
    return {configuration, ready(configuration, secrets)};
}

bool AssistantConnection::ready(const AIConfiguration &configuration, const SecureStore &secrets)
{
    // Returns before the secure store is touched, so a local provider never causes a key lookup.
    if (!configuration.provider.requiresKey())
        return true;
    const std::optional<QString> key = AppSecrets::aiKey(secrets, configuration.provider.rawValue());
    return key && !key->isEmpty();
}

} // namespace PelmCore

/*
 * Pairs the current AI configuration with a flag that is true when its provider needs no key or
 * the secure store holds one.
 */
#include "Pelmora/assistant/AssistantConnection.h"

#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"

using namespace PelmCore;

namespace Pelmora {

AssistantConnection AssistantConnection::current(const SecureStore &secrets)
{
    const AIConfiguration configuration = AIConfiguration::current();
    if (!configuration.provider.requiresKey())
        return {configuration, true};
    const std::optional<QString> key = AppSecrets::aiKey(secrets, configuration.provider.rawValue());
    // An empty key counts as none.
    return {configuration, key && !key->isEmpty()};
}

} // namespace Pelmora

#pragma once

#include "PelmCore/assistant/AIConfiguration.h"

namespace PelmCore {

class SecureStore;

// Whether the assistant can ask the provider the user configured, as the Settings page and the
// setup guide summarise it. Only the provider's key is looked at: neither the model nor the
// endpoint is checked, and nothing is sent.
struct AssistantConnection {
    PelmCore::AIConfiguration configuration;
    // The provider needs no key, or a non-empty one is stored under its id. A key that cannot be
    // read counts as none.
    bool connected = false;

    // The stored configuration and its provider's key, read afresh at each call.
    static AssistantConnection current(const PelmCore::SecureStore &secrets);
    // The readiness rule itself, for `configuration` as it stands (the assistant's may be newer or
    // older than the stored one).
    static bool ready(const PelmCore::AIConfiguration &configuration, const PelmCore::SecureStore &secrets);
};

} // namespace PelmCore

#pragma once

namespace Pelmora {

// How the Notion helper on this Mac can be connected: through its own browser sign-in, or only with
// an integration token, as the published helper opens its API to nothing else.
enum class SignInRoute { browser, integrationToken };

} // namespace Pelmora

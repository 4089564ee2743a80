/*
 * Maps each kind of update failure to its sentence in UpdateMessages.
 */
#include "Pelmora/update/UpdateError.h"

#include "Pelmora/update/UpdateMessages.h"

namespace Pelmora {

QString UpdateError::message() const
{
    switch (kind) {
    case Kind::unreachable:
        return UpdateMessages::feedUnreachable();
    case Kind::timedOut:
        return UpdateMessages::feedTimedOut();
    case Kind::tooLarge:
        return UpdateMessages::feedTooLarge();
    case Kind::insecureAddress:
        return UpdateMessages::feedAddressInsecure();
    case Kind::unreadable:
        return UpdateMessages::feedUnreadable();
    case Kind::noRelease:
        return UpdateMessages::noRelease();
    case Kind::insecurePage:
        return UpdateMessages::releasePageInsecure();
    case Kind::noBuildVersion:
        return UpdateMessages::noBuildVersion();
    }
    // Reached only by a value outside the enumerators, since each of them returns above. A new
    // Kind needs its own case, or its dialog gives no reason.
    return {};
}

} // namespace Pelmora

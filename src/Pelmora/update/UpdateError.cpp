#include "Pelmora/update/UpdateError.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

QString UpdateError::message() const
{
    switch (kind) {
    case Kind::unreachable:
        return u"The update feed could not be reached."_s;
    case Kind::timedOut:
        return u"The update feed did not answer in time."_s;
    case Kind::tooLarge:
        return u"The update feed is too large."_s;
    case Kind::insecureAddress:
        return u"The update feed's address is not secure."_s;
    case Kind::unreadable:
        return u"The update feed could not be read."_s;
    case Kind::noRelease:
        return u"The update feed lists no release."_s;
    case Kind::insecurePage:
        return u"The new release has no secure page to open."_s;
    case Kind::noBuildVersion:
        return u"This build has no version to compare."_s;
    }
    return {};
}

} // namespace Pelmora

#include "Pelmora/model/NotionLinkPolicy.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace Pelmora::NotionLinkPolicy {

bool allowed(const QUrl &url)
{
    // An invalid QUrl may still report parts of what it failed to parse (a host before a bad
    // port), so its parts are not trusted.
    if (!url.isValid())
        return false;
    if (url.scheme().toLower() != "https"_L1)
        return false;
    if (url.host().isEmpty())
        return false;
    return url.userName().isEmpty() && url.password().isEmpty();
}

} // namespace Pelmora::NotionLinkPolicy

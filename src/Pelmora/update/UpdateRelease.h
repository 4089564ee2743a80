#pragma once

#include "Pelmora/update/UpdateVersion.h"

#include <QUrl>

namespace Pelmora {

// One release an update feed lists: its version and the page that tells about it (the item's link,
// as the feed wrote it; it is opened only when the link policy accepts it).
struct UpdateRelease {
    UpdateVersion version;
    QUrl releasePage;
};

} // namespace Pelmora

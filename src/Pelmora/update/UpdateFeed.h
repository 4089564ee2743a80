#pragma once

#include "PelmCore/foundation/Result.h"
#include "Pelmora/update/UpdateError.h"
#include "Pelmora/update/UpdateRelease.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reads a Sparkle appcast: an RSS 2.0 channel whose items name a release's version in
// sparkle:shortVersionString or sparkle:version (on the item or on its enclosure) and its page in
// the item's link. Nothing is downloaded or run; the feed only points at a page.
namespace Pelmora::UpdateFeed {

// The releases of the appcast that name a numeric version, in feed order; items without one are
// left out. A document that is not well-formed RSS is unreadable.
PelmCore::Result<QList<UpdateRelease>, UpdateError> releases(const QByteArray &appcast);

// What the appcast offers a build of `currentVersion`: its newest release when that is newer, with
// a release page the link policy accepts; nothing when the build is up to date.
PelmCore::Result<std::optional<UpdateRelease>, UpdateError> offer(const QByteArray &appcast,
                                                                  const QString &currentVersion);

} // namespace Pelmora::UpdateFeed

#pragma once

#include <QString>

namespace Pelmora::UpdateMessages {

// The fixed messages of the update check, in one place.

// Why a check failed.
QString feedUnreachable();
QString feedTimedOut();
QString feedTooLarge();
QString feedAddressInsecure();
QString feedUnreadable();
QString noRelease();
QString releasePageInsecure();
QString noBuildVersion();

// The answers a check shows.
QString available(const QString &appName, const QString &newVersion, const QString &currentVersion);
QString openReleasePage();
QString notNow();
QString upToDate(const QString &appName, const QString &currentVersion);
QString checkFailed(const QString &reason);

} // namespace Pelmora::UpdateMessages

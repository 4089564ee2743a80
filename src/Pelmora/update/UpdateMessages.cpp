/*
 * Holds the wording of the update dialogs: fixed reasons that UpdateError::message() returns,
 * button labels, and answers built around the names and versions passed in.
 */
#include "Pelmora/update/UpdateMessages.h"

using namespace Qt::StringLiterals;

namespace Pelmora::UpdateMessages {

QString feedUnreachable()
{
    return u"The update feed could not be reached."_s;
}

QString feedTimedOut()
{
    return u"The update feed did not answer in time."_s;
}

QString feedTooLarge()
{
    return u"The update feed is too large."_s;
}

QString feedAddressInsecure()
{
    return u"The update feed's address is not secure."_s;
}

QString feedUnreadable()
{
    return u"The update feed could not be read."_s;
}

QString noRelease()
{
    return u"The update feed lists no release."_s;
}

QString releasePageInsecure()
{
    return u"The new release has no secure page to open."_s;
}

QString noBuildVersion()
{
    return u"This build has no version to compare."_s;
}

// With "App", "1.10" and "1.9" the first line reads "App 1.10 is available." and the second "You
// have 1.9." The versions go in as given, so the caller trims them.
QString available(const QString &appName, const QString &newVersion, const QString &currentVersion)
{
    return appName + u" "_s + newVersion + u" is available.\nYou have "_s + currentVersion + u"."_s;
}

QString openReleasePage()
{
    return u"Open Release Page"_s;
}

QString notNow()
{
    return u"Not Now"_s;
}

QString upToDate(const QString &appName, const QString &currentVersion)
{
    return u"You're up to date.\n"_s + appName + u" "_s + currentVersion + u" is the newest version."_s;
}

// The reason is expected to be a whole sentence with its own full stop; nothing is added after it.
QString checkFailed(const QString &reason)
{
    return u"Couldn't check for updates.\n"_s + reason;
}

} // namespace Pelmora::UpdateMessages

/*
 * Turns facts about the running copy, the identity and the scope into the sentences the Settings
 * cards show. AppSituation::of asks the bundle once and keeps plain values, so the text functions
 * need no bundle and depend on their arguments, apart from the platform's own wording in
 * scopeText.
 */
#include "Pelmora/settings/SettingsTexts.h"

#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "PelmCore/platform/PlatformWording.h"

using namespace Qt::StringLiterals;

namespace Pelmora::SettingsTexts {

AppSituation AppSituation::of(const PelmCore::AppBundle &bundle)
{
    return {
        .runningFromReadOnlyLocation = PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(bundle),
        .hasUpdateConfiguration = PelmCore::ApplicationLocation::hasUpdateConfiguration(bundle),
        .shortVersion = bundle.infoValue(u"CFBundleShortVersionString"_s),
    };
}

QString updateText(bool isDemo, const AppSituation &situation, const QString &appName)
{
    if (isDemo)
        return u"Preview mode · updates are disabled. Open your installed app to check for updates."_s;
    // This tests whether the optional holds a value, not what the value is. It has to come before
    // the next rule, which dereferences it.
    if (!situation.runningFromReadOnlyLocation)
        return u"The app location could not be checked. Updates are unavailable; open your installed copy "
               u"and "
               u"try again."_s;
    if (*situation.runningFromReadOnlyLocation)
        return u"This copy is running from a read-only location. Open your installed copy to check for updates."_s;
    if (situation.hasUpdateConfiguration)
        return u"Choose "_s + appName + u" → Check for Updates to install the latest signed release."_s;
    return u"Development build · distribution updates are not configured."_s;
}

QString versionLine(const QJsonValue &shortVersion)
{
    // A text value "2.3" gives "Version 2.3"; a number or an absent value gives "Version 0.1.0".
    return u"Version "_s + (shortVersion.isString() ? shortVersion.toString() : u"0.1.0"_s);
}

QString identityLine(bool verified, const QString &identityName)
{
    if (!verified)
        return u"Notion identity is not verified."_s;
    return u"Signed in as "_s + identityName + u" through Notion."_s;
}

QString scopeText(const QString &companyName, qsizetype collectionCount)
{
    // The platform's text follows the number directly, so any space between them has to come from
    // that text.
    return companyName + u" reads the "_s + QString::number(collectionCount) +
           PelmCore::PlatformWording::text(PelmCore::PlatformText::settingsScope);
}

} // namespace Pelmora::SettingsTexts

#include "PelmCore/platform/ApplicationLocation.h"

#include "PelmCore/platform/AppBundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonValue>
#include <QStorageInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace PelmCore::ApplicationLocation {

bool demoModeEnabled()
{
    return demoModeEnabled(QCoreApplication::arguments(), PelmCore::AppBundle::main());
}

bool demoModeEnabled(const QStringList &arguments, const PelmCore::AppBundle &bundle)
{
    if (arguments.contains(u"--demo"_s))
        return true;
    // Only a Boolean counts: a text "true" or a number does not switch a build to preview.
    const QJsonValue demoOnly = bundle.infoValue(u"PELMDemoOnly"_s);
    return demoOnly.isBool() && demoOnly.toBool();
}

bool hasUpdateConfiguration(const PelmCore::AppBundle &bundle)
{
    const QJsonValue feed = bundle.infoValue(u"SUFeedURL"_s);
    if (!feed.isString())
        return false;
    const QString feedText = feed.toString();
    const QUrl feedURL(feedText, QUrl::StrictMode);
    // The parser lower-cases the scheme, so the scheme is checked as written: "HTTPS:" fails.
    if (!feedURL.isValid() || feedURL.scheme() != "https"_L1 || !feedText.startsWith("https:"_L1))
        return false;
    const QJsonValue publicKey = bundle.infoValue(u"SUPublicEDKey"_s);
    return publicKey.isString() && !publicKey.toString().isEmpty();
}

std::optional<bool> bundleVolumeIsReadOnly(const PelmCore::AppBundle &bundle)
{
    // A bundle that could not be located has no volume; an empty path would ask about the
    // current working folder's.
    const QString top = bundle.topLevelFolder();
    if (top.isEmpty())
        return std::nullopt;
    const QString executableFolder = top + u"/bin"_s;
    const QStorageInfo volume(QFileInfo(executableFolder).isDir() ? executableFolder : top);
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    return volume.isReadOnly();
}

} // namespace PelmCore::ApplicationLocation

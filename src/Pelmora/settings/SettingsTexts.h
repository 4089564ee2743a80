#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace PelmCore {
class AppBundle;
}

// The texts of the Settings area that follow rules rather than stand fixed.
namespace Pelmora::SettingsTexts {

// Where this copy runs, as the updates card reads it.
struct AppSituation {
    // Whether the bundle's volume is read-only; absent when it cannot be told.
    std::optional<bool> runningFromReadOnlyLocation;
    bool hasUpdateConfiguration = false;
    // The information file's CFBundleShortVersionString, of whatever type it has.
    QJsonValue shortVersion;

    // The running bundle's answers.
    static AppSituation of(const PelmCore::AppBundle &bundle);
};

// The first rule that holds: preview mode, a location that cannot be checked, a read-only
// location, a configured update feed, and otherwise a development build.
QString updateText(bool isDemo, const AppSituation &situation, const QString &appName);
// "Version " and the short version when it is text, else "0.1.0".
QString versionLine(const QJsonValue &shortVersion);
// `identityName` is the model's (already "Notion member" for a blank name).
QString identityLine(bool verified, const QString &identityName);
QString scopeText(const QString &companyName, qsizetype collectionCount);

} // namespace Pelmora::SettingsTexts

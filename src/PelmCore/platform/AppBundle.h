#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// The application bundle as a relocatable install prefix: bin/pelmora, share/pelmora/ (resources,
// with Info.json), libexec/pelmora/ (helpers), and the prefix itself as the top-level folder.
// The rest of the code asks this seam, never the platform, where the bundle's parts are.
class AppBundle final {
public:
    // The bundle of the running executable, located and its information file read on first use.
    static AppBundle main();
    // The bundle laid out under `topLevelFolder` (tests build one in a temporary folder).
    explicit AppBundle(QString topLevelFolder);

    // CFBundleIdentifier of the information file; absent without one (a test or a bare build).
    std::optional<QString> identifier() const;
    QString topLevelFolder() const { return m_topLevelFolder; }
    QString resourceFolder() const;
    QString helperFolder() const;
    // The folders the app's own resources of `kind` ("Fonts", "Logos") may lie in, in the order
    // they are tried: the resource bundle's, then the resource folder's, under the resource folder
    // and then the top-level folder. Each ends in "/".
    QStringList builtInFolders(QLatin1String kind) const;
    // A value of the information file (CFBundleShortVersionString, PELMDemoOnly, SUFeedURL, …).
    QJsonValue infoValue(const QString &key) const;

private:
    QString m_topLevelFolder;
    QJsonObject m_info;
};

} // namespace PelmCore

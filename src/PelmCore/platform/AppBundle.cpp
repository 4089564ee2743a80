#include "PelmCore/platform/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

#ifdef Q_OS_MACOS
#include <mach-o/dyld.h>
#include <vector>
#endif

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// The running executable, found without an application object: the brand is checked before one
// (or a display) exists.
QString executablePath()
{
#ifdef Q_OS_MACOS
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0)
        return {};
    return QFileInfo(QString::fromUtf8(buffer.data())).canonicalFilePath();
#else
    return QFile::symLinkTarget(u"/proc/self/exe"_s);
#endif
}

QJsonObject readInfo(const QString &resourceFolder)
{
    if (resourceFolder.isEmpty())
        return {};
    QFile file(resourceFolder + u"/Info.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// bin/pelmora: the folder above the executable's is the bundle's top level.
AppBundle locateMain()
{
    const QString executable = executablePath();
    if (executable.isEmpty())
        return AppBundle(QString());
    QDir folder = QFileInfo(executable).absoluteDir();
    folder.cdUp();
    return AppBundle(folder.absolutePath());
}

} // namespace

AppBundle AppBundle::main()
{
    // The running executable and its information file stay as they are while the process runs, so
    // they are found and read once however many parts of the start ask.
    static const AppBundle bundle = locateMain();
    return bundle;
}

AppBundle::AppBundle(QString topLevelFolder)
    : m_topLevelFolder(std::move(topLevelFolder))
    , m_info(readInfo(resourceFolder()))
{}

std::optional<QString> AppBundle::identifier() const
{
    const QJsonValue value = m_info.value(u"CFBundleIdentifier"_s);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

QStringList AppBundle::builtInFolders(QLatin1String kind) const
{
    QStringList folders;
    for (const QString &root : {resourceFolder(), m_topLevelFolder}) {
        if (root.isEmpty())
            continue;
        folders.append(root + u"/Pelmora_Pelmora.bundle/"_s + kind + u'/');
        folders.append(root + u'/' + kind + u'/');
    }
    return folders;
}

QString AppBundle::resourceFolder() const
{
    // A bundle that could not be located has no parts; a relative path would point into the
    // current working folder instead.
    if (m_topLevelFolder.isEmpty())
        return {};
    return m_topLevelFolder + u"/share/pelmora"_s;
}

QString AppBundle::helperFolder() const
{
    if (m_topLevelFolder.isEmpty())
        return {};
    return m_topLevelFolder + u"/libexec/pelmora"_s;
}

QJsonValue AppBundle::infoValue(const QString &key) const
{
    return m_info.value(key);
}

} // namespace PelmCore

#include "PelmCore/platform/Settings.h"

#include "PelmCore/foundation/BoundedFile.h"

#include <QCoreApplication>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

struct SettingDefinition {
    // The name the value is stored under: earlier releases' settings are read by it.
    QString name;
    QVariant defaultValue;
};

SettingDefinition definition(SettingKey key)
{
    switch (key) {
    case SettingKey::appearance:
        return {u"appearance"_s, QVariant()};
    case SettingKey::onboardingCompleted:
        return {u"onboarding.completed"_s, false};
    case SettingKey::aiConfiguration:
        return {u"workspace.ai.configuration"_s, QVariant()};
    }
    return {};
}

// Whether QSettings may read every file it would: each is missing, or a regular file (a link to
// one is followed, as dotfile managers keep such files) within the cap.
bool filesUsable()
{
    for (const QString &file : Settings::userFiles()) {
        const Result<BoundedFile, BoundedFile::Error> opened =
            BoundedFile::open(file, Settings::largestFile, BoundedFile::Links::follow);
        if (!opened && opened.error().kind != BoundedFile::Error::Kind::missing)
            return false;
    }
    return true;
}

} // namespace

Settings::Settings()
    : m_settings(filesUsable() ? std::make_unique<QSettings>() : nullptr)
{}

Settings::~Settings() = default;

QStringList Settings::userFiles()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Where QSettings keeps the native (INI) files on this platform: the user's configuration
    // folder, a file for the organisation and, inside a folder named by it, one for the application.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString organization = QCoreApplication::organizationName();
    if (organization.isEmpty())
        organization = u"Unknown Organization"_s;
    QStringList files;
    if (!QCoreApplication::applicationName().isEmpty())
        files << folder + u'/' + organization + u'/' + QCoreApplication::applicationName() + u".conf"_s;
    files << folder + u'/' + organization + u".conf"_s;
    return files;
#else
    return {};
#endif
}

QVariant Settings::value(SettingKey key) const
{
    const SettingDefinition setting = definition(key);
    if (!m_settings)
        return setting.defaultValue;
    return m_settings->value(setting.name, setting.defaultValue);
}

void Settings::setValue(SettingKey key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(definition(key).name, value);
}

void Settings::remove(SettingKey key)
{
    if (m_settings)
        m_settings->remove(definition(key).name);
}

} // namespace PelmCore

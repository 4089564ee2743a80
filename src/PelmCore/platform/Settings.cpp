#include "PelmCore/platform/Settings.h"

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

} // namespace

QVariant Settings::value(SettingKey key) const
{
    const SettingDefinition setting = definition(key);
    return m_settings.value(setting.name, setting.defaultValue);
}

void Settings::setValue(SettingKey key, const QVariant &value)
{
    m_settings.setValue(definition(key).name, value);
}

void Settings::remove(SettingKey key)
{
    m_settings.remove(definition(key).name);
}

} // namespace PelmCore

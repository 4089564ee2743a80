#pragma once

#include <QSettings>
#include <QVariant>

namespace PelmCore {

// Every setting the application keeps for the user. Each key's stored name and default live in
// one table in Settings.cpp.
enum class SettingKey {
    // The chosen appearance: "System", "Light" or "Dark". No default: the workspace picks one by
    // its mode.
    appearance,
    // The setup guide has been finished; false until then.
    onboardingCompleted,
    // The AI provider's configuration; none until the user saves one.
    aiConfiguration
};

// The user's settings under typed keys. They are QSettings in the platform's native format, under
// the organisation and application names the application sets (its bundle identifier); a
// `Settings` is opened for the work at hand and not kept.
class Settings final {
public:
    // The stored value, or the key's default when none is stored.
    QVariant value(SettingKey key) const;
    void setValue(SettingKey key, const QVariant &value);
    // Forgets the stored value; the default stands again.
    void remove(SettingKey key);

private:
    QSettings m_settings;
};

} // namespace PelmCore

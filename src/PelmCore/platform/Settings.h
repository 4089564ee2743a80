#pragma once

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>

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
//
// Where that format is a file in the user's folders, the file is looked at before QSettings reads
// it, as QSettings would wait for good on a named pipe and read a file of any size whole: one
// that is not a regular file of at most `largestFile` bytes is not read, every key then reads its
// default and nothing is stored.
class Settings final {
public:
    // Three short values make a few hundred bytes.
    static constexpr qint64 largestFile = 64 * 1024;

    Settings();
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The stored value, or the key's default when none is stored.
    QVariant value(SettingKey key) const;
    void setValue(SettingKey key, const QVariant &value);
    // Forgets the stored value; the default stands again.
    void remove(SettingKey key);

    // The files of the user's folders that QSettings reads for these settings, the application's
    // own first; none where the native format is not a file.
    static QStringList userFiles();

private:
    // Absent when a settings file was refused.
    std::unique_ptr<QSettings> m_settings;
};

} // namespace PelmCore

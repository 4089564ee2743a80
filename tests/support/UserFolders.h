#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <utility>

namespace PelmTest {

// Points the user's settings and data folders into `folder`, so a test never reads or writes the
// real ones: settings under config/, the stores' files under data/. QSettings keeps the folder it
// found at its first use, so it is given the folder as well.
inline void keepUserFoldersIn(const QTemporaryDir &folder)
{
    const QString settings = folder.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
}

// Gives this test program user folders of its own for its whole run: settings, data and caches.
// Called before anything reads them, since the settings' folder is fixed at its first use, and so
// that test programs running at the same time never share a settings file.
inline void keepProcessUserFoldersIn(const QTemporaryDir &folder)
{
    keepUserFoldersIn(folder);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
}

// The settings and data folders as they stand, to be taken again once a test class whose own
// folders went with it has ended: whatever is written after would make a removed folder again and
// leave it behind.
class UserFolderSetting final {
public:
    static UserFolderSetting current()
    {
        return UserFolderSetting(qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME"));
    }

    void restore() const
    {
        restoreVariable("XDG_CONFIG_HOME", m_settings);
        restoreVariable("XDG_DATA_HOME", m_data);
        if (!m_settings.isEmpty())
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFile::decodeName(m_settings));
    }

private:
    UserFolderSetting(QByteArray settings, QByteArray data)
        : m_settings(std::move(settings))
        , m_data(std::move(data))
    {}

    static void restoreVariable(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_settings;
    QByteArray m_data;
};

// Points the user's folders into `folder` for as long as it lives, then back to where they were: a
// fixture declares it after its folder and before what writes there, so nothing written once the
// fixture has gone (a file dialog's own settings, for one) makes the removed folder again.
class ScopedUserFolders final {
public:
    explicit ScopedUserFolders(const QTemporaryDir &folder) { keepUserFoldersIn(folder); }
    ~ScopedUserFolders() { m_before.restore(); }

    ScopedUserFolders(const ScopedUserFolders &) = delete;
    ScopedUserFolders &operator=(const ScopedUserFolders &) = delete;

private:
    UserFolderSetting m_before = UserFolderSetting::current();
};

} // namespace PelmTest

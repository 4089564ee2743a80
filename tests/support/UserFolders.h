#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace PelmTest {

// Points the user's settings and data folders into `folder`, so a test never reads or writes the
// real ones: settings under config/, the stores' files under data/.
inline void keepUserFoldersIn(const QTemporaryDir &folder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
}

// Gives this test program user folders of its own for its whole run: settings, data and caches.
// Called before anything reads them, since the settings' folder is fixed at its first use, and so
// that test programs running at the same time never share a settings file.
inline void keepProcessUserFoldersIn(const QTemporaryDir &folder)
{
    keepUserFoldersIn(folder);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
}

} // namespace PelmTest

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

} // namespace PelmTest

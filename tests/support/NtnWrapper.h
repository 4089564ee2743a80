#pragma once

#include <QString>
#include <QUrl>

namespace PelmTest {

// The `ntn` at a lookup place: `$HOME/.local/bin/ntn`, a shell script that points the real helper at
// the Notion emulator and runs it with the arguments it was given, none rewritten. The transport
// clears NOTION_* and XDG_CONFIG_HOME from the child's environment, so the script reads the
// emulator's address and token from `$HOME/.pelm-emulator` rather than from inherited variables.
// An integration token that the caller passes in NOTION_API_TOKEN wins over the file's token, as it
// does with the real helper's sign-in. The API version is the caller's to name, as the application
// does on every run.
class NtnWrapper final {
public:
    static bool install(const QString &home, const QUrl &baseUrl, const QString &token, QString *error);

    static QString scriptPath(const QString &home);
    static QString configurationPath(const QString &home);
    // The real helper the script runs.
    static QString realProgram();
};

} // namespace PelmTest

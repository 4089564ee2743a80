#pragma once

#include <QString>
#include <QUrl>

namespace PelmTest {

// The `ntn` stand-in at a lookup place: `$HOME/.local/bin/ntn`, a shell script that runs the real
// helper against the Notion emulator. The transport clears NOTION_* and XDG_CONFIG_HOME from the
// child's environment, so the script reads the emulator's address, token and API version from
// `$HOME/.pelm-emulator` rather than from inherited variables. An integration token that the caller
// passes in NOTION_API_TOKEN wins over the file's token, as it does with the real helper's sign-in.
// `datasources query <id> --limit N --json [--start-cursor c]`, which the real helper lacks, becomes
// a POST to the data source's query endpoint.
class NtnWrapper final {
public:
    static bool install(const QString &home, const QUrl &baseUrl, const QString &token,
                        const QString &apiVersion, QString *error);

    static QString scriptPath(const QString &home);
    static QString configurationPath(const QString &home);
    // The real helper the script runs.
    static QString realProgram();
};

} // namespace PelmTest

#include "support/NtnWrapper.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace PelmTest {

namespace {

// Everything after the program path is fixed text. The script only points the real helper at the
// emulator: it passes every argument on as it came, and names no API version, so a run without the
// version the application pins fails as it would offline.
constexpr auto scriptBody = R"SH(
configuration="${HOME:?}/.pelm-emulator"
url='' token=''
while IFS='=' read -r name value; do
    case "$name" in
        url) url=$value ;;
        token) token=$value ;;
    esac
done < "$configuration"
if [ -z "$url" ]; then
    echo "ntn (emulator): no emulator address in $configuration" >&2
    exit 69
fi
export NOTION_API_BASE_URL="$url" NOTION_API_DOCS_BASE_URL="$url" NOTION_KEYRING=0
export NOTION_API_TOKEN="${NOTION_API_TOKEN:-$token}"
exec "$real" "$@"
)SH";

QString shellQuoted(const QString &text)
{
    return QLatin1Char('\'') % QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) %
           QLatin1Char('\'');
}

bool write(const QString &path, const QByteArray &contents, QFileDevice::Permissions permissions,
           QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.setPermissions(permissions) || !file.commit()) {
        *error = QStringLiteral("Cannot write ") % path % QStringLiteral(": ") % file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString NtnWrapper::scriptPath(const QString &home)
{
    return home % QStringLiteral("/.local/bin/ntn");
}

QString NtnWrapper::configurationPath(const QString &home)
{
    return home % QStringLiteral("/.pelm-emulator");
}

QString NtnWrapper::realProgram()
{
    return QString::fromUtf8(BuildPaths::ntnProgram);
}

bool NtnWrapper::install(const QString &home, const QUrl &baseUrl, const QString &token, QString *error)
{
    // One value per line: a line break inside a value would smuggle in another setting.
    for (const QString &value : {baseUrl.toString(), token}) {
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            *error = QStringLiteral("An emulator setting holds a line break.");
            return false;
        }
    }
    if (!QDir().mkpath(home % QStringLiteral("/.local/bin"))) {
        *error = QStringLiteral("Cannot create ") % home % QStringLiteral("/.local/bin");
        return false;
    }
    const QByteArray configuration = QByteArrayLiteral("url=") + baseUrl.toString().toUtf8() +
                                     QByteArrayLiteral("\ntoken=") + token.toUtf8() + '\n';
    const QByteArray script =
        QByteArrayLiteral("#!/bin/sh\n# Runs the real ntn against the Notion emulator named in "
                          "$HOME/.pelm-emulator.\nset -eu\nreal=") +
        shellQuoted(realProgram()).toUtf8() + scriptBody;
    return write(configurationPath(home), configuration, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                 error) &&
           write(scriptPath(home), script,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, error);
}

} // namespace PelmTest

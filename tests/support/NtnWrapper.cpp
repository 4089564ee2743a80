#include "support/NtnWrapper.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace PelmTest {

namespace {

// Everything after the program path is fixed text: the only outside values the script handles at run
// time (data-source id, page size, cursor) are checked before they reach a path or a JSON body.
constexpr auto scriptBody = R"SH(
configuration="${HOME:?}/.pelm-emulator"
url='' token='' version=''
while IFS='=' read -r name value; do
    case "$name" in
        url) url=$value ;;
        token) token=$value ;;
        version) version=$value ;;
    esac
done < "$configuration"
if [ -z "$url" ] || [ -z "$version" ]; then
    echo "ntn (emulator): no emulator address in $configuration" >&2
    exit 69
fi
export NOTION_API_BASE_URL="$url" NOTION_API_DOCS_BASE_URL="$url" NOTION_API_VERSION="$version" NOTION_KEYRING=0
export NOTION_API_TOKEN="${NOTION_API_TOKEN:-$token}"

refuse() {
    echo "ntn (emulator): $1" >&2
    exit 64
}

if [ "$#" -ge 3 ] && [ "$1" = datasources ] && [ "$2" = query ]; then
    id=$3
    shift 3
    limit='' cursor='' has_cursor=''
    while [ "$#" -gt 0 ]; do
        case "$1" in
            --limit) [ "$#" -ge 2 ] || refuse "--limit needs a value"; limit=$2; shift 2 ;;
            --start-cursor) [ "$#" -ge 2 ] || refuse "--start-cursor needs a value"; cursor=$2; has_cursor=1; shift 2 ;;
            --json) shift ;;
            *) refuse "unsupported datasources query argument: $1" ;;
        esac
    done
    case "$id" in '' | *[!0-9A-Za-z-]*) refuse "invalid data source id" ;; esac
    case "$limit" in '' | *[!0-9]*) refuse "--limit needs a number" ;; esac
    body="{\"page_size\":$limit"
    if [ -n "$has_cursor" ]; then
        case "$cursor" in *[![:print:]]*) refuse "invalid cursor" ;; esac
        escaped=$(printf '%s' "$cursor" | sed 's/[\\"]/\\&/g')
        body="$body,\"start_cursor\":\"$escaped\""
    fi
    exec "$real" api -X POST "v1/data_sources/$id/query" -d "$body}"
fi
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

bool NtnWrapper::install(const QString &home, const QUrl &baseUrl, const QString &token,
                         const QString &apiVersion, QString *error)
{
    // One value per line: a line break inside a value would smuggle in another setting.
    for (const QString &value : {baseUrl.toString(), token, apiVersion}) {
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
                                     QByteArrayLiteral("\ntoken=") + token.toUtf8() +
                                     QByteArrayLiteral("\nversion=") + apiVersion.toUtf8() + '\n';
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

#include "Pelmora/model/SystemBrowser.h"

#include <QUrl>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QProcess>
#include <QStandardPaths>
#else
#include <QDesktopServices>
#endif

using namespace Qt::StringLiterals;

namespace Pelmora::SystemBrowser {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// The desktop's opener, else the browser the user named in the environment.
QString browserProgram()
{
    const QString desktop = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (!desktop.isEmpty())
        return desktop;
    const QString named = qEnvironmentVariable("BROWSER");
    return named.isEmpty() ? QString() : QStandardPaths::findExecutable(named);
}

} // namespace

bool open(const QUrl &url)
{
    const QString program = browserProgram();
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments({QString::fromLatin1(url.toEncoded())});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

#else

bool open(const QUrl &url)
{
    // The platform's own service opens the address without a word on standard error.
    return QDesktopServices::openUrl(url);
}

#endif

} // namespace Pelmora::SystemBrowser

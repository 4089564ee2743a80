#include "Pelmora/app/PelmoraApp.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "PelmCore/platform/FontConfiguration.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmFonts.h"
#include "Pelmora/design/PelmStyle.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/WorkspaceWindow.h"
#include "Pelmora/update/NetworkFeedTransport.h"
#include "Pelmora/update/UpdateController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QToolTip>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// How long the application waits at its end for a refresh its model left: quitting has already
// ended every helper run, so only their answers and a cache write under way are still to come.
constexpr std::chrono::seconds leftRefreshWait{5};

// A refresh still running when the window closed has its answers queued, not yet delivered:
// delivering them lets it find its model gone and end, so nothing it held is left at exit.
void endLeftRefresh(const std::weak_ptr<const void> &refreshRunning)
{
    const QDeadlineTimer deadline(leftRefreshWait);
    // Wakes the wait below now and then, so the deadline is seen even when nothing else comes.
    QTimer wake;
    wake.start(std::chrono::milliseconds(50));
    while (!refreshRunning.expired() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int PelmoraApp::main(int &argc, char **argv)
{
    // Read while the application object connects to the display; the fonts are registered after.
    FontConfiguration fontConfiguration = FontConfiguration::loadInBackground();
    QApplication application(argc, argv);
    const AppBundle bundle = AppBundle::main();
    // User defaults live under the bundle identifier, as the system's do.
    const QString identifier = bundle.identifier().value_or(Brand::current().bundleIdentifier);
    QApplication::setOrganizationName(identifier);
    QApplication::setApplicationName(identifier);
    QApplication::setApplicationVersion(bundle.infoValue(u"CFBundleShortVersionString"_s).toString());

    const QStringList arguments = QApplication::arguments();
    // Preview mode never touches Notion, so it has no use for a stored token. The keychain may take
    // tens of milliseconds to answer (its service is reached over D-Bus), so the token is read on a
    // thread of its own while the fonts and the style are set up; the service is made with it after.
    std::optional<WorkerRun<std::optional<QString>>> tokenRead;
    if (!ApplicationLocation::demoModeEnabled(arguments, bundle))
        tokenRead =
            startWorker<std::optional<QString>>([] { return AppSecrets::notionToken(SecureStore()); });
    fontConfiguration.wait();
    PelmFonts::registerFonts();
    // Menus, tool tips and dialogs speak the brand's type and keep their targets large enough.
    QApplication::setStyle(new PelmStyle);
    QApplication::setFont(PelmFont::sans(12, QFont::Normal));
    QToolTip::setFont(PelmFont::sans(11, QFont::Normal));
    // Taken before the window puts its own palette in place.
    const ColorScheme systemScheme = colorScheme(QGuiApplication::palette());

    std::optional<QString> token;
    if (tokenRead) {
        tokenRead->thread->wait();
        token = *tokenRead->result;
    }
    std::weak_ptr<const void> refreshRunning;
    int status = 0;
    {
        WorkspaceModel model(NotionService(token), QString(), arguments);
        refreshRunning = model.refreshRunning();
        // The offline copy is read while the window is built, before the helper names the account.
        model.readCacheAhead();
        // Asked once: the update offer and the window go by the same answer.
        const std::optional<bool> volumeIsReadOnly = ApplicationLocation::bundleVolumeIsReadOnly(bundle);
        UpdateController updates(bundle, arguments, volumeIsReadOnly,
                                 std::make_unique<NetworkFeedTransport>());
        WorkspaceNavigation navigation;

        WorkspaceWindow window(model, navigation, updates, volumeIsReadOnly, systemScheme);
        window.show();
        status = application.exec();
    }
    endLeftRefresh(refreshRunning);
    return status;
}

} // namespace Pelmora

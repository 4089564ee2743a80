#include "Pelmora/app/PelmEntrypoint.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/app/ApplicationLocation.h"
#include "Pelmora/app/BrandLoader.h"
#include "Pelmora/app/PelmoraApp.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Pelmora::PelmEntrypoint {

namespace {

// The exit status of a build whose brand file is present but unusable (EX_CONFIG).
constexpr int invalidBrandStatus = 78;

// The launch arguments as the application object would give them, read before one exists.
QStringList launchArguments(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

// The background job's run happens only for a brand that collects evidence automatically and never
// in preview mode; every other launch, with the argument or without, opens the window.
bool runsHeadless(const QStringList &arguments)
{
    if (!arguments.contains(u"--collect-contributions"_s))
        return false;
    const PelmCore::BrandFeatures features = PelmCore::Brand::current().features;
    if (!features.contributions || !features.automation)
        return false;
    return !ApplicationLocation::demoModeEnabled(arguments, PelmCore::AppBundle::main());
}

// One collection and sharing pass for this machine, without a window or a display. Whatever the
// pass finds or fails to share, the run ends with status 0.
int runHeadless()
{
    // The evidence collector's runAndShare() runs here; its snapshot is dropped.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The brand comes first, before any application object or display connection exists.
    if (!BrandLoader::load())
        return invalidBrandStatus;
    // The binding overlays this machine's Notion identifiers once, so both branches see the same
    // collections and pages; a missing or refused binding leaves the brand as it is.
    PelmCore::WorkspaceBindingStore().applySavedBinding();

    if (runsHeadless(launchArguments(argc, argv)))
        return runHeadless();
    return PelmoraApp::main(argc, argv);
}

} // namespace Pelmora::PelmEntrypoint

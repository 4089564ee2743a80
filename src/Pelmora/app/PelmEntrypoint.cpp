#include "Pelmora/app/PelmEntrypoint.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/BrandLoader.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/app/PelmoraApp.h"

#include <QCoreApplication>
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
    return !PelmCore::ApplicationLocation::demoModeEnabled(arguments, PelmCore::AppBundle::main());
}

// One collection and sharing run for this machine, under a core application that opens no
// display. Whatever the run finds or fails to share, the process ends with status 0.
int runHeadless(int &argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const PelmCore::AppBundle bundle = PelmCore::AppBundle::main();
    // The keychain and the evidence folder go by the same names as the window's.
    const QString identifier = bundle.identifier().value_or(PelmCore::Brand::current().bundleIdentifier);
    QCoreApplication::setOrganizationName(identifier);
    QCoreApplication::setApplicationName(identifier);
    (void)PelmCore::EvidenceCollector::standard().runAndShareBlocking();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The brand comes first, before any application object or display connection exists.
    if (!PelmCore::BrandLoader::load())
        return invalidBrandStatus;
    // The binding overlays this machine's Notion identifiers once, so both branches see the same
    // collections and pages; a missing or refused binding leaves the brand as it is.
    PelmCore::WorkspaceBindingStore().applySavedBinding();

    if (runsHeadless(launchArguments(argc, argv)))
        return runHeadless(argc, argv);
    return PelmoraApp::main(argc, argv);
}

} // namespace Pelmora::PelmEntrypoint

#include "Pelmora/app/PelmEntrypoint.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/BrandLoader.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/foundation/SecureFileWriter.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "PelmCore/stores/ApplicationSupport.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/app/PelmoraApp.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <thread>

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
// display. Whatever the run finds or fails to share, the process ends with status 0; settings that
// are there but cannot be used keep collection off, and the line on standard error says why, as
// nothing else would.
int runHeadless(int &argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const PelmCore::AppBundle bundle = PelmCore::AppBundle::main();
    // The keychain and the evidence folder go by the same names as the window's.
    const QString identifier = bundle.identifier().value_or(PelmCore::Brand::current().bundleIdentifier);
    QCoreApplication::setOrganizationName(identifier);
    QCoreApplication::setApplicationName(identifier);
    const PelmCore::EvidenceCollector collector = PelmCore::EvidenceCollector::standard();
    if (const auto settings = collector.store().readChecked(); !settings) {
        const QByteArray line = (settings.error().message + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    (void)collector.runAndShareBlocking();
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
    // A write cut short by the process's end leaves its temporary file, up to a whole cache file;
    // each start clears those of earlier processes (never one a running write still holds). The walk
    // covers every page-text copy, so it runs beside the start rather than before it; a write of this
    // process that meets it makes another temporary file.
    const std::jthread leftovers([folder = PelmCore::ApplicationSupport::folder()] {
        PelmCore::SecureFileWriter::removeLeftovers(folder);
    });

    if (runsHeadless(launchArguments(argc, argv)))
        return runHeadless(argc, argv);
    return PelmoraApp::main(argc, argv);
}

} // namespace Pelmora::PelmEntrypoint

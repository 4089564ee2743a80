#pragma once

#include <QStringList>

#include <optional>

namespace PelmCore {
class AppBundle;
}

// Where and how this process runs: preview mode, the build's update configuration and the volume it
// lies on. Every answer reads the process and the bundle afresh; nothing is kept here.
namespace PelmCore::ApplicationLocation {

// Preview mode: synthetic records, no shared writes, no updates, no background collection.
// Reads the application object's arguments and the main bundle's information file.
bool demoModeEnabled();
// Preview mode for these launch arguments (for the process entry before an application object
// exists): an argument exactly "--demo", else a PELMDemoOnly of the Boolean true in `bundle`.
bool demoModeEnabled(const QStringList &arguments, const PelmCore::AppBundle &bundle);

// The bundle's information file names an https update feed (the scheme written in lower case)
// and a non-empty update public key.
bool hasUpdateConfiguration(const PelmCore::AppBundle &bundle);

// Whether the volume holding the bundle's executable folder (its top-level folder when there is
// no executable folder) is mounted read-only; absent when the volume cannot be asked.
std::optional<bool> bundleVolumeIsReadOnly(const PelmCore::AppBundle &bundle);

} // namespace PelmCore::ApplicationLocation

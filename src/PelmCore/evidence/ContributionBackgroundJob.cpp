/*
 * Decides whether the background collection job may be changed and hands the allowed changes to
 * the platform's back end. standard picks that back end at compile time, and configure applies the
 * refusals before it calls install or remove.
 */
#include "PelmCore/evidence/ContributionBackgroundJob.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/evidence/LaunchAgentJob.h"
#include "PelmCore/evidence/SystemdUserJob.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace PelmCore {

ContributionBackgroundJob::ContributionBackgroundJob(std::shared_ptr<const BackgroundJob> backend)
    : m_backend(std::move(backend))
{}

ContributionBackgroundJob ContributionBackgroundJob::standard(const std::optional<QString> &bundleIdentifier)
{
#ifdef Q_OS_MACOS
    return ContributionBackgroundJob(
        std::make_shared<LaunchAgentJob>(label(bundleIdentifier), QDir::homePath()));
#else
    return ContributionBackgroundJob(
        std::make_shared<SystemdUserJob>(label(bundleIdentifier), QDir::homePath()));
#endif
}

QString ContributionBackgroundJob::label(const std::optional<QString> &bundleIdentifier)
{
    return bundleIdentifier.value_or(Brand::current().bundleIdentifier) + u".contribution-evidence"_s;
}

Result<void, PelmDataError> ContributionBackgroundJob::configure(bool enabled, const Place &place) const
{
    if (place.demoMode)
        return PelmDataError::invalidEdit(EvidenceMessages::previewJob());
    // Comes before the checks on volume and executable, so the job can be removed from a place
    // that could not install it.
    if (!enabled)
        return m_backend->remove();
    // Absent values count as refusals and are tested before they are dereferenced, so the
    // executable is present once install is reached. One such as /tmp/build/app is refused by its
    // prefix.
    const bool refused = !place.hasUpdateConfiguration || !place.volumeIsReadOnly ||
                         *place.volumeIsReadOnly || !place.executable ||
                         place.executable->startsWith(u"/private/tmp/"_s) ||
                         place.executable->startsWith(u"/tmp/"_s);
    if (refused)
        return PelmDataError::invalidEdit(EvidenceMessages::installedAppOnly());
    return m_backend->install(*place.executable);
}

} // namespace PelmCore

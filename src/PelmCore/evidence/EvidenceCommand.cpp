/*
 * Looks up a tool in a fixed list of folders and runs it through ProcessRunner, turning each way a
 * run can end into either its output or a PelmDataError. Callers first resolve a name with `path`
 * and then pass the resulting file to `run`, which does no lookup itself.
 */
#include "PelmCore/evidence/EvidenceCommand.h"

#include "PelmCore/evidence/EvidenceMessages.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

QByteArrayList environmentEntries(const std::optional<QProcessEnvironment> &environment)
{
    // No environment and an empty one differ: the first inherits this process's variables, the
    // second gives the child none.
    if (!environment)
        return ProcessRunner::currentEnvironment();
    QByteArrayList entries;
    const QStringList names = environment->keys();
    for (const QString &name : names)
        entries.append(name.toLocal8Bit() + '=' + environment->value(name).toLocal8Bit());
    return entries;
}

} // namespace

EvidenceCommand::EvidenceCommand(QStringList toolFolders)
    : EvidenceCommand(std::move(toolFolders), Limits())
{}

EvidenceCommand::EvidenceCommand(QStringList toolFolders, Limits limits)
    : m_toolFolders(std::move(toolFolders))
    , m_runner(ProcessPolicy::bounded(limits))
{}

QStringList EvidenceCommand::defaultToolFolders(const QString &home)
{
    return {u"/usr/bin/"_s, u"/usr/local/bin/"_s, home + u"/.local/bin/"_s};
}

Result<QString, PelmDataError> EvidenceCommand::path(const QString &name) const
{
    // The folder and name are joined without a separator, which is why each folder must end in a
    // slash. The first match wins, so an earlier folder hides a later one.
    for (const QString &folder : m_toolFolders) {
        const QString candidate = folder + name;
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return PelmDataError::sourceUnavailable(EvidenceMessages::toolMissing(name));
}

Result<QByteArray, PelmDataError>
EvidenceCommand::run(const QString &program, const QStringList &arguments,
                     const std::optional<QProcessEnvironment> &environment) const
{
    ProcessOutcome outcome = m_runner.run(
        ProcessLaunch{program, arguments, environmentEntries(environment), std::nullopt, {}, {}});
    const QString tool = u"tool"_s;
    // These cases cover failures the runner itself reports. `none` does not yet mean success, so
    // the exit is checked separately below.
    switch (outcome.failure) {
    case ProcessOutcome::Failure::notStarted:
        return PelmDataError::sourceUnavailable(EvidenceMessages::toolFailed())
            .withDetail(outcome.detail(tool));
    case ProcessOutcome::Failure::launch:
        return PelmDataError::sourceUnavailable(qt_error_string(outcome.error));
    case ProcessOutcome::Failure::platform:
        return PelmDataError::sourceUnavailable(qt_error_string(outcome.error))
            .withDetail(outcome.detail(tool));
    case ProcessOutcome::Failure::outputTooLarge:
        return PelmDataError::sourceUnavailable(EvidenceMessages::readLimit())
            .withDetail(outcome.detail(tool));
    case ProcessOutcome::Failure::none:
        break;
    }
    if (!outcome.succeeded())
        return PelmDataError::sourceUnavailable(EvidenceMessages::toolFailed())
            .withDetail(outcome.detail(tool));
    // A member of a local is not moved implicitly; without the move, output of up to the cap would
    // be copied.
    return std::move(outcome.output);
}

} // namespace PelmCore

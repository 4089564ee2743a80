/*
 * Puts a run's outcome into words for diagnosis: how the child ended, preceded by a note if the
 * owner cut it short, and followed by its redacted standard error.
 */
#include "PelmCore/foundation/ProcessOutcome.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

QString ProcessOutcome::detail(const QString &child) const
{
    // No child existed, so there is no status or standard error to add.
    if (failure == Failure::notStarted)
        return u"The %1 was not started: its runs were ended."_s.arg(child);
    QString detail;
    if (end == End::exited)
        detail = u"The %1 exited with code %2."_s.arg(child).arg(code);
    else if (end == End::signalled)
        detail = u"The %1 was ended by signal %2."_s.arg(child).arg(code);
    else
        detail = u"The %1's exit status is unknown."_s.arg(child);
    if (endedByOwner)
        detail.prepend(u"The run was ended as its owner went away. "_s);
    if (!errors.isEmpty())
        detail += u"\nStandard error:\n"_s + errors.text();
    return detail;
}

} // namespace PelmCore

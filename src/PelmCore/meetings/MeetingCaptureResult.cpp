/*
 * Reads a save's outcome: after a failure saved() still lists whatever was confirmed, while
 * isComplete() is false.
 */
#include "PelmCore/meetings/MeetingCaptureResult.h"

namespace PelmCore {

QList<WorkRecord> MeetingCaptureResult::saved() const
{
    QList<WorkRecord> records;
    if (meeting)
        records.append(*meeting);
    records.append(decisions);
    records.append(actions);
    return records;
}

bool MeetingCaptureResult::isComplete() const
{
    return meeting.has_value() && !failure.has_value();
}

} // namespace PelmCore

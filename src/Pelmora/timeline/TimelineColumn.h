#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>

namespace Pelmora {

// One column of the delivery timeline: overdue work, undated work, or one month.
struct TimelineColumn {
    // "overdue", "undated" or the month's "yyyy-MM".
    QString id;
    QString title;
    QString subtitle;
    QList<PelmCore::WorkRecord> records;
    // Only the overdue column.
    bool overdue = false;

    friend bool operator==(const TimelineColumn &, const TimelineColumn &) = default;
};

} // namespace Pelmora

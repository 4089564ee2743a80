#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>

namespace Pelmora {

// One column of the delivery timeline: overdue work, undated work, or one month. A publish lays out
// thousands of records, so columns point at them rather than copy them.
struct TimelineColumn {
    // "overdue", "undated" or the month's "yyyy-MM".
    QString id;
    QString title;
    QString subtitle;
    // Pointing into the list the columns were made from, which must outlive them.
    QList<const PelmCore::WorkRecord *> records;
    // Only the overdue column.
    bool overdue = false;

    friend bool operator==(const TimelineColumn &, const TimelineColumn &) = default;
};

} // namespace Pelmora

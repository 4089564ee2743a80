/*
 * Assigns records to board columns by their status text and builds the list of columns from the
 * fixed names and whatever other keys the records bring.
 */
#include "Pelmora/planning/BoardStatuses.h"

#include "PelmCore/records/WorkRecord.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora::BoardStatuses {

QString columnKey(const PelmCore::WorkRecord &record)
{
    // A record without a status shares its column with one whose status reads "Unspecified".
    return record.status.value_or(u"Unspecified"_s);
}

const QStringList &fixed()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList statuses = {u"Inbox"_s,   u"Next"_s, u"Doing"_s,   u"Waiting"_s,
                                         u"Blocked"_s, u"Done"_s, u"Archived"_s};
    return statuses;
}

QStringList of(const QList<PelmCore::WorkRecord> &records)
{
    const QSet<QString> fixedKeys(fixed().cbegin(), fixed().cend());
    QSet<QString> others;
    for (const PelmCore::WorkRecord &record : records) {
        QString key = columnKey(record);
        if (!fixedKeys.contains(key))
            others.insert(std::move(key));
    }
    // A set has no dependable order; sorting gives equal records equal lists, which PlanBoard
    // compares to decide whether to rearrange its columns.
    QStringList rest(others.cbegin(), others.cend());
    // QString's operator< compares UTF-16 code units: plain text order.
    std::sort(rest.begin(), rest.end());
    return fixed() + rest;
}

} // namespace Pelmora::BoardStatuses

/*
 * Builds small work records and fixed moments for planning cases, and reduces a list of results to
 * its ids so that a case can compare membership and order at once.
 */
#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace PlanningFixtures {

using PelmCore::WorkRecord;

inline const QTimeZone &berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

inline QDateTime utc(const char *isoText)
{
    QDateTime moment = QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODate);
    // Text without an offset parses as local time; this keeps the clock reading and only swaps the
    // zone, so the result doesn't depend on the machine's zone.
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

// 2026-03-10, midday in Berlin: the day most cases are judged on.
inline QDateTime tenthOfMarch()
{
    // Berlin is still on winter time, UTC+1, so 11:00 here is 12:00 there.
    return utc("2026-03-10T11:00:00");
}

inline WorkRecord task(const QString &id, const QString &title, std::optional<QString> status = std::nullopt,
                       std::optional<QString> dueDate = std::nullopt,
                       std::optional<QString> priority = std::nullopt)
{
    WorkRecord record;
    record.id = id;
    record.title = title;
    record.status = std::move(status);
    record.dueDate = std::move(dueDate);
    record.priority = std::move(priority);
    // Every task gets this same owner, so cases about ownership must overwrite both lists.
    record.owners = {QStringLiteral("Bea")};
    record.ownerIDs = {QStringLiteral("0123456789abcdef0123456789abcdef")};
    return record;
}

inline QStringList ids(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &record : records)
        result.append(record.id);
    return result;
}

} // namespace PlanningFixtures

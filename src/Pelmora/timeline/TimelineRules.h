#pragma once

#include "Pelmora/timeline/TimelineColumn.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace Pelmora {

// How many of a project's linked work items are finished.
struct LinkedProgress {
    qsizetype finished = 0;
    qsizetype total = 0;

    // "3/5"; "0/0" without linked work.
    QString text() const;
    friend bool operator==(const LinkedProgress &, const LinkedProgress &) = default;
};

// How the delivery timeline lays out the scope's projects and work items.
namespace TimelineRules {

// The months shown after the overdue and undated columns, the current one first.
constexpr int monthColumns = 6;

// The projects of the scope, and its work items unless `projectsOnly`, in the order given; no
// other collection ever.
QList<const PelmCore::WorkRecord *> records(const QList<PelmCore::WorkRecord> &scoped, bool projectsOnly);

// The day of the first ten characters of the due date read as "yyyy-MM-dd" in the Gregorian
// calendar; nothing without a due date or when they are not such a day ("next week", "2025-02-30").
std::optional<QDate> dueDay(const PelmCore::WorkRecord &record);

// "2025-03" for any day of March 2025.
QString monthKey(const QDate &day);

// Overdue (before today in `zone`) and undated columns when they hold anything, then six month
// columns from the current month whether they hold anything or not. Finished records and work due
// after the sixth month are in no column; within a column records keep their order. Month titles
// are in `locale`.
QList<TimelineColumn> columns(const QList<const PelmCore::WorkRecord *> &records, const QDateTime &now,
                              const QTimeZone &zone, const QLocale &locale);

// For every project id that the work items among `records` link, exactly as written, how many of
// those items are finished; a project no item links is absent (0/0). Other records are passed over.
QHash<QString, LinkedProgress> linkedProgress(const QList<PelmCore::WorkRecord> &records);

} // namespace TimelineRules

} // namespace Pelmora

/*
 * Sorts records into the groups of a plan by status, owner or due date. The public function only
 * picks one of three helpers, each of which collects records in input order and then emits its
 * groups in an order of its own, skipping empty ones. Grouping by status or due date puts a record
 * in one group, while grouping by owner repeats it under each of its owners. Group ids are built
 * from fixed words and prefixes, apart from the shown titles.
 */
#include "PelmCore/planning/WorkPlanning.h"

#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/WorkRecord.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace PelmCore::WorkPlanning {

namespace {

// Known statuses come first in workflow order, then the others in plain text order. Records with
// statuses Done, Review and Next give the groups Next, Done, Review.
QList<PlanGroup> byStatus(const QList<WorkRecord> &records)
{
    const QString unspecified = QStringLiteral("Unspecified");
    QHash<QString, QList<WorkRecord>> recordsByKey;
    // A record without a status shares the group of records whose status is literally
    // "Unspecified".
    for (const WorkRecord &record : records)
        recordsByKey[record.status.value_or(unspecified)].append(record);

    QStringList keys = {QStringLiteral("Inbox"),   QStringLiteral("Next"),    QStringLiteral("Doing"),
                        QStringLiteral("Waiting"), QStringLiteral("Blocked"), QStringLiteral("Done"),
                        QStringLiteral("Archived")};
    QStringList others;
    for (auto it = recordsByKey.cbegin(); it != recordsByKey.cend(); ++it) {
        if (!keys.contains(it.key()))
            others.append(it.key());
    }
    // QHash iterates in no dependable order, so without this sort the extra groups could change
    // places from run to run.
    std::sort(others.begin(), others.end(), PlainTextOrder::less);
    keys += others;

    QList<PlanGroup> groups;
    for (const QString &key : std::as_const(keys)) {
        const auto found = recordsByKey.constFind(key);
        if (found != recordsByKey.cend())
            groups.append({QStringLiteral("status:") + key, key, found.value()});
    }
    return groups;
}

// The user's own order for names, as in file listings: case-insensitive, digit runs by value.
QCollator ownerCollator()
{
    QLocale locale;
    // Qt's collator compares the C locale code unit by code unit, ignoring numeric mode; a system
    // without a configured locale still gets the ordering a user expects.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Collects the records under each owner name in one pass and orders the names afterwards. A record
// without owner names skips the inner loop and goes to the unassigned list.
QList<PlanGroup> byOwner(const QList<WorkRecord> &records)
{
    QStringList names;
    QHash<QString, QList<WorkRecord>> recordsByName;
    QList<WorkRecord> unassigned;
    for (const WorkRecord &record : records) {
        if (record.owners.isEmpty())
            unassigned.append(record);
        // A name listed twice on one record must not add the record twice: owners A, B, A put it
        // once under A and once under B.
        QStringList seen;
        for (const QString &name : record.owners) {
            if (seen.contains(name))
                continue;
            seen.append(name);
            auto found = recordsByName.find(name);
            if (found == recordsByName.end()) {
                names.append(name);
                // Inserting can move the table's contents, so the iterator is taken from the
                // insert before it is used below.
                found = recordsByName.insert(name, {});
            }
            found->append(record);
        }
    }

    const QCollator collator = ownerCollator();
    // Names that differ only in case compare equal here yet remain separate groups, since the hash
    // tells them apart. The stable sort leaves such names in the order they were first met.
    // Numeric mode puts "Team 2" before "Team 10".
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });

    QList<PlanGroup> groups;
    for (const QString &name : std::as_const(names))
        groups.append({QStringLiteral("owner:") + name, name, recordsByName.value(name)});
    // This group always comes last. Its id has no "owner:" prefix, so it cannot clash with an
    // owner who is called "unassigned".
    if (!unassigned.isEmpty())
        groups.append({QStringLiteral("unassigned"), QStringLiteral("Unassigned"), unassigned});
    return groups;
}

QList<PlanGroup> byDueDate(const QList<WorkRecord> &records, const QDateTime &now, const QTimeZone &zone)
{
    // The enumerators serve as indexes into both arrays below and also set the order of the
    // groups. A new window needs its place before windowCount and a matching row in keys.
    enum Window { overdue, today, nextSevenDays, later, undated, finished, windowCount };
    QList<WorkRecord> windows[windowCount];
    const DueFilter::Days days = DueFilter::Days::at(now, zone);
    for (const WorkRecord &record : records) {
        // The first match in this chain wins, so each record lands in exactly one window even
        // where filters overlap. A finished record goes to finished whatever its due date, and a
        // dated one that no filter takes stays in later.
        Window window = later;
        if (Planning::isFinished(record))
            window = finished;
        else if (!record.dueDate)
            window = undated;
        else if (DueFilter(DueFilter::overdue).matches(record, days))
            window = overdue;
        else if (DueFilter(DueFilter::today).matches(record, days))
            window = today;
        else if (DueFilter(DueFilter::nextSevenDays).matches(record, days))
            window = nextSevenDays;
        windows[window].append(record);
    }

    const std::pair<QString, QString> keys[windowCount] = {
        {QStringLiteral("Overdue"), QStringLiteral("Overdue")},
        {QStringLiteral("Due today"), QStringLiteral("Due today")},
        {QStringLiteral("Next 7 days"), QStringLiteral("Next 7 days")},
        {QStringLiteral("later"), QStringLiteral("Later")},
        {QStringLiteral("undated"), QStringLiteral("No due date")},
        {QStringLiteral("finished"), QStringLiteral("Finished")},
    };
    QList<PlanGroup> groups;
    for (int window = 0; window < windowCount; ++window) {
        if (!windows[window].isEmpty())
            groups.append({keys[window].first, keys[window].second, windows[window]});
    }
    return groups;
}

} // namespace

QList<PlanGroup> groups(const QList<WorkRecord> &records, PlanGrouping grouping, const QDateTime &now,
                        const QTimeZone &zone)
{
    switch (grouping.value()) {
    case PlanGrouping::status:
        return byStatus(records);
    case PlanGrouping::owner:
        return byOwner(records);
    case PlanGrouping::dueDate:
        return byDueDate(records, now, zone);
    }
    // Reached only when the value is none of the enumerators; it yields no groups.
    return {};
}

} // namespace PelmCore::WorkPlanning

/*
 * Decides, without touching a widget, which records are on the timeline, which column each falls
 * into and how far each project's linked work has come. The pointers from records() go into
 * columns(), which places each record by its dueDay(), while linkedProgress() works separately on
 * a plain list of records. No state is kept between calls: the moment, zone and locale are passed
 * in, so a caller can lay out the board for whatever time it chooses.
 */
#include "Pelmora/timeline/TimelineRules.h"

#include "PelmCore/planning/PlanningRules.h"
#include "Pelmora/pages/DateTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString LinkedProgress::text() const
{
    return QString::number(finished) + u'/' + QString::number(total);
}

namespace TimelineRules {

// Returns addresses of elements of `scoped`, so a temporary list must not be passed: the pointers
// would dangle as soon as it is gone.
QList<const WorkRecord *> records(const QList<WorkRecord> &scoped, bool projectsOnly)
{
    QList<const WorkRecord *> kept;
    for (const WorkRecord &record : scoped) {
        if (record.collection == PelmCollection::projects ||
            (!projectsOnly && record.collection == PelmCollection::tasks))
            kept.append(&record);
    }
    return kept;
}

std::optional<QDate> dueDay(const WorkRecord &record)
{
    if (!record.dueDate)
        return std::nullopt;
    // Cuts off a time after the date, so "2025-03-14T23:30:00Z" is due on 14 March in every zone.
    const QStringView text = QStringView(*record.dueDate).left(10);
    // Exactly "yyyy-MM-dd" in ASCII digits; read by hand, as thousands are read on every publish.
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    // Gives -1 at the first character that is not a digit, so signs and spaces are refused as
    // well.
    const auto number = [&text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype at = from; at < from + length; ++at) {
            const char16_t digit = text.at(at).unicode();
            if (digit < u'0' || digit > u'9')
                return -1;
            value = value * 10 + (digit - u'0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // Years below 1 must go here, because QDate accepts negative years and would take the -1 of a
    // failed read for a real one. Month 0 and day 0 pass, and isValid() turns them down.
    if (year < 1 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString monthKey(const QDate &day)
{
    return u"%1-%2"_s.arg(day.year(), 4, 10, QChar(u'0')).arg(day.month(), 2, 10, QChar(u'0'));
}

QList<TimelineColumn> columns(const QList<const WorkRecord *> &records, const QDateTime &now,
                              const QTimeZone &zone, const QLocale &locale)
{
    // The zone decides the day: at 23:30 UTC on 31 March it is already 1 April two hours further
    // east, and the first month column is April.
    const QDate today = now.toTimeZone(zone).date();
    TimelineColumn overdue{u"overdue"_s, u"Overdue"_s, u"Needs attention"_s, {}, true};
    TimelineColumn undated{u"undated"_s, u"No date"_s, u"Unscheduled"_s, {}, false};
    QList<TimelineColumn> months;
    const QDate firstDay(today.year(), today.month(), 1);
    for (int offset = 0; offset < monthColumns; ++offset) {
        const QDate month = firstDay.addMonths(offset);
        months.append({monthKey(month),
                       DateTexts::monthHeading(month, locale),
                       QString::number(month.year()),
                       {},
                       false});
    }

    for (const WorkRecord *record : records) {
        if (Planning::isFinished(*record))
            continue;
        const std::optional<QDate> day = dueDay(*record);
        if (!day) {
            undated.records.append(record);
        } else if (*day < today) {
            overdue.records.append(record);
        } else {
            // Earlier days of this month went to the overdue column above.
            const qsizetype offset =
                qsizetype(day->year() - firstDay.year()) * 12 + (day->month() - firstDay.month());
            // Never negative, as the day is today or later. From November 2025 to February 2026 it
            // is 1 * 12 + (2 - 11) = 3, the fourth column; 6 or more lies past the last one.
            if (offset < monthColumns)
                months[offset].records.append(record);
        }
    }

    QList<TimelineColumn> shown;
    if (!overdue.records.isEmpty())
        shown.append(std::move(overdue));
    if (!undated.records.isEmpty())
        shown.append(std::move(undated));
    shown.append(months);
    return shown;
}

QHash<QString, LinkedProgress> linkedProgress(const QList<WorkRecord> &records)
{
    QHash<QString, LinkedProgress> progress;
    for (const WorkRecord &task : records) {
        if (task.collection != PelmCollection::tasks || task.projectIDs.isEmpty())
            continue;
        const bool finished = Planning::isFinished(task);
        // A copy, so that removing duplicates leaves the record as it is. A finished item linking
        // A, A and B adds 1/1 to A and 1/1 to B.
        QStringList projects = task.projectIDs;
        // An item linking a project twice is still one item of it.
        projects.removeDuplicates();
        for (const QString &project : std::as_const(projects)) {
            LinkedProgress &linked = progress[project];
            ++linked.total;
            linked.finished += finished ? 1 : 0;
        }
    }
    return progress;
}

} // namespace TimelineRules

} // namespace Pelmora

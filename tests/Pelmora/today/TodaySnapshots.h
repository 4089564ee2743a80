/*
 * Builds the records and snapshots the Today tests feed in, with every snapshot stamped by the
 * same pinned clock so results do not depend on the day the tests run. Records start from
 * PageFixture defaults, pass through small helpers that change one aspect each, and end in
 * workspace(), which sorts them into collections.
 */
#pragma once

#include "support/PageFixture.h"

#include <QHash>

// The workspaces the Today tests build, around the pinned moment (10 March 2026 in Berlin).
namespace PelmTest::TodaySnapshots {

inline QDateTime now()
{
    return PageFixture::pinnedClock().now();
}

// The record comes in by value, so a shared base record stays unchanged and calls can be nested
// with withStatus().
inline PelmCore::WorkRecord dated(PelmCore::WorkRecord record, const QString &dueDate)
{
    record.dueDate = dueDate;
    return record;
}

inline PelmCore::WorkRecord withStatus(PelmCore::WorkRecord record, const QString &status)
{
    record.status = status;
    return record;
}

inline PelmCore::WorkRecord project(const QString &id, const QString &title)
{
    PelmCore::WorkRecord made = PageFixture::record(PelmCore::PelmCollection::projects, id, title);
    made.status = QStringLiteral("Active");
    made.owners = {QStringLiteral("Alex")};
    made.ownerIDs = {PageFixture::alexID};
    return made;
}

// The id also ends up in the title: "a" gives "Work a". Unless finished is set, the status stays
// as PageFixture::task() made it.
inline PelmCore::WorkRecord linkedTask(const QString &id, const QStringList &projectIDs,
                                       bool finished = false)
{
    PelmCore::WorkRecord made = PageFixture::task(id, QStringLiteral("Work ") + id);
    made.projectIDs = projectIDs;
    if (finished)
        made.status = QStringLiteral("Done");
    return made;
}

// Collections left out of the call still get an entry, holding an empty snapshot rather than none.
inline QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot>
workspace(const QList<PelmCore::WorkRecord> &tasks, const QList<PelmCore::WorkRecord> &projects = {},
          const QList<PelmCore::WorkRecord> &clients = {})
{
    return {{PelmCore::PelmCollection::tasks,
             PageFixture::snapshot(PelmCore::PelmCollection::tasks, tasks, now())},
            {PelmCore::PelmCollection::projects,
             PageFixture::snapshot(PelmCore::PelmCollection::projects, projects, now())},
            {PelmCore::PelmCollection::clients,
             PageFixture::snapshot(PelmCore::PelmCollection::clients, clients, now())}};
}

} // namespace PelmTest::TodaySnapshots

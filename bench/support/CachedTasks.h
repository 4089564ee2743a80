/*
 * Fills a tasks snapshot in memory from the row number and fixed texts, without any randomness, so
 * the same count and time give the same rows. Each row holds its values twice over: as the
 * record's own fields and as a list of typed properties built from two parallel lists. Rows and
 * the projects they point to share one id scheme, kept apart by an offset.
 */
#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionField.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Task rows as a large team's cache holds them: 17 properties each, their display texts about a
// hundred characters long, which puts a cache file near 4 KB a row.
namespace PelmBench {

using namespace Qt::StringLiterals;

inline QString taskRowID(int n)
{
    return u"7a5c0000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

inline PelmCore::CollectionSnapshot cachedTasks(int count, const QDateTime &updatedAt)
{
    // Names and types are paired by position, 17 of each. A name added without its type would make
    // the property loop read past the end of the types.
    static const QStringList names = {
        u"Task"_s,     u"Status"_s, u"Priority"_s, u"Notes"_s,    u"Project Relation"_s, u"Assignee"_s,
        u"Due Date"_s, u"Type"_s,   u"Client"_s,   u"Estimate"_s, u"Created"_s,          u"Edited"_s,
        u"Link"_s,     u"Done"_s,   u"Tags"_s,     u"Sprint"_s,   u"Reviewer"_s};
    static const QStringList types = {u"title"_s,    u"select"_s,   u"select"_s,       u"rich_text"_s,
                                      u"relation"_s, u"people"_s,   u"date"_s,         u"select"_s,
                                      u"relation"_s, u"number"_s,   u"created_time"_s, u"last_edited_time"_s,
                                      u"url"_s,      u"checkbox"_s, u"multi_select"_s, u"select"_s,
                                      u"people"_s};
    PelmCore::CollectionSnapshot snapshot;
    snapshot.collection = PelmCore::PelmCollection::tasks;
    snapshot.updatedAt = updatedAt;
    snapshot.complete = true;
    snapshot.records.reserve(count);
    for (int n = 0; n < count; ++n) {
        PelmCore::WorkRecord record;
        record.id = taskRowID(n);
        record.title = u"Task %1: follow up on the delivery"_s.arg(n);
        record.status = n % 3 ? u"Next"_s : u"Doing"_s;
        record.priority = u"P2"_s;
        record.owners = {u"Alex Rivera"_s};
        record.ownerIDs = {u"5a300000-0000-4000-8000-000000000002"_s};
        // The day cycles from 01 to 28, which exists in any month: row 27 is due on the 28th and
        // row 28 on the 1st again.
        record.dueDate = u"2026-06-%1"_s.arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
        record.summary =
            u"Follow up on the delivery of item %1 with the client, and note what was agreed."_s.arg(n);
        // The rows share 500 projects, so row 1,234 points to number 1,000,234. The offset keeps
        // project ids clear of row ids for counts up to a million.
        record.projectIDs = {taskRowID(1'000'000 + n % 500)};
        record.lastEditedAt = u"2026-05-01T10:00:00.000Z"_s;
        // remove() edits its string in place, so it works on a copy and the record's id keeps its
        // dashes.
        record.url = QUrl(u"https://www.notion.so/"_s + QString(record.id).remove(u'-'));
        QList<PelmCore::NotionField> properties;
        for (qsizetype p = 0; p < names.size(); ++p) {
            PelmCore::NotionField field;
            field.name = names[p];
            field.type = types[p];
            // Position 3 is Notes, which repeats the summary set above; moving it in the list
            // means changing this index.
            field.value = p == 3 ? *record.summary
                                 : u"Value %1 of row %2, as long as a short sentence of shared notes about "
                                   u"the work in hand."_s.arg(p)
                                       .arg(n);
            // Both relation properties, the project's and the client's, carry the row's project
            // id.
            if (field.type == u"relation"_s)
                field.relatedPageIDs = record.projectIDs;
            properties.append(field);
        }
        record.properties = std::move(properties);
        snapshot.records.append(std::move(record));
    }
    return snapshot;
}

} // namespace PelmBench

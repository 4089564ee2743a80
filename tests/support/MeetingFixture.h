/*
 * Supplies one meeting capture as a user might type it, the schemas whose options it draws on, and
 * the JSON properties expected from writing it. The capture holds padded text, blank rows and
 * unset fields, while the expected values are trimmed, skip those rows and carry values filled in
 * from the meeting. The two sides are written out separately, so a change to the capture needs the
 * matching change in the expected properties. Small builders give each property value its JSON
 * shape.
 */
#pragma once

#include "PelmCore/brand/Brand.h"
#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/records/CollectionSchema.h"
#include "support/SeededWorkspace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The meeting captures, schemas and property values the meeting-writing tests share. The ids are
// those of the emulator's seeded workspace, so a capture works against the fake and the emulator alike.
namespace PelmTest::MeetingFixture {

using namespace Qt::StringLiterals;

using SeededWorkspace::clientsSource;
using SeededWorkspace::decisionsSource;
using SeededWorkspace::meetingsSource;
using SeededWorkspace::projectsSource;
using SeededWorkspace::tasksSource;

using SeededWorkspace::alex;
// A second person, so that a draft's owner can differ from the meeting's owner, alex.
inline const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
inline const QString onboardingProject = u"6b000001-0000-4000-8000-000000000001"_s;
inline const QString northstarClient = u"6b000003-0000-4000-8000-000000000001"_s;

// The brand's collections bound to the seeded data sources.
inline PelmCore::BrandConfig brand()
{
    PelmCore::BrandConfig brand = PelmTest::SeededWorkspace::brand(
        {u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s, u"meetings"_s, u"decisions"_s});
    return brand;
}

// The options of the seeded collections that a capture uses.
inline PelmCore::CollectionSchema meetingsSchema()
{
    // Held is the status the expected meeting carries, although the capture sets none; Delivery
    // review is the type it picks.
    return {PelmCore::PelmCollection::meetings,
            {{u"Status"_s, {u"Scheduled"_s, u"Held"_s, u"Cancelled"_s}},
             {u"Type"_s, {u"Delivery review"_s, u"Partner review"_s, u"Client call"_s}}},
            {}};
}

inline PelmCore::CollectionSchema decisionsSchema()
{
    // The two named drafts use Proposed, Accepted and Delivery; the other options are there unused
    // by the capture.
    return {PelmCore::PelmCollection::decisions,
            {{u"Status"_s, {u"Proposed"_s, u"Needs review"_s, u"Accepted"_s}},
             {u"Area"_s, {u"Delivery"_s, u"Operations"_s, u"Finance"_s}}},
            {}};
}

inline PelmCore::CollectionSchema tasksSchema()
{
    // Next and Task appear in every expected follow-up though no draft names them; P1 and P2 are
    // picked by drafts.
    return {PelmCore::PelmCollection::tasks,
            {{u"Status"_s, {u"Inbox"_s, u"Next"_s, u"Done"_s}},
             {u"Priority"_s, {u"P1"_s, u"P2"_s}},
             {u"Work Type"_s, {u"Task"_s, u"Support"_s}}},
            {}};
}

// Works on its own copy of the schema, so the caller's stays whole. Taking P2 from Priority in the
// tasks schema leaves only P1; an option that is not listed changes nothing.
inline PelmCore::CollectionSchema without(PelmCore::CollectionSchema schema, const QString &property,
                                          const QString &option)
{
    schema.options[property].removeAll(option);
    return schema;
}

// A meeting with two decisions and three follow-ups among blank rows, typed with stray white space.
inline PelmCore::MeetingCapture fullCapture()
{
    PelmCore::MeetingCapture capture;
    // The padding here, in the notes link and in the next action is absent from the expected
    // properties, so the tests depend on it being trimmed on the way.
    capture.title = u"  Quarterly delivery review\n"_s;
    capture.date = u"2026-12-01"_s;
    capture.type = u"Delivery review"_s;
    capture.ownerIDs = {alex};
    capture.projectIDs = {onboardingProject};
    capture.clientIDs = {northstarClient};
    capture.notesURL = u" https://notes.example/q4 \n"_s;
    capture.nextAction = u" Send the summary "_s;

    // Sets every optional field the expected decision can show, with an owner other than the
    // meeting's.
    PelmCore::DecisionDraft pilot;
    pilot.title = u"Pilot one page"_s;
    pilot.rationale = u" Less risk for the client. "_s;
    pilot.status = u"Accepted"_s;
    pilot.area = u"Delivery"_s;
    pilot.ownerIDs = {sam};
    pilot.reviewDate = u"2027-01-15"_s;
    // Leaves owner, area, rationale and review date unset. The expected decision falls back to the
    // meeting for the owner and has no key at all for the other three.
    PelmCore::DecisionDraft freeze;
    freeze.title = u"Freeze scope"_s;
    freeze.status = u"Proposed"_s;
    // The empty draft sits in the middle, so freeze is at index 2 here but at index 1 in the
    // expected decisions. Code that matches the two by position must allow for that.
    capture.decisions = {pilot, PelmCore::DecisionDraft(), freeze};

    PelmCore::ActionItemDraft notes;
    notes.title = u"Send the notes"_s;
    notes.ownerIDs = {sam};
    notes.dueDate = u"2026-12-05"_s;
    notes.priority = u"P1"_s;
    // Has an owner but only spaces for a title. No follow-up is expected for it, so an owner alone
    // does not make a row count.
    PelmCore::ActionItemDraft blank;
    blank.title = u"  "_s;
    blank.ownerIDs = {alex};
    // Has neither due date nor priority, so its expected properties are just the shared ones.
    PelmCore::ActionItemDraft book;
    book.title = u"Book the follow-up call"_s;
    book.ownerIDs = {alex};
    PelmCore::ActionItemDraft invoice;
    invoice.title = u"Draft the invoice"_s;
    invoice.ownerIDs = {alex, sam};
    invoice.priority = u"P2"_s;
    capture.actions = {notes, blank, book, invoice};
    return capture;
}

// Property values in the shapes a page write sends.
inline QJsonObject title(const QString &text)
{
    return {{u"title"_s, QJsonArray{QJsonObject{{u"text"_s, QJsonObject{{u"content"_s, text}}}}}}};
}

inline QJsonObject richText(const QString &text)
{
    return {{u"rich_text"_s, QJsonArray{QJsonObject{{u"text"_s, QJsonObject{{u"content"_s, text}}}}}}};
}

inline QJsonObject date(const QString &day)
{
    return {{u"date"_s, QJsonObject{{u"start"_s, day}}}};
}

inline QJsonObject select(const QString &name)
{
    return {{u"select"_s, QJsonObject{{u"name"_s, name}}}};
}

// Wraps each id in an object of its own, keeping the list's order, which matters when arrays are
// compared. One person gives {"people": [{"id": "..."}]}, and an empty list gives an empty array
// rather than dropping the key.
inline QJsonObject ids(const QString &kind, const QStringList &list)
{
    QJsonArray items;
    for (const QString &id : list)
        items.append(QJsonObject{{u"id"_s, id}});
    return {{kind, items}};
}

inline QJsonObject people(const QStringList &list)
{
    return ids(u"people"_s, list);
}

inline QJsonObject relation(const QStringList &list)
{
    return ids(u"relation"_s, list);
}

inline QJsonObject url(const QString &link)
{
    return {{u"url"_s, link}};
}

// The properties `fullCapture()` writes, without the links to the meeting's page.
inline QJsonObject meetingProperties()
{
    // The values are those of the capture after trimming: "  Quarterly delivery review\n" is
    // expected as "Quarterly delivery review".
    return {{u"Meeting"_s, title(u"Quarterly delivery review"_s)},
            {u"Date"_s, date(u"2026-12-01"_s)},
            {u"Status"_s, select(u"Held"_s)},
            {u"Owner"_s, people({alex})},
            {u"Project Relation"_s, relation({onboardingProject})},
            {u"Client Relation"_s, relation({northstarClient})},
            {u"Type"_s, select(u"Delivery review"_s)},
            {u"Recording or Notes"_s, url(u"https://notes.example/q4"_s)},
            {u"Next Action"_s, richText(u"Send the summary"_s)}};
}

inline QList<QJsonObject> decisionProperties()
{
    // The decision date is the meeting's, 2026-12-01, as the draft gives only a review date.
    // Project and client also come from the meeting.
    const QJsonObject pilot{{u"Decision"_s, title(u"Pilot one page"_s)},
                            {u"Decision Date"_s, date(u"2026-12-01"_s)},
                            {u"Status"_s, select(u"Accepted"_s)},
                            {u"Owner"_s, people({sam})},
                            {u"Project Relation"_s, relation({onboardingProject})},
                            {u"Client Relation"_s, relation({northstarClient})},
                            {u"Area"_s, select(u"Delivery"_s)},
                            {u"Rationale"_s, richText(u"Less risk for the client."_s)},
                            {u"Review Date"_s, date(u"2027-01-15"_s)}};
    // No owners of its own: the meeting's.
    const QJsonObject freeze{{u"Decision"_s, title(u"Freeze scope"_s)},
                             {u"Decision Date"_s, date(u"2026-12-01"_s)},
                             {u"Status"_s, select(u"Proposed"_s)},
                             {u"Owner"_s, people({alex})},
                             {u"Project Relation"_s, relation({onboardingProject})},
                             {u"Client Relation"_s, relation({northstarClient})}};
    return {pilot, freeze};
}

// Builds what all follow-ups share. The project and client are the meeting's, and a due date or
// priority is left for the caller to add, since an unset one must have no key.
inline QJsonObject followUp(const QString &text, const QStringList &owners)
{
    return {{u"Task"_s, title(text)},
            {u"Status"_s, select(u"Next"_s)},
            {u"Work Type"_s, select(u"Task"_s)},
            {u"Assignee"_s, people(owners)},
            {u"Project Relation"_s, relation({onboardingProject})},
            {u"Client Relation"_s, relation({northstarClient})}};
}

inline QList<QJsonObject> followUpProperties()
{
    // Lists the follow-ups in capture order with the blank row left out: four drafts give three
    // entries. Keys inserted afterwards compare equal to keys given at the start, because a JSON
    // object ignores insertion order.
    QJsonObject notes = followUp(u"Send the notes"_s, {sam});
    notes.insert(u"Priority"_s, select(u"P1"_s));
    notes.insert(u"Due Date"_s, date(u"2026-12-05"_s));
    QJsonObject invoice = followUp(u"Draft the invoice"_s, {alex, sam});
    invoice.insert(u"Priority"_s, select(u"P2"_s));
    return {notes, followUp(u"Book the follow-up call"_s, {alex}), invoice};
}

} // namespace PelmTest::MeetingFixture

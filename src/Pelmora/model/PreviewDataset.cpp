/*
 * Builds the made-up workspace of preview mode from fixed records whose dates move with the given
 * time. `build` turns the time and zone into one reference day, has two helpers write the records
 * against it, then sorts the records into a snapshot for each collection and adds two page texts.
 * Records refer to each other only by id text, so an id changed in one place must be changed
 * wherever it is linked. The same arguments give the same dates, links and texts, as no clock is
 * read here.
 */
#include "Pelmora/model/PreviewDataset.h"

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/foundation/DayString.h"
#include "PelmCore/records/NotionField.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/DemoPerson.h"

#include <QDate>
#include <QUrl>
#include <QUuid>

#include <initializer_list>

using namespace Qt::StringLiterals;
using PelmCore::CollectionSnapshot;
using PelmCore::Contribution;
using PelmCore::ContributionKind;
using PelmCore::Decimal;
using PelmCore::NotionField;
using PelmCore::NotionPageContent;
using PelmCore::PelmCollection;
using PelmCore::SupportDetails;
using PelmCore::SupportImpact;
using PelmCore::SupportKind;
using PelmCore::WorkRecord;

namespace Pelmora {

namespace {

// Days counted in whole calendar days from the reference day, so the time of day plays no part.
class Days final {
public:
    // The zone is applied before the date is taken. At 23:30 UTC a zone two hours ahead already
    // has the next day, and `day(0)` is then that next day.
    Days(const QDateTime &now, const QTimeZone &zone)
        : m_today(now.toTimeZone(zone).date())
    {}

    // Negative offsets lie in the past. `addDays` carries over month and year ends, so offset 3
    // from 30 January gives 2 February.
    QString day(int offset) const { return PelmCore::DayString::fromDate(m_today.addDays(offset)); }

private:
    QDate m_today;
};

// The one source of a person's id text. `build` uses it as it is for the member names and `own`
// raises it to upper case, so both forms come from the same UUID.
QString userID(DemoPerson person)
{
    return person.identity().id().toString(QUuid::WithoutBraces);
}

// An argument left out stays unset, which is not the same as an empty text. Owners, dates, links
// and summaries are for the caller to add afterwards.
WorkRecord record(const QString &id, PelmCollection collection, const QString &title,
                  std::optional<QString> status = std::nullopt,
                  std::optional<QString> priority = std::nullopt,
                  std::optional<QString> workType = std::nullopt)
{
    WorkRecord record;
    record.id = id;
    record.collection = collection;
    record.title = title;
    record.status = std::move(status);
    record.priority = std::move(priority);
    record.workType = std::move(workType);
    return record;
}

// Appends a name and an id in the same step, so equal positions in the two lists mean the same
// person. A second call adds to the owners and replaces none.
void own(WorkRecord &record, std::initializer_list<DemoPerson> persons)
{
    for (const DemoPerson person : persons) {
        record.owners.append(person.rawValue());
        // Owner ids in the platform's canonical UUID text, upper case; the scopes normalise them.
        record.ownerIDs.append(userID(person).toUpper());
    }
}

// Used for both the checklist record and its page text, so the property is the same whichever of
// them is read. The link is given twice, as text and as a `QUrl`.
NotionField sourceLink()
{
    const QString link = u"https://example.com/onboarding"_s;
    return NotionField{u"Source link"_s, link, u"url"_s, {}, QUrl(link), true};
}

// Goes through `SupportDetails` instead of spelling out the stored text, so the summary follows
// whatever form that type writes.
QString printerSummary()
{
    SupportDetails details;
    details.kind = SupportKind::it;
    details.impact = SupportImpact::blocked;
    details.report = u"The front desk cannot print visitor paperwork."_s;
    details.nextAction = u"Compare a working computer and check the printer connection with the client."_s;
    return details.summary();
}

QString filterSummary()
{
    SupportDetails details;
    details.kind = SupportKind::software;
    details.impact = SupportImpact::workaround;
    details.report = u"Two active projects disappear when the Active filter is selected."_s;
    details.nextAction = u"Reproduce the filter with the affected projects and record the expected result."_s;
    return details.summary();
}

// `path` is joined straight to the host, so it has to begin with a slash. `amount` is a whole
// number here, and `date` is a day text already made by `Days`.
QString contributionSummary(ContributionKind kind, const QString &date, qint64 amount, qint64 merisPercent,
                            const QString &path, const QString &note)
{
    const Contribution contribution{
        kind, date, Decimal(amount), merisPercent, u"https://example.com"_s + path, note, std::nullopt};
    return contribution.summary();
}

// Records 1 to 15 of the dataset, in order.
QList<WorkRecord> workRecords(const Days &days)
{
    // These two ids are named because many records below link to them. `contributionRecords`
    // spells the project's id out again, so a change here has to be made there too.
    const QString project = u"demo-project"_s;
    const QString client = u"demo-client"_s;
    QList<WorkRecord> records;

    WorkRecord onboarding = record(project, PelmCollection::projects, u"Example · Client onboarding system"_s,
                                   u"Active"_s, u"P1"_s);
    own(onboarding, {DemoPerson::alex});
    onboarding.clientIDs = {client};
    onboarding.summary = u"A repeatable intake and handoff for every new engagement."_s;
    // The list takes a copy, so a field set on the local record after this would not reach the
    // dataset. Each record below is therefore filled in before it is appended.
    records.append(onboarding);

    WorkRecord milestones = record(u"demo-task1"_s, PelmCollection::tasks,
                                   u"Example · Review delivery milestones"_s, u"Doing"_s, u"P1"_s, u"Task"_s);
    // Two owners on one record, with names and ids in the order given here.
    own(milestones, {DemoPerson::alex, DemoPerson::sam});
    milestones.dueDate = days.day(0);
    milestones.projectIDs = {project};
    milestones.summary = u"Confirm the outcome and acceptance criteria before the weekly review."_s;
    records.append(milestones);

    WorkRecord northstar =
        record(client, PelmCollection::clients, u"Example · Northstar Studio"_s, u"Active"_s);
    northstar.summary = u"Synthetic client for native support verification."_s;
    records.append(northstar);

    // The only one of the three support requests without an owner: `own` is not called, so both
    // owner lists stay empty. Its due day is the day before the reference day.
    WorkRecord filterIssue =
        record(u"demo-task2"_s, PelmCollection::tasks, u"Example · Active projects disappear"_s, u"Inbox"_s,
               u"P1"_s, u"Support"_s);
    filterIssue.dueDate = days.day(-1);
    filterIssue.projectIDs = {project};
    filterIssue.clientIDs = {client};
    filterIssue.summary = filterSummary();
    records.append(filterIssue);

    WorkRecord printer =
        record(u"demo-it"_s, PelmCollection::tasks, u"Example · Front-desk printer is offline"_s,
               u"Blocked"_s, u"P1"_s, u"Support"_s);
    own(printer, {DemoPerson::sam});
    printer.dueDate = days.day(0);
    printer.clientIDs = {client};
    printer.summary = printerSummary();
    records.append(printer);

    // The priority is passed as `std::nullopt` because the work type comes after it in the
    // parameter list; the record simply has no priority.
    WorkRecord handoff =
        record(u"demo-task3"_s, PelmCollection::tasks, u"Example · Prepare next week's handoff"_s, u"Next"_s,
               std::nullopt, u"Task"_s);
    own(handoff, {DemoPerson::sam});
    handoff.dueDate = days.day(3);
    records.append(handoff);

    WorkRecord delivery = record(u"demo-task4"_s, PelmCollection::tasks,
                                 u"Example · Plan the next delivery"_s, u"Next"_s, std::nullopt, u"Task"_s);
    own(delivery, {DemoPerson::alex});
    // Ten days ahead, a full week later than the handoff above, so the two fall in different
    // weeks.
    delivery.dueDate = days.day(10);
    records.append(delivery);

    // Has no owner, due date, link or summary, so it can be appended without a local variable.
    records.append(record(u"demo-task5"_s, PelmCollection::tasks, u"Example · Capture the next improvement"_s,
                          u"Inbox"_s, std::nullopt, u"Internal"_s));

    WorkRecord finished =
        record(u"demo-task6"_s, PelmCollection::tasks, u"Example · Completed support request"_s, u"Done"_s,
               std::nullopt, u"Support"_s);
    own(finished, {DemoPerson::sam});
    // The due day has passed, but the status is "Done", so this is a past date on completed work.
    finished.dueDate = days.day(-3);
    records.append(finished);

    // `build` stores a page text under this same id and title. The ids must stay equal for the
    // text to be found from the record.
    WorkRecord checklist =
        record(u"demo-knowledge"_s, PelmCollection::knowledge, u"Example · Onboarding checklist"_s);
    checklist.projectIDs = {project};
    checklist.summary = u"Keep the intake, ownership, and acceptance checks together."_s;
    checklist.properties = QList<NotionField>{sourceLink()};
    records.append(checklist);

    WorkRecord review =
        record(u"demo-meeting"_s, PelmCollection::meetings, u"Example · Delivery review"_s, u"Held"_s);
    own(review, {DemoPerson::alex});
    review.dueDate = days.day(-6);
    review.projectIDs = {project};
    review.clientIDs = {client};
    review.summary = u"Confirm the pilot page before spreading the change."_s;
    records.append(review);

    // The meeting still to come, one day ahead, where the delivery review lies six days back. It
    // has no owner, project or client.
    WorkRecord partnerReview = record(u"demo-meeting-next"_s, PelmCollection::meetings,
                                      u"Example · Weekly partner review"_s, u"Scheduled"_s);
    partnerReview.dueDate = days.day(1);
    partnerReview.summary = u"A Notion meeting record, not a connected calendar event."_s;
    records.append(partnerReview);

    WorkRecord followUp = record(u"demo-followup"_s, PelmCollection::tasks,
                                 u"Example · Send the pilot checklist"_s, u"Next"_s, u"P2"_s, u"Task"_s);
    own(followUp, {DemoPerson::sam});
    followUp.dueDate = days.day(2);
    followUp.projectIDs = {project};
    followUp.clientIDs = {client};
    // Must be the id of the delivery review above. That meeting is at day -6 and this task is due
    // at day 2, eight days later, with the same project and client as the meeting.
    followUp.meetingIDs = QStringList{u"demo-meeting"_s};
    records.append(followUp);

    WorkRecord decision = record(u"demo-decision"_s, PelmCollection::decisions,
                                 u"Example · Pilot one page before the full rollout"_s, u"Proposed"_s);
    own(decision, {DemoPerson::alex});
    decision.projectIDs = {project};
    decision.clientIDs = {client};
    decision.summary = u"Prove the change on one page so the client sees it working first."_s;
    records.append(decision);

    // Left without owners and links on purpose of its summary, which says it has no such
    // relationship; adding one would make that text untrue.
    WorkRecord branding = record(u"demo-unrelated-knowledge"_s, PelmCollection::knowledge,
                                 u"Example · Studio branding reference"_s);
    branding.summary = u"Shared knowledge with no project or client relationship to these people."_s;
    records.append(branding);

    return records;
}

// Records 16 to 18: contribution-ledger entries, which the work lists leave out by their header.
QList<WorkRecord> contributionRecords(const Days &days)
{
    // These entries sit in the tasks collection like real tasks, so it is the summary text that
    // sets them apart. Their day goes into that summary and `dueDate` stays unset.
    WorkRecord effort =
        record(u"demo-effort"_s, PelmCollection::tasks, u"Example · Deliver onboarding workflow"_s);
    effort.projectIDs = {u"demo-project"_s};
    effort.summary = contributionSummary(
        ContributionKind::delivery, days.day(-2), 10, 60, u"/delivery"_s,
        u"Synthetic example: implementation, planning, and review shared between partners."_s);

    WorkRecord revenue =
        record(u"demo-revenue"_s, PelmCollection::tasks, u"Example · First collected payment"_s);
    revenue.projectIDs = {u"demo-project"_s};
    revenue.summary = contributionSummary(
        ContributionKind::revenue, days.day(-1), 2000, 25, u"/receipt"_s,
        u"Synthetic example: Tavo sourced the lead; Meris supported the close. Not a payout allocation."_s);

    // Unlike the two entries above, this one is linked to no project.
    WorkRecord compute =
        record(u"demo-compute"_s, PelmCollection::tasks, u"Example · Personally funded compute"_s);
    compute.summary =
        contributionSummary(ContributionKind::compute, days.day(-1), 40, 100, u"/compute"_s,
                            u"Synthetic example: personally paid, Pelm-attributed compute cost."_s);

    return {effort, revenue, compute};
}

// The values fill `NotionPageContent` by position, so a change in the order of its members has to
// be followed here.
NotionPageContent pageContent(const QString &id, const QString &title, const QString &markdown,
                              QList<NotionField> properties, const QDateTime &checkedAt)
{
    return NotionPageContent{id, title, markdown, std::move(properties), checkedAt, true, {}};
}

} // namespace

PreviewDataset PreviewDataset::build(const QDateTime &now, const QTimeZone &zone,
                                     const QString &commandCenterPageID)
{
    PreviewDataset dataset;
    for (const DemoPerson person : DemoPerson::allCases())
        dataset.memberNames.insert(userID(person), person.rawValue());

    // One `Days` serves both groups of records, so every offset counts from the same day.
    const Days days(now, zone);
    const QList<WorkRecord> records = workRecords(days) + contributionRecords(days);
    // Runs over the collections and not over the records, so a collection without records still
    // gets its snapshot. Records keep their order within one: tasks receives eleven of the
    // eighteen, eight ordinary tasks and then the three contribution entries.
    for (const PelmCollection collection : PelmCollection::allCases()) {
        CollectionSnapshot snapshot;
        snapshot.collection = collection;
        for (const WorkRecord &record : records) {
            if (record.collection == collection)
                snapshot.records.append(record);
        }
        snapshot.updatedAt = now;
        snapshot.complete = true;
        // Nothing was read, so nothing can go out of date: the preview stays current while it runs.
        snapshot.synthetic = true;
        dataset.snapshots.insert(collection, snapshot);
    }

    const NotionPageContent knowledge = pageContent(
        u"demo-knowledge"_s, u"Example · Onboarding checklist"_s,
        u"## Intake handoff\nConfirm the owner, scope, and acceptance evidence. The paperclip checklist "
        u"is an example of body-only text."_s,
        {sourceLink()}, now);
    const NotionPageContent commandCenter =
        pageContent(commandCenterPageID, u"Example · Pelm command center"_s,
                    u"# Example company guide\nThis is synthetic preview content."_s, {}, now);
    // Has to go in before the command-center page: `QHash::insert` replaces the value of a key it
    // already holds, so the later page wins when both ids are equal.
    dataset.contentByID.insert(knowledge.id, knowledge);
    // A brand whose command-center page is "demo-knowledge" gets that page's own text under the id.
    dataset.contentByID.insert(commandCenter.id, commandCenter);
    return dataset;
}

} // namespace Pelmora

/*
 * Builds the preview dataset at fixed Berlin moments and checks its records, page texts and member
 * names against literal values. The tests go through datasetAt and then read the records either
 * flattened in collection order by allRecords or singly by recordWithID. Ownership, support
 * details and contributions are checked by handing those records to the PelmCore types that scope
 * or parse them. The tests share nothing but the constant time zone, so they do not depend on
 * their order.
 */
#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionLedger.h"
#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/DemoPerson.h"
#include "Pelmora/model/PreviewDataset.h"
#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using Pelmora::DemoPerson;
using Pelmora::PreviewDataset;

namespace {

// A named zone keeps the expected calendar days the same on a machine set to any other zone.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// Takes Berlin wall-clock time, so the offset from UTC follows the date: 09:30 on 2026-03-10 is
// 08:30 UTC, while from 29 March the clocks are two hours ahead.
QDateTime berlinTime(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

// The default page id differs from the record ids, so the command center's text gets a key of its
// own. pageTexts passes other ids to test the empty and the colliding key.
PreviewDataset datasetAt(const QDateTime &now, const QString &commandCenterPageID = u"page-cc"_s)
{
    return PreviewDataset::build(now, berlin, commandCenterPageID);
}

// Every record in collection order, each collection's records in snapshot order.
QList<WorkRecord> allRecords(const PreviewDataset &dataset)
{
    QList<WorkRecord> records;
    // A collection missing from the hash would add no records, since value() then gives a default
    // snapshot. collectionsHoldTheirRecordsInOrder checks separately that the collections are
    // present.
    for (const PelmCollection collection : PelmCollection::allCases())
        records += dataset.snapshots.value(collection).records;
    return records;
}

// Returns the first match in collection order. An id that no record has gives a default record, so
// a misspelt id shows up in the caller's check of the fields and not here.
WorkRecord recordWithID(const PreviewDataset &dataset, const QString &id)
{
    for (const WorkRecord &record : allRecords(dataset)) {
        if (record.id == id)
            return record;
    }
    return {};
}

// Keeps the order of the records, so a comparison with a literal list checks the order as well as
// the ids.
QStringList ids(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &record : records)
        result.append(record.id);
    return result;
}

// The record's due date, or for a contribution record its contribution date.
std::optional<QString> dayOf(const WorkRecord &record)
{
    // Parsing comes first because a contribution's day is part of its parsed form. A record that
    // does not parse as one falls through to its due date, which may be unset.
    if (const std::optional<Contribution> contribution = Contribution::parse(record))
        return contribution->date;
    return record.dueDate;
}

} // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot named without that ending. Each test builds its own dataset.
class PreviewDatasetTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void personsHaveFixedIdentities();
    void buildingIsDeterministic();
    void collectionsHoldTheirRecordsInOrder();
    void relationsPointAtRecordsOfTheRightCollection();
    void daysCountFromTheLocalReferenceDay_data();
    void daysCountFromTheLocalReferenceDay();
    void everyDateMovesAtLocalMidnight();
    void ownerIDsAndMemberKeysNameTheSamePersons();
    void eachPersonSeesOwnWork_data();
    void eachPersonSeesOwnWork();
    void supportRequestsCarryTheirDetails();
    void ledgerCountsTheThreeContributions();
    void pageTexts_data();
    void pageTexts();
};

void PreviewDatasetTests::personsHaveFixedIdentities()
{
    QCOMPARE(DemoPerson::allCases().size(), 2u);
    // Raw values are matched by case: "Alex" names a person, while "sam" gives nullopt although
    // there is a person named Sam.
    QCOMPARE(DemoPerson::fromRawValue(u"Alex"_s), std::optional<DemoPerson>(DemoPerson::alex));
    QCOMPARE(DemoPerson::fromRawValue(u"sam"_s), std::nullopt);

    const NotionIdentity alex = DemoPerson(DemoPerson::alex).identity();
    const NotionIdentity sam = DemoPerson(DemoPerson::sam).identity();
    QCOMPARE(alex.id(), QUuid(u"aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa"_s));
    QCOMPARE(alex.name(), u"Alex"_s);
    QCOMPARE(sam.id(), QUuid(u"bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb"_s));
    QCOMPARE(sam.name(), u"Sam"_s);
    QVERIFY(!alex.workspaceID() && !alex.botID() && !alex.isWorkspaceBot());
    QVERIFY(!sam.workspaceID() && !sam.botID() && !sam.isWorkspaceBot());
    QVERIFY(!(alex == sam));
}

void PreviewDatasetTests::buildingIsDeterministic()
{
    const QDateTime now = berlinTime(2026, 3, 10, 9, 30);
    // Two separate builds from one moment must be equal; a random id or a reading of the real
    // clock inside the build would make them differ.
    QCOMPARE(datasetAt(now).snapshots, datasetAt(now).snapshots);
    QCOMPARE(datasetAt(now).contentByID, datasetAt(now).contentByID);
    QCOMPARE(datasetAt(now).memberNames, datasetAt(now).memberNames);
    // A later build of the same day differs only in its times.
    QVERIFY(datasetAt(now).snapshots != datasetAt(now.addSecs(60)).snapshots);
    // The ids and their order do not depend on the time of day, which lets
    // everyDateMovesAtLocalMidnight pair the records of two builds by id.
    QCOMPARE(ids(allRecords(datasetAt(now))), ids(allRecords(datasetAt(now.addSecs(60)))));
}

void PreviewDatasetTests::collectionsHoldTheirRecordsInOrder()
{
    const QDateTime now = berlinTime(2026, 3, 10, 9, 30);
    const PreviewDataset dataset = datasetAt(now);

    // Six collections are listed. For the other four, expected.value() gives an empty list, which
    // their snapshots must match.
    const QHash<PelmCollection, QStringList> expected{
        {PelmCollection::projects, {u"demo-project"_s}},
        {PelmCollection::tasks,
         {u"demo-task1"_s, u"demo-task2"_s, u"demo-it"_s, u"demo-task3"_s, u"demo-task4"_s, u"demo-task5"_s,
          u"demo-task6"_s, u"demo-followup"_s, u"demo-effort"_s, u"demo-revenue"_s, u"demo-compute"_s}},
        {PelmCollection::clients, {u"demo-client"_s}},
        {PelmCollection::meetings, {u"demo-meeting"_s, u"demo-meeting-next"_s}},
        {PelmCollection::decisions, {u"demo-decision"_s}},
        {PelmCollection::knowledge, {u"demo-knowledge"_s, u"demo-unrelated-knowledge"_s}},
    };
    // The size rules out surplus keys, while the contains check in the loop finds missing ones.
    QCOMPARE(dataset.snapshots.size(), 10);
    for (const PelmCollection collection : PelmCollection::allCases()) {
        // Checked before value(), which would hand back a default snapshot for a missing key and
        // hide what is wrong. The message names the collection.
        QVERIFY2(dataset.snapshots.contains(collection), qPrintable(collection.rawValue()));
        const CollectionSnapshot snapshot = dataset.snapshots.value(collection);
        QCOMPARE(snapshot.collection, collection);
        // Collections without records (people, documents, migration, finance) count as loaded too.
        QCOMPARE(ids(snapshot.records), expected.value(collection));
        QCOMPARE(snapshot.updatedAt, std::optional(now));
        QCOMPARE(snapshot.error, std::nullopt);
        QVERIFY(snapshot.complete);
        QVERIFY(!snapshot.stale);
        for (const WorkRecord &record : snapshot.records) {
            QCOMPARE(record.collection, collection);
            QVERIFY(record.title.startsWith(u"Example · "_s));
            // Owners and owner ids run in parallel: position i in both lists stands for one
            // person, which ownerIDsAndMemberKeysNameTheSamePersons relies on when it reads them
            // by index.
            QCOMPARE(record.owners.size(), record.ownerIDs.size());
            QCOMPARE(record.lastEditedAt, std::nullopt);
            QCOMPARE(record.url, std::nullopt);
        }
    }

    const QStringList all = ids(allRecords(dataset));
    // 1 project, 11 tasks, 1 client, 2 meetings, 1 decision and 2 knowledge pages make 18.
    QCOMPARE(all.size(), 18);
    // A set drops duplicates, so an equal size proves that ids are unique across collections as
    // well as within one. recordWithID needs this, as it stops at the first match.
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 18);
}

void PreviewDatasetTests::relationsPointAtRecordsOfTheRightCollection()
{
    const PreviewDataset dataset = datasetAt(berlinTime(2026, 3, 10, 9, 30));
    // Collects one collection's ids as a set, since the checks below ask only whether an id is in
    // it.
    const auto idsIn = [&dataset](PelmCollection collection) {
        const QStringList list = ids(dataset.snapshots.value(collection).records);
        return QSet<QString>(list.begin(), list.end());
    };
    const QSet<QString> projects = idsIn(PelmCollection::projects);
    const QSet<QString> clients = idsIn(PelmCollection::clients);
    const QSet<QString> meetings = idsIn(PelmCollection::meetings);
    // These loops pass for a record without links, so they show that no link dangles but not that
    // links exist. The literal checks after them cover that.
    for (const WorkRecord &record : allRecords(dataset)) {
        for (const QString &id : record.projectIDs)
            QVERIFY2(projects.contains(id), qPrintable(record.id));
        for (const QString &id : record.clientIDs)
            QVERIFY2(clients.contains(id), qPrintable(record.id));
        // The meeting list is optional; an unset one is treated here like an empty one.
        for (const QString &id : record.meetingIDs.value_or(QStringList()))
            QVERIFY2(meetings.contains(id), qPrintable(record.id));
    }

    // The overdue support request is unassigned and linked to both the project and the client.
    const WorkRecord overdue = recordWithID(dataset, u"demo-task2"_s);
    QVERIFY(overdue.owners.isEmpty());
    QCOMPARE(overdue.projectIDs, QStringList{u"demo-project"_s});
    QCOMPARE(overdue.clientIDs, QStringList{u"demo-client"_s});
    QCOMPARE(recordWithID(dataset, u"demo-followup"_s).meetingIDs, QStringList{u"demo-meeting"_s});

    // The unrelated knowledge page has no owner and no link at all.
    const WorkRecord unrelated = recordWithID(dataset, u"demo-unrelated-knowledge"_s);
    QVERIFY(unrelated.owners.isEmpty() && unrelated.projectIDs.isEmpty() && unrelated.clientIDs.isEmpty());
}

void PreviewDatasetTests::daysCountFromTheLocalReferenceDay_data()
{
    QTest::addColumn<QString>("id");
    // The day is optional so that a row can expect no date at all, which is not the same as an
    // empty string.
    QTest::addColumn<std::optional<QString>>("day");

    // Reference moment 2026-03-10 09:30 in Berlin.
    QTest::newRow("task due today") << u"demo-task1"_s << std::optional(u"2026-03-10"_s);
    QTest::newRow("overdue support request") << u"demo-task2"_s << std::optional(u"2026-03-09"_s);
    QTest::newRow("blocked request due today") << u"demo-it"_s << std::optional(u"2026-03-10"_s);
    QTest::newRow("in three days") << u"demo-task3"_s << std::optional(u"2026-03-13"_s);
    QTest::newRow("in ten days, across a month") << u"demo-task4"_s << std::optional(u"2026-03-20"_s);
    QTest::newRow("finished three days ago") << u"demo-task6"_s << std::optional(u"2026-03-07"_s);
    // Six days back from 10 March, the earliest day in the table.
    QTest::newRow("held meeting") << u"demo-meeting"_s << std::optional(u"2026-03-04"_s);
    QTest::newRow("next meeting") << u"demo-meeting-next"_s << std::optional(u"2026-03-11"_s);
    QTest::newRow("follow-up") << u"demo-followup"_s << std::optional(u"2026-03-12"_s);
    // For the three contribution rows dayOf takes the day from the parsed contribution and not
    // from the due date.
    QTest::newRow("effort contribution") << u"demo-effort"_s << std::optional(u"2026-03-08"_s);
    QTest::newRow("revenue contribution") << u"demo-revenue"_s << std::optional(u"2026-03-09"_s);
    QTest::newRow("compute contribution") << u"demo-compute"_s << std::optional(u"2026-03-09"_s);
    QTest::newRow("project has no date") << u"demo-project"_s << std::optional<QString>();
    QTest::newRow("unscheduled task") << u"demo-task5"_s << std::optional<QString>();
    QTest::newRow("decision has no date") << u"demo-decision"_s << std::optional<QString>();
}

void PreviewDatasetTests::daysCountFromTheLocalReferenceDay()
{
    QFETCH(QString, id);
    QFETCH(std::optional<QString>, day);
    // The same moment written in UTC: the days are Berlin's.
    const QDateTime now = berlinTime(2026, 3, 10, 9, 30).toUTC();
    QCOMPARE(dayOf(recordWithID(datasetAt(now), id)), day);
}

void PreviewDatasetTests::everyDateMovesAtLocalMidnight()
{
    // The night before the clocks go forward in Berlin: whole calendar days, not 24-hour steps.
    const PreviewDataset before = datasetAt(berlinTime(2026, 3, 28, 23, 59));
    // The two builds are two minutes apart but fall on different calendar days, so dated records
    // must move by exactly one day and undated ones must stay undated.
    const PreviewDataset after = datasetAt(berlinTime(2026, 3, 29, 0, 1));
    int dated = 0;
    for (const WorkRecord &record : allRecords(before)) {
        const std::optional<QString> earlier = dayOf(record);
        const std::optional<QString> later = dayOf(recordWithID(after, record.id));
        // Comparing presence first makes it safe to read `later` once `earlier` is known to hold a
        // value.
        QCOMPARE(earlier.has_value(), later.has_value());
        if (!earlier)
            continue;
        ++dated;
        const QDate earlierDate = QDate::fromString(*earlier, Qt::ISODate);
        QCOMPARE(QDate::fromString(*later, Qt::ISODate), earlierDate.addDays(1));
    }
    // Seven dated tasks, three contributions and two meetings make 12. Without this count the loop
    // would also pass if it had skipped all the records.
    QCOMPARE(dated, 12);
    // The loop checks differences between the builds; this ties one record to the actual day, so a
    // shift common to both builds would be noticed.
    QCOMPARE(recordWithID(after, u"demo-task1"_s).dueDate, u"2026-03-29"_s);
}

void PreviewDatasetTests::ownerIDsAndMemberKeysNameTheSamePersons()
{
    const PreviewDataset dataset = datasetAt(berlinTime(2026, 3, 10, 9, 30));
    const QHash<QString, QString> expectedMembers{{u"aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa"_s, u"Alex"_s},
                                                  {u"bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb"_s, u"Sam"_s}};
    QCOMPARE(dataset.memberNames, expectedMembers);

    const WorkRecord shared = recordWithID(dataset, u"demo-task1"_s);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    QCOMPARE(shared.owners, (QStringList{u"Alex"_s, u"Sam"_s}));
    QCOMPARE(shared.ownerIDs, (QStringList{u"AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA"_s,
                                           u"BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB"_s}));
    // Every owner id is a member key in upper case: both name the same user once normalised.
    for (const WorkRecord &record : allRecords(dataset)) {
        for (qsizetype i = 0; i < record.ownerIDs.size(); ++i) {
            const QString &ownerID = record.ownerIDs.at(i);
            QCOMPARE(ownerID, ownerID.toUpper());
            // Lowering the owner id gives the member key, and the name found there must be the one
            // at the same index in the owners. The three places thus agree on one person.
            QCOMPARE(dataset.memberNames.value(ownerID.toLower()), record.owners.at(i));
            QVERIFY(NotionID(ownerID).isUUID());
        }
    }
}

void PreviewDatasetTests::eachPersonSeesOwnWork_data()
{
    // The person is passed as the number of its enum case and turned back into a DemoPerson in the
    // test.
    QTest::addColumn<int>("person");
    QTest::addColumn<QStringList>("mine");

    // The ids stand in the order of allRecords: projects, tasks, meetings, decisions. demo-task1
    // is in both rows because both persons own it, and the unassigned demo-task2 is in neither.
    QTest::newRow("Alex") << int(DemoPerson::alex)
                          << QStringList{u"demo-project"_s, u"demo-task1"_s, u"demo-task4"_s,
                                         u"demo-meeting"_s, u"demo-decision"_s};
    QTest::newRow("Sam") << int(DemoPerson::sam)
                         << QStringList{u"demo-task1"_s, u"demo-it"_s, u"demo-task3"_s, u"demo-task6"_s,
                                        u"demo-followup"_s};
}

void PreviewDatasetTests::eachPersonSeesOwnWork()
{
    QFETCH(int, person);
    QFETCH(QStringList, mine);
    const PreviewDataset dataset = datasetAt(berlinTime(2026, 3, 10, 9, 30));
    const PersonalWorkspace workspace(DemoPerson(DemoPerson::Case(person)).identity(), allRecords(dataset));

    QCOMPARE(ids(workspace.records(WorkspaceScope::mine)), mine);
    const QStringList relevant = ids(workspace.records(WorkspaceScope::relevant));
    const QStringList team = ids(workspace.records(WorkspaceScope::team));
    // The unrelated page has neither an owner nor a link, so nothing ties it to a person and it
    // belongs to the team scope alone.
    QVERIFY(!relevant.contains(u"demo-unrelated-knowledge"_s));
    QVERIFY(team.contains(u"demo-unrelated-knowledge"_s));
    // The contribution records stay out of every scope.
    QCOMPARE(team.size(), 15);
    for (const QString &ledger : {u"demo-effort"_s, u"demo-revenue"_s, u"demo-compute"_s})
        QVERIFY(!team.contains(ledger));
}

void PreviewDatasetTests::supportRequestsCarryTheirDetails()
{
    const PreviewDataset dataset = datasetAt(berlinTime(2026, 3, 10, 9, 30));

    const std::optional<SupportDetails> filter =
        SupportDetails::parse(recordWithID(dataset, u"demo-task2"_s).summary);
    // A failed check returns from the test here, before the empty optional would be read below.
    QVERIFY(filter);
    QCOMPARE(filter->kind, SupportKind::software);
    QCOMPARE(filter->impact, SupportImpact::workaround);
    QCOMPARE(filter->report, u"Two active projects disappear when the Active filter is selected."_s);
    QCOMPARE(filter->nextAction,
             u"Reproduce the filter with the affected projects and record the expected result."_s);
    // A request without a verification, a remedy or an intake id still parses; those parts come
    // out empty or unset.
    QVERIFY(filter->verification.isEmpty() && filter->remedy.isEmpty());
    QVERIFY(!filter->intakeID && !filter->reportContinues);

    const WorkRecord printer = recordWithID(dataset, u"demo-it"_s);
    const std::optional<SupportDetails> printerDetails = SupportDetails::parse(printer.summary);
    QVERIFY(printerDetails);
    QCOMPARE(printerDetails->kind, SupportKind::it);
    QCOMPARE(printerDetails->impact, SupportImpact::blocked);
    QCOMPARE(printerDetails->report, u"The front desk cannot print visitor paperwork."_s);
    // The status is a field of the record, while the blocked impact above is parsed from its
    // summary. The two are kept apart, so both are checked.
    QCOMPARE(printer.status, u"Blocked"_s);
    QCOMPARE(printer.owners, QStringList{u"Sam"_s});

    const WorkRecord finished = recordWithID(dataset, u"demo-task6"_s);
    QCOMPARE(finished.status, u"Done"_s);
    QCOMPARE(finished.workType, u"Support"_s);
    // This request has no summary to parse; its work type alone marks it as support.
    QCOMPARE(finished.summary, std::nullopt);
}

void PreviewDatasetTests::ledgerCountsTheThreeContributions()
{
    const PreviewDataset dataset = datasetAt(berlinTime(2026, 3, 10, 9, 30));
    // The ledger is given all eleven tasks and must pick out the contributions by itself.
    const ContributionLedger ledger(dataset.snapshots.value(PelmCollection::tasks).records);
    QCOMPARE(ids(ledger.active()), (QStringList{u"demo-effort"_s, u"demo-revenue"_s, u"demo-compute"_s}));
    // The eight ordinary tasks are not contributions, and they must not be reported as excluded
    // ones either.
    QVERIFY(ledger.excludedIDs().isEmpty());

    QList<qint64> shares;
    QStringList sources;
    for (const WorkRecord &record : ledger.active()) {
        const std::optional<Contribution> contribution = Contribution::parse(record);
        QVERIFY(contribution);
        shares.append(contribution->merisPercent);
        sources.append(contribution->source);
    }
    // The shares follow the ledger's order: 60 for the effort record, 25 for revenue and 100 for
    // compute.
    QCOMPARE(shares, (QList<qint64>{60, 25, 100}));
    QCOMPARE(sources, (QStringList{u"https://example.com/delivery"_s, u"https://example.com/receipt"_s,
                                   u"https://example.com/compute"_s}));
    QCOMPARE(ledger.total(ContributionKind::delivery, true), Decimal(6));
    QCOMPARE(ledger.total(ContributionKind::revenue, true), Decimal(500));
    QCOMPARE(ledger.total(ContributionKind::compute, true), Decimal(40));
}

void PreviewDatasetTests::pageTexts_data()
{
    QTest::addColumn<QString>("commandCenterPageID");
    QTest::addColumn<QStringList>("keys");

    // The keys are written in sorted order because the test sorts before it compares.
    QTest::newRow("configured page") << u"page-cc"_s << QStringList{u"demo-knowledge"_s, u"page-cc"_s};
    // Without a configured page the text is still stored, under the empty string, which sorts
    // first.
    QTest::newRow("no command-center page") << QString() << QStringList{QString(), u"demo-knowledge"_s};
    // One key for both texts: the brand's page keeps its own text and the build goes on.
    QTest::newRow("page id of the knowledge page") << u"demo-knowledge"_s << QStringList{u"demo-knowledge"_s};
}

void PreviewDatasetTests::pageTexts()
{
    QFETCH(QString, commandCenterPageID);
    QFETCH(QStringList, keys);
    const QDateTime now = berlinTime(2026, 3, 10, 9, 30);
    const PreviewDataset dataset = datasetAt(now, commandCenterPageID);

    QStringList actual = dataset.contentByID.keys();
    // QHash gives its keys in no fixed order.
    actual.sort();
    QCOMPARE(actual, keys);

    // Looked up by the id passed in, so in the colliding row this must find the command center's
    // text and not the knowledge page's.
    const NotionPageContent commandCenter = dataset.contentByID.value(commandCenterPageID);
    QCOMPARE(commandCenter.id, commandCenterPageID);
    QCOMPARE(commandCenter.title, u"Example · Pelm command center"_s);
    QCOMPARE(commandCenter.markdown, u"# Example company guide\nThis is synthetic preview content."_s);
    QVERIFY(commandCenter.properties.isEmpty());
    QCOMPARE(commandCenter.checkedAt, now);
    QVERIFY(commandCenter.complete && commandCenter.warnings.isEmpty());

    // In the colliding row the single text has just been checked, and there is no knowledge text
    // left to compare.
    if (keys.size() < 2)
        return;
    const NotionPageContent knowledge = dataset.contentByID.value(u"demo-knowledge"_s);
    QCOMPARE(knowledge.title, u"Example · Onboarding checklist"_s);
    QCOMPARE(knowledge.markdown, u"## Intake handoff\nConfirm the owner, scope, and acceptance evidence. The "
                                 u"paperclip checklist is an example of body-only text."_s);
    QCOMPARE(knowledge.checkedAt, now);
    QVERIFY(knowledge.complete && knowledge.warnings.isEmpty());
    QCOMPARE(knowledge.properties.size(), 1);
    const NotionField link = knowledge.properties.first();
    QCOMPARE(link.name, u"Source link"_s);
    QCOMPARE(link.type, u"url"_s);
    // The field holds its address twice, as text and as a URL. Both must agree, and the URL must
    // be set, before its scheme and host are read.
    QCOMPARE(link.url, QUrl(link.value));
    QCOMPARE(link.url->scheme(), u"https"_s);
    QCOMPARE(link.url->host(), u"example.com"_s);
    QVERIFY(link.relatedPageIDs.isEmpty() && link.complete);
    // The knowledge record carries the same field as its page text.
    QCOMPARE(recordWithID(dataset, u"demo-knowledge"_s).properties, QList<NotionField>{link});
}

PELM_TEST_CLASS(PreviewDatasetTests)

#include "PreviewDatasetTests.moc"

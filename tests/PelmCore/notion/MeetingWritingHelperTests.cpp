/*
 * Records a full meeting through NotionService and then compares three views of it: the returned
 * result, the requests the emulator logged, and the rows the emulator's workspace holds. One test
 * covers a complete write, the other a refusal at the last follow-up. Each starts from a reset
 * emulator and looks up the signed-in identity first, because recordMeeting takes that identity as
 * an argument.
 */
#include "PelmCore/notion/NotionService.h"
#include "support/EmulatedNotion.h"
#include "support/MeetingFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QTest>

#include <optional>

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::MeetingFixture;
using namespace Qt::StringLiterals;

namespace {

// Works on the raw page JSON. A missing property or one of another type falls through as empty
// objects and arrays, so a misspelt property name gives the same empty list as an empty relation.
QStringList relationOf(const QJsonObject &page, const QString &property)
{
    QStringList ids;
    for (const QJsonValue &item :
         page.value(u"properties"_s).toObject().value(property).toObject().value(u"relation"_s).toArray())
        ids.append(item.toObject().value(u"id"_s).toString());
    return ids;
}

// Gives an empty string when the property is absent or has no option selected.
QString selectOf(const QJsonObject &page, const QString &property)
{
    return page.value(u"properties"_s)
        .toObject()
        .value(property)
        .toObject()
        .value(u"select"_s)
        .toObject()
        .value(u"name"_s)
        .toString();
}

QString urlOf(const QJsonObject &page, const QString &property)
{
    return page.value(u"properties"_s).toObject().value(property).toObject().value(u"url"_s).toString();
}

// Keeps the order of the records, so comparing two title lists checks their order as well.
QStringList titlesOf(const QList<WorkRecord> &records)
{
    QStringList titles;
    for (const WorkRecord &record : records)
        titles.append(record.title);
    return titles;
}

} // namespace

// The meeting write through the real ntn helper against the Notion emulator, which answers on this
// thread while the helper runs.
class MeetingWritingHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void meetingWithDecisionsAndFollowUps();
    void failedFollowUpNamesWhatWasSaved();

private:
    std::optional<NotionIdentity> signedInIdentity(const NotionService &service);
    // Dereferences the lookup without a check, so `source` must be one the emulator's workspace
    // has.
    qsizetype rowCount(const QString &source) { return m_emulator.workspace().rows(source)->size(); }

    // The brand in force before the test, put back by cleanup() so that the fixture's brand does
    // not leak into other test classes.
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    // Refers into m_notion and must stay declared after it, because members are initialised in
    // declaration order.
    NotionEmulator &m_emulator = m_notion.emulator();
};

// Runs once for the class. A failure here makes Qt Test skip the test functions, so none runs
// without an emulator.
void MeetingWritingHelperTests::initTestCase()
{
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void MeetingWritingHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    // Save before switching; the other way round, cleanup() would restore the fixture's brand.
    m_savedBrand = Brand::current();
    Brand::use(MeetingFixture::brand());
}

void MeetingWritingHelperTests::cleanup()
{
    Brand::use(m_savedBrand);
}

// Asks the service who is signed in and gives nothing if no status arrives or the status has no
// identity. The lookup itself sends requests, so the log is cleared afterwards and later
// assertions see only what the test does next.
std::optional<NotionIdentity> MeetingWritingHelperTests::signedInIdentity(const NotionService &service)
{
    const std::optional<NotionIdentityStatus> status = awaitTask(service.identityStatus());
    if (!status || !status->identity())
        return std::nullopt;
    m_emulator.clearRequests();
    return *status->identity();
}

void MeetingWritingHelperTests::meetingWithDecisionsAndFollowUps()
{
    const NotionService service(std::nullopt);
    const std::optional<NotionIdentity> identity = signedInIdentity(service);
    QVERIFY(identity);

    const auto outcome = awaitTask(service.recordMeeting(fullCapture(), *identity));
    QVERIFY(outcome);
    if (!outcome->hasValue())
        QFAIL(qPrintable(outcome->error().message()));
    const MeetingCaptureResult &result = outcome->value();
    QVERIFY(result.isComplete());
    // One meeting, two decisions and three follow-ups, six records in the order they were written.
    QCOMPARE(titlesOf(result.saved()),
             (QStringList{u"Quarterly delivery review"_s, u"Pilot one page"_s, u"Freeze scope"_s,
                          u"Send the notes"_s, u"Book the follow-up call"_s, u"Draft the invoice"_s}));

    // Reads and checks first, then each page created and read back before the next.
    const QStringList requests = m_emulator.requestLines();
    // Six reads, then a POST and a GET for each of the six saved records, 18 lines in all. The
    // comparison is exact, so an extra, missing or reordered request fails the test.
    QStringList expected{
        u"GET /v1/data_sources/"_s + meetingsSource, u"GET /v1/data_sources/"_s + decisionsSource,
        u"GET /v1/data_sources/"_s + tasksSource,    u"GET /v1/pages/"_s + onboardingProject,
        u"GET /v1/pages/"_s + northstarClient,       u"GET /v1/users/me"_s};
    for (const WorkRecord &saved : result.saved())
        expected << u"POST /v1/pages"_s << u"GET /v1/pages/"_s + saved.id;
    QCOMPARE(requests, expected);

    // What Notion now holds: the meeting, decisions that point at its page, follow-ups related to it.
    const WorkRecord &meeting = *result.meeting;
    const std::optional<QJsonObject> meetingPage = m_emulator.workspace().page(meeting.id);
    QVERIFY(meetingPage);
    QCOMPARE(selectOf(*meetingPage, u"Status"_s), u"Held"_s);
    QCOMPARE(selectOf(*meetingPage, u"Type"_s), u"Delivery review"_s);
    QCOMPARE(urlOf(*meetingPage, u"Recording or Notes"_s), u"https://notes.example/q4"_s);
    QCOMPARE(relationOf(*meetingPage, u"Project Relation"_s), QStringList{onboardingProject});
    QCOMPARE(relationOf(*meetingPage, u"Client Relation"_s), QStringList{northstarClient});
    QVERIFY(meeting.url);
    for (const WorkRecord &decision : result.decisions) {
        // A decision page that is missing becomes an empty object, which fails the comparisons
        // below instead of dereferencing an empty optional.
        const QJsonObject page = m_emulator.workspace().page(decision.id).value_or(QJsonObject());
        QCOMPARE(urlOf(page, u"Source Link"_s), meeting.url->toString());
        QCOMPARE(relationOf(page, u"Client Relation"_s), QStringList{northstarClient});
    }
    QCOMPARE(result.decisions.at(1).owners, QStringList{u"Alex Rivera"_s});

    // A fresh read of the tasks finds the follow-ups linked to the meeting.
    const std::optional<CollectionSnapshot> tasks = awaitTask(service.fetch(PelmCollection::tasks));
    // An incomplete snapshot could lack some follow-ups, so it is rejected before the search.
    QVERIFY(tasks && tasks->complete);
    QList<WorkRecord> linked;
    for (const WorkRecord &task : tasks->records) {
        // meetingIDs is optional, so its presence is tested before its contents.
        if (task.meetingIDs && task.meetingIDs->contains(meeting.id))
            linked.append(task);
    }
    QCOMPARE(titlesOf(linked), titlesOf(result.actions));
    for (const WorkRecord &followUp : linked) {
        QCOMPARE(followUp.status, std::optional(u"Next"_s));
        QCOMPARE(followUp.workType, std::optional(u"Task"_s));
        QCOMPARE(followUp.projectIDs, QStringList{onboardingProject});
    }
    QCOMPARE(linked.at(2).owners, (QStringList{u"Alex Rivera"_s, u"Sam Okafor"_s}));
}

void MeetingWritingHelperTests::failedFollowUpNamesWhatWasSaved()
{
    const NotionService service(std::nullopt);
    const std::optional<NotionIdentity> identity = signedInIdentity(service);
    QVERIFY(identity);
    // Counts are taken before the write, so the checks below measure growth and do not depend on
    // the rows the workspace starts with.
    const qsizetype meetingsBefore = rowCount(meetingsSource);
    const qsizetype decisionsBefore = rowCount(decisionsSource);
    const qsizetype tasksBefore = rowCount(tasksSource);
    // The meeting, two decisions and two follow-ups go through; Notion refuses the third follow-up.
    m_emulator.addFault({.method = u"POST"_s,
                         .pathPattern = u"/v1/pages"_s,
                         .reply = NotionReply::error(400, u"validation_error"_s, u"Relation is invalid."_s),
                         .skip = 5});

    const auto outcome = awaitTask(service.recordMeeting(fullCapture(), *identity));
    QVERIFY(outcome);
    // A failure after the meeting is saved still arrives as a value, with `failure` set; an error
    // here would mean that the saved records were lost from the report.
    if (!outcome->hasValue())
        QFAIL(qPrintable(outcome->error().message()));
    const MeetingCaptureResult &result = outcome->value();
    QCOMPARE(result.failure,
             std::optional(u"Saved 5 of 6 records, then the follow-up \u201CDraft the invoice\u201D "
                           u"could not be confirmed. Check the meeting in Notion before adding "
                           u"anything again."_s));
    QVERIFY(result.meeting);
    QCOMPARE(result.decisions.size(), 2);
    QCOMPARE(titlesOf(result.actions), (QStringList{u"Send the notes"_s, u"Book the follow-up call"_s}));
    // Counts rows in the emulator itself, so the result's claim of five saved records is checked
    // against what was stored.
    QCOMPARE(rowCount(meetingsSource), meetingsBefore + 1);
    QCOMPARE(rowCount(decisionsSource), decisionsBefore + 2);
    QCOMPARE(rowCount(tasksSource), tasksBefore + 2);
    // Nothing is retried and nothing follows the refused create.
    QCOMPARE(m_emulator.requests().constLast().method, u"POST"_s);
}

PELM_TEST_CLASS(MeetingWritingHelperTests)
#include "MeetingWritingHelperTests.moc"

/*
 * Checks what MeetingPrep::prepare picks out of plain record lists: the last meeting held, the
 * open follow-ups and the decisions due for another look. The builders below make records whose id
 * doubles as their title, so an expected result is simply a list of ids. Qt Test runs each slot
 * once per row of the matching _data slot, and the slot passes the row to prepare with the clock
 * fixed at tenthOfMarch() in the berlin() zone. The rows are written around 2026-03-10 as today;
 * changing that moment shifts every boundary they test.
 */
#include "PelmCore/meetings/MeetingPrep.h"

#include "support/PlanningFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace PlanningFixtures;

class MeetingPrepTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastMeeting_data();
    void lastMeeting();
    void followUps_data();
    void followUps();
    void decisions_data();
    void decisions();
    void isEmpty();
};

namespace {

// Starts from the task() builder and overwrites what differs, so a record of any collection shares
// the same base. The one date argument serves as a meeting's date, a follow-up's due date or a
// decision's review date.
WorkRecord record(PelmCollection collection, const char *id, std::optional<QString> status,
                  std::optional<QString> date, QStringList projectIDs = {}, QStringList clientIDs = {})
{
    WorkRecord result =
        task(QString::fromLatin1(id), QString::fromLatin1(id), std::move(status), std::move(date));
    result.collection = collection;
    result.projectIDs = std::move(projectIDs);
    result.clientIDs = std::move(clientIDs);
    return result;
}

// Date comes before status here, the reverse of record(), because most rows give a date and leave
// the status unset.
WorkRecord meeting(const char *id, std::optional<QString> date, std::optional<QString> status = {},
                   QStringList projectIDs = {}, QStringList clientIDs = {})
{
    return record(PelmCollection::meetings, id, std::move(status), std::move(date), std::move(projectIDs),
                  std::move(clientIDs));
}

// meetingIDs is optional so that a task with no meeting property (nullopt) and one with an empty
// list can both be built. There is no client argument: a follow-up here can match a client only
// through a linked meeting.
WorkRecord followUp(const char *id, std::optional<QStringList> meetingIDs, std::optional<QString> status = {},
                    QStringList projectIDs = {}, std::optional<QString> due = {})
{
    WorkRecord result =
        record(PelmCollection::tasks, id, std::move(status), std::move(due), std::move(projectIDs));
    result.meetingIDs = std::move(meetingIDs);
    return result;
}

WorkRecord decision(const char *id, std::optional<QString> status, std::optional<QString> reviewDate,
                    QStringList projectIDs = {}, QStringList clientIDs = {})
{
    return record(PelmCollection::decisions, id, std::move(status), std::move(reviewDate),
                  std::move(projectIDs), std::move(clientIDs));
}

// Wraps a literal so that it can stand where std::nullopt or {} would mean an absent value.
std::optional<QString> text(const char *value)
{
    return QString::fromLatin1(value);
}

} // namespace

void MeetingPrepTest::lastMeeting_data()
{
    QTest::addColumn<QList<WorkRecord>>("meetings");
    QTest::addColumn<QStringList>("projectIDs");
    QTest::addColumn<QString>("last");

    // An empty project list means no filter, not that nothing matches.
    const QStringList everything;
    // The upper bound includes today: of 2, 10 and 11 March, the 10th is the latest that is not in
    // the future.
    QTest::newRow("today counts, tomorrow does not")
        << QList<WorkRecord>{meeting("earlier", text("2026-03-02")), meeting("today", text("2026-03-10")),
                             meeting("tomorrow", text("2026-03-11"))}
        << everything << QStringLiteral("today");
    QTest::newRow("date-time judged by its day")
        << QList<WorkRecord>{meeting("earlier", text("2026-03-09")),
                             meeting("afternoon", text("2026-03-10T15:00:00.000+01:00"))}
        << everything << QStringLiteral("afternoon");
    // On a tie the earlier input wins, so a later meeting must be strictly greater to replace it.
    QTest::newRow("equal dates, first in input")
        << QList<WorkRecord>{meeting("first", text("2026-03-05")), meeting("second", text("2026-03-05"))}
        << everything << QStringLiteral("first");
    // Both fall on 5 March. Compared as text, the longer value sorts after "2026-03-05", which is
    // its prefix, so the timed meeting is the later one.
    QTest::newRow("whole date text decides")
        << QList<WorkRecord>{meeting("morning", text("2026-03-05T09:00:00.000+01:00")),
                             meeting("day", text("2026-03-05"))}
        << everything << QStringLiteral("morning");
    // The status match is case-sensitive: "Archived" on 9 March is passed over, and "archived" on
    // 1 March still counts.
    QTest::newRow("archived never, lower-case archived counts")
        << QList<WorkRecord>{meeting("lower", text("2026-03-01"), text("archived")),
                             meeting("archived", text("2026-03-09"), text("Archived"))}
        << everything << QStringLiteral("lower");
    // No candidate is left, which the empty expected id stands for.
    QTest::newRow("undated never") << QList<WorkRecord>{meeting("undated", std::nullopt),
                                                        meeting("future", text("2026-04-01"))}
                                   << everything << QString();
    // The filter applies before the latest is chosen; otherwise the p2 meeting of 9 March would
    // win.
    QTest::newRow("only chosen projects")
        << QList<WorkRecord>{meeting("ours", text("2026-03-01"), {}, {QStringLiteral("p1")}),
                             meeting("theirs", text("2026-03-09"), {}, {QStringLiteral("p2")})}
        << QStringList{QStringLiteral("p1")} << QStringLiteral("ours");
}

void MeetingPrepTest::lastMeeting()
{
    QFETCH(QList<WorkRecord>, meetings);
    QFETCH(QStringList, projectIDs);
    QFETCH(QString, last);

    // The arguments are projects, clients, tasks, meetings, decisions, now and zone. The bare {}
    // are told apart only by position.
    const MeetingPrep prep = MeetingPrep::prepare(projectIDs, {}, {}, meetings, {}, tenthOfMarch(), berlin());
    QCOMPARE(prep.lastMeeting ? prep.lastMeeting->id : QString(), last);
}

// Rows vary only the filters and the expected order; the records themselves are fixed in
// followUps().
void MeetingPrepTest::followUps_data()
{
    QTest::addColumn<QStringList>("projectIDs");
    QTest::addColumn<QStringList>("clientIDs");
    QTest::addColumn<QStringList>("followUps");

    // "done" drops out by status, and "no-meeting" and "empty-meetings" for want of a meeting
    // link. The dated ones lead, 2 March before 12 March, and the undated two keep their input
    // order.
    QTest::newRow("whole workspace, in priority order")
        << QStringList() << QStringList()
        << QStringList{QStringLiteral("overdue"), QStringLiteral("via-future"), QStringLiteral("ours"),
                       QStringLiteral("via-archived")};
    // "ours" matches by its own project, although its meeting m-other is not in the list. The
    // other two inherit p1 from m-p1-future. "via-archived" is absent because an archived meeting
    // passes on no project.
    QTest::newRow("chosen project") << QStringList{QStringLiteral("p1")} << QStringList()
                                    << QStringList{QStringLiteral("overdue"), QStringLiteral("via-future"),
                                                   QStringLiteral("ours")};
    QTest::newRow("chosen client, duplicated")
        << QStringList() << QStringList{QStringLiteral("c1"), QStringLiteral("c1")}
        << QStringList{QStringLiteral("overdue")};
    QTest::newRow("unknown project") << QStringList{QStringLiteral("p9")} << QStringList() << QStringList();
}

void MeetingPrepTest::followUps()
{
    QFETCH(QStringList, projectIDs);
    QFETCH(QStringList, clientIDs);
    QFETCH(QStringList, followUps);

    const QList<WorkRecord> meetings = {
        meeting("m-p1-future", text("2026-03-20"), {}, {QStringLiteral("p1")}),
        meeting("m-archived", text("2026-03-01"), text("Archived"), {QStringLiteral("p1")}),
        meeting("m-c1", text("2026-03-02"), {}, {}, {QStringLiteral("c1")}),
    };
    // The input order differs from the expected one, so the sorting is tested too. "overdue" links
    // to two known meetings and must still appear once.
    const QList<WorkRecord> tasks = {
        followUp("ours", QStringList{QStringLiteral("m-other")}, {}, {QStringLiteral("p1")}),
        followUp("done", QStringList{QStringLiteral("m-p1-future")}, text("Done")),
        followUp("no-meeting", std::nullopt, {}, {QStringLiteral("p1")}),
        followUp("empty-meetings", QStringList(), {}, {QStringLiteral("p1")}),
        followUp("via-archived", QStringList{QStringLiteral("m-archived")}),
        followUp("via-future", QStringList{QStringLiteral("m-p1-future")}, {}, {}, text("2026-03-12")),
        followUp("overdue", QStringList{QStringLiteral("m-c1"), QStringLiteral("m-p1-future")}, {}, {},
                 text("2026-03-02")),
    };
    const MeetingPrep prep =
        MeetingPrep::prepare(projectIDs, clientIDs, tasks, meetings, {}, tenthOfMarch(), berlin());
    QCOMPARE(ids(prep.openFollowUps), followUps);
}

void MeetingPrepTest::decisions_data()
{
    QTest::addColumn<QList<WorkRecord>>("decisions");
    QTest::addColumn<QStringList>("projectIDs");
    QTest::addColumn<QStringList>("toReview");

    // Seven days from 10 March reach the 17th, so the 18th is out, while past dates stay in.
    // "Needs review" is listed even for June, and a missing status does not exclude a dated
    // decision. Without a date, "Proposed" is kept and sorts last, but "Accepted" is dropped.
    QTest::newRow("review window, undated proposals last")
        << QList<WorkRecord>{decision("proposed-undated", text("Proposed"), std::nullopt),
                             decision("eighth-day", text("Accepted"), text("2026-03-18")),
                             decision("seventh-day", text("Accepted"), text("2026-03-17")),
                             decision("last-month", text("Accepted"), text("2026-02-10")),
                             decision("superseded", text("Superseded"), text("2026-03-11")),
                             decision("no-status", std::nullopt, text("2026-03-12T10:00:00.000+01:00")),
                             decision("needs-review-later", text("Needs review"), text("2026-06-01")),
                             decision("accepted-undated", text("Accepted"), std::nullopt)}
        << QStringList()
        << QStringList{QStringLiteral("last-month"), QStringLiteral("no-status"),
                       QStringLiteral("seventh-day"), QStringLiteral("needs-review-later"),
                       QStringLiteral("proposed-undated")};
    QTest::newRow("equal dates keep input order")
        << QList<WorkRecord>{decision("b", text("Proposed"), text("2026-03-12")),
                             decision("a", text("Proposed"), text("2026-03-12"))}
        << QStringList() << QStringList{QStringLiteral("b"), QStringLiteral("a")};
    // Belongs to no project itself but links to m1, which decisions() places in p1. Under the
    // follow-up rule it would be listed for p1; for decisions only the record's own project
    // counts.
    WorkRecord meetingOnly = decision("meeting-only", text("Proposed"), text("2026-03-12"));
    meetingOnly.meetingIDs = QStringList{QStringLiteral("m1")};
    QTest::newRow("chosen project; meeting links play no part")
        << QList<WorkRecord>{meetingOnly, decision("ours", text("Proposed"), {}, {QStringLiteral("p1")}),
                             decision("theirs", text("Proposed"), {}, {QStringLiteral("p2")})}
        << QStringList{QStringLiteral("p1")} << QStringList{QStringLiteral("ours")};
}

void MeetingPrepTest::decisions()
{
    QFETCH(QList<WorkRecord>, decisions);
    QFETCH(QStringList, projectIDs);
    QFETCH(QStringList, toReview);

    // The p1 project on m1 is what gives the "meeting links play no part" row its meaning.
    const QList<WorkRecord> meetings = {meeting("m1", text("2026-03-01"), {}, {QStringLiteral("p1")})};
    const MeetingPrep prep =
        MeetingPrep::prepare(projectIDs, {}, {}, meetings, decisions, tenthOfMarch(), berlin());
    QCOMPARE(ids(prep.decisionsToReview), toReview);
}

void MeetingPrepTest::isEmpty()
{
    const QDateTime now = tenthOfMarch();
    QVERIFY(MeetingPrep().isEmpty());
    // All three inputs are present, yet each is filtered out: a finished task, a meeting tomorrow
    // and a superseded decision. Emptiness is judged by the results, not the inputs.
    QVERIFY(MeetingPrep::prepare({}, {}, {followUp("done", QStringList{QStringLiteral("m")}, text("Done"))},
                                 {meeting("future", text("2026-03-11"))},
                                 {decision("superseded", text("Superseded"), text("2026-03-11"))}, now,
                                 berlin())
                .isEmpty());
    QVERIFY(!MeetingPrep::prepare({}, {}, {}, {meeting("today", text("2026-03-10"))}, {}, now, berlin())
                 .isEmpty());
    // With no filter, a link to a meeting that was not passed in is enough to make the task a
    // follow-up.
    QVERIFY(!MeetingPrep::prepare({}, {}, {followUp("open", QStringList{QStringLiteral("m")})}, {}, {}, now,
                                  berlin())
                 .isEmpty());
    QVERIFY(!MeetingPrep::prepare({}, {}, {}, {}, {decision("proposed", text("Proposed"), {})}, now, berlin())
                 .isEmpty());
}

PELM_TEST_CLASS(MeetingPrepTest)
#include "MeetingPrepTest.moc"

/*
 * Checks the JSON property objects that MeetingProperties builds from a capture against whole
 * expected objects, mostly taken from the meeting fixture. A builder receives the capture, or one
 * filled draft together with the capture, plus the schema of the target collection. It returns the
 * object or an error, so the tests check hasValue() before reading either. The last test starts
 * from finished objects and adds the link back to a meeting record.
 */
#include "PelmCore/meetings/MeetingProperties.h"

#include "PelmCore/records/WorkRecord.h"
#include "support/MeetingFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::MeetingFixture;
using namespace Qt::StringLiterals;

// The property values of the three kinds of page a meeting capture writes.
class MeetingPropertiesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void meetingWithEveryField();
    void meetingLeavesOutWhatIsBlank();
    void decisionsAndTheirOwners();
    void followUpsAndTheirOwners();
    void firstRefusalInTableOrder();
    void linksToTheWrittenMeeting();
};

void MeetingPropertiesTest::meetingWithEveryField()
{
    const Result<QJsonObject, PelmDataError> properties =
        MeetingProperties::meeting(fullCapture(), meetingsSchema());
    QVERIFY(properties.hasValue());
    // Comparing the whole object makes an extra key fail as surely as a missing or wrong one.
    QCOMPARE(properties.value(), meetingProperties());
}

void MeetingPropertiesTest::meetingLeavesOutWhatIsBlank()
{
    // Two kinds of absence are mixed here: an unset type and whitespace-only text lose their keys,
    // while emptied id lists must still be written as empty people and relation values.
    MeetingCapture capture = fullCapture();
    capture.type = std::nullopt;
    capture.ownerIDs.clear();
    capture.projectIDs.clear();
    capture.clientIDs.clear();
    capture.notesURL = u" \t "_s;
    capture.nextAction = u"\n "_s;

    const Result<QJsonObject, PelmDataError> properties =
        MeetingProperties::meeting(capture, meetingsSchema());
    QVERIFY(properties.hasValue());
    const QJsonObject expected{{u"Meeting"_s, title(u"Quarterly delivery review"_s)},
                               {u"Date"_s, date(u"2026-12-01"_s)},
                               {u"Status"_s, select(u"Held"_s)},
                               {u"Owner"_s, people({})},
                               {u"Project Relation"_s, relation({})},
                               {u"Client Relation"_s, relation({})}};
    QCOMPARE(properties.value(), expected);
}

void MeetingPropertiesTest::decisionsAndTheirOwners()
{
    const MeetingCapture capture = fullCapture();
    const QList<DecisionDraft> decisions = capture.filledDecisions();
    // The count is checked before the loop because the expected list is read by the same index.
    QCOMPARE(decisions.size(), 2);
    for (qsizetype index = 0; index < decisions.size(); ++index) {
        // The capture goes along with the draft because a decision without owners takes those of
        // the meeting.
        const Result<QJsonObject, PelmDataError> properties =
            MeetingProperties::decision(decisions.at(index), capture, decisionsSchema());
        QVERIFY(properties.hasValue());
        QCOMPARE(properties.value(), decisionProperties().at(index));
    }
}

void MeetingPropertiesTest::followUpsAndTheirOwners()
{
    const MeetingCapture capture = fullCapture();
    const QList<ActionItemDraft> actions = capture.filledActions();
    QCOMPARE(actions.size(), 3);
    for (qsizetype index = 0; index < actions.size(); ++index) {
        const Result<QJsonObject, PelmDataError> properties =
            MeetingProperties::followUp(actions.at(index), capture, tasksSchema());
        QVERIFY(properties.hasValue());
        QCOMPARE(properties.value(), followUpProperties().at(index));
    }

    // Unlike a decision, a follow-up never takes the meeting's owners.
    ActionItemDraft unowned = actions.constFirst();
    unowned.ownerIDs.clear();
    const Result<QJsonObject, PelmDataError> properties =
        MeetingProperties::followUp(unowned, capture, tasksSchema());
    QVERIFY(properties.hasValue());
    // Assignee must be present and empty, not merely missing.
    QCOMPARE(properties->value(u"Assignee"_s).toObject(), people({}));
}

void MeetingPropertiesTest::firstRefusalInTableOrder()
{
    // Two faults at once: a title of 2,001 characters, one over the limit, and a replaced type.
    // Only the title is reported, so the builder stops at the first refusal.
    MeetingCapture capture = fullCapture();
    capture.title = QString(2001, QLatin1Char('m'));
    capture.type = u"Board meeting"_s;
    const Result<QJsonObject, PelmDataError> meeting = MeetingProperties::meeting(capture, meetingsSchema());
    QVERIFY(!meeting.hasValue());
    QCOMPARE(meeting.error(), PelmDataError::invalidEdit(u"Meeting name must be 1 to 2,000 characters."_s));

    // Status and area are both replaced, and the Status refusal comes first. The message names the
    // company of the current brand, so the expected text is built from it.
    DecisionDraft decision = fullCapture().filledDecisions().constFirst();
    decision.status = u"Rejected"_s;
    decision.area = u"Legal"_s;
    const Result<QJsonObject, PelmDataError> refused =
        MeetingProperties::decision(decision, fullCapture(), decisionsSchema());
    QVERIFY(!refused.hasValue());
    QCOMPARE(refused.error(), PelmDataError::invalidEdit(u"Rejected is not a current Status option in "_s +
                                                         Brand::current().companyName + u"."_s));
}

void MeetingPropertiesTest::linksToTheWrittenMeeting()
{
    WorkRecord meeting;
    meeting.id = u"6b000005-0000-4000-8000-0000000000aa"_s;
    const QJsonObject decision = decisionProperties().constFirst();
    // Without a URL on the record there is nothing to link, and the object comes back unchanged.
    QCOMPARE(MeetingProperties::withSourceLink(decision, meeting), decision);

    meeting.url = QUrl(u"https://www.notion.so/Quarterly-review-6b00000500004000800000000000aa"_s);
    QJsonObject linked = decision;
    linked.insert(u"Source Link"_s,
                  url(u"https://www.notion.so/Quarterly-review-6b00000500004000800000000000aa"_s));
    QCOMPARE(MeetingProperties::withSourceLink(decision, meeting), linked);

    // The relation is made from the record's id, not its URL. Unlike withSourceLink, withMeeting
    // returns a Result, so its success is checked first.
    const QJsonObject followUp = followUpProperties().constFirst();
    const Result<QJsonObject, PelmDataError> related = MeetingProperties::withMeeting(followUp, meeting);
    QVERIFY(related.hasValue());
    QJsonObject expected = followUp;
    expected.insert(u"Meeting"_s, relation({meeting.id}));
    QCOMPARE(related.value(), expected);
}

PELM_TEST_CLASS(MeetingPropertiesTest)
#include "MeetingPropertiesTest.moc"

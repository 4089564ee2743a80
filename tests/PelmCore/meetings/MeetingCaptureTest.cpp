#include "PelmCore/meetings/MeetingCapture.h"

#include "PelmCore/meetings/MeetingCaptureResult.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

const QString owner = u"aaaaaaaa-0000-4000-8000-00000000000a"_s;

// A capture that may be saved: one decision and one follow-up, every field sound.
MeetingCapture validCapture()
{
    MeetingCapture capture;
    capture.title = u"Weekly review"_s;
    capture.date = u"2026-03-02"_s;
    capture.ownerIDs = {owner};
    capture.notesURL = u"https://notes.example/weekly"_s;
    capture.nextAction = u"Send the summary"_s;
    capture.decisions = {DecisionDraft{.title = u"Ship on Friday"_s,
                                       .rationale = u"Tests are green"_s,
                                       .status = u"Agreed"_s,
                                       .reviewDate = u"2026-03-09"_s}};
    capture.actions = {
        ActionItemDraft{.title = u"Tag the release"_s, .ownerIDs = {owner}, .dueDate = u"2026-03-06"_s}};
    return capture;
}

MeetingCapture changed(const std::function<void(MeetingCapture &)> &change)
{
    MeetingCapture capture = validCapture();
    change(capture);
    return capture;
}

DecisionDraft decision(const QString &title, const QString &rationale = {})
{
    return DecisionDraft{.title = title, .rationale = rationale, .status = u"Agreed"_s};
}

ActionItemDraft action(const QString &title, const QStringList &ownerIDs = {owner})
{
    return ActionItemDraft{.title = title, .ownerIDs = ownerIDs};
}

WorkRecord record(const QString &id, PelmCollection collection)
{
    WorkRecord result;
    result.id = id;
    result.collection = collection;
    result.title = id;
    return result;
}

QStringList recordIDs(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &each : records)
        result << each.id;
    return result;
}

} // namespace

class MeetingCaptureTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void problems_data()
    {
        QTest::addColumn<MeetingCapture>("capture");
        QTest::addColumn<QStringList>("expected");

        const QString limit = u"x"_s.repeated(2000);
        const QString emoji = u"👩🏽‍💻"_s;

        QTest::newRow("valid") << validCapture() << QStringList{};

        // The meeting itself.
        QTest::newRow("title of spaces and line breaks")
            << changed([](MeetingCapture &c) { c.title = u" \n\t\u2028"_s; })
            << QStringList{u"Give the meeting a name."_s};
        QTest::newRow("title of 2,000 characters with padding")
            << changed([&](MeetingCapture &c) { c.title = u"  "_s + limit + u"\n"_s; }) << QStringList{};
        QTest::newRow("title of 2,001 combined emoji")
            << changed([&](MeetingCapture &c) { c.title = emoji.repeated(2001); })
            << QStringList{u"Shorten the meeting name."_s};
        QTest::newRow("title of 2,000 combined emoji")
            << changed([&](MeetingCapture &c) { c.title = emoji.repeated(2000); }) << QStringList{};
        for (const QString &date : {u"2026-3-2"_s, u"2026-03-02T10:00"_s, QString(), u"2026-02-30"_s,
                                    u" 2026-03-02"_s, u"02/03/2026"_s}) {
            QTest::addRow("date \"%s\"", qPrintable(date))
                << changed([&](MeetingCapture &c) { c.date = date; })
                << QStringList{u"Choose the meeting date."_s};
        }

        // The notes link.
        const QString linkMessage = u"The notes or recording link must start with https://."_s;
        const struct {
            const char *name;
            QString link;
            bool accepted;
        } links[] = {
            {"no link", QString(), true},
            {"only white space", u" \n "_s, true},
            {"https with surrounding spaces", u"  https://notes.example/a  "_s, true},
            {"scheme in capitals", u"HTTPS://notes.example/a"_s, true},
            {"http", u"http://notes.example/a"_s, false},
            {"ftp", u"ftp://notes.example/a"_s, false},
            {"plain words", u"notes from the call"_s, false},
            {"no scheme", u"notes.example/a"_s, false},
            {"space inside", u"https://notes.example/a b"_s, false},
            {"https without anything", u"https://"_s, false},
            {"https without host", u"https:///recording"_s, false},
            {"https without slashes", u"https:notes.example"_s, false},
        };
        for (const auto &[name, link, accepted] : links) {
            QTest::addRow("notes link: %s", name)
                << changed([link = link](MeetingCapture &c) { c.notesURL = link; })
                << (accepted ? QStringList{} : QStringList{linkMessage});
        }

        QTest::newRow("next action of 2,000 characters with padding")
            << changed([&](MeetingCapture &c) { c.nextAction = u"\n"_s + limit + u" "_s; }) << QStringList{};
        QTest::newRow("next action of 2,001 characters")
            << changed([&](MeetingCapture &c) { c.nextAction = limit + u"x"_s; })
            << QStringList{u"Shorten the meeting's next action to 2,000 characters."_s};

        // Decisions, numbered among the filled rows only.
        QTest::newRow("blank row, rationale only, filled row")
            << changed([](MeetingCapture &c) {
                   DecisionDraft third = decision(u"Hire"_s);
                   third.reviewDate = u"next week"_s;
                   c.decisions = {decision(u" "_s, u"\n"_s), decision(QString(), u"Budget is tight"_s),
                                  third};
               })
            << QStringList{u"Decision 1 needs a short statement of what was decided."_s,
                           u"Decision 2 has an invalid review date."_s};
        QTest::newRow("blank decision with owners and a bad review date") << changed([](MeetingCapture &c) {
            DecisionDraft blank = decision(QString());
            blank.ownerIDs = {owner};
            blank.reviewDate = u"soon"_s;
            c.decisions = {blank};
        }) << QStringList{};
        QTest::newRow("rationale of 2,001 characters")
            << changed([&](MeetingCapture &c) { c.decisions = {decision(u"Pick"_s, limit + u"x"_s)}; })
            << QStringList{u"Shorten the reason for decision 1."_s};

        // Follow-ups.
        QTest::newRow("follow-up with owners but no title is ignored")
            << changed([](MeetingCapture &c) { c.actions = {action(u" \n"_s)}; }) << QStringList{};
        QTest::newRow("follow-up without an owner")
            << changed([](MeetingCapture &c) { c.actions = {action(u"Call"_s, {})}; })
            << QStringList{u"Follow-up 1 needs an owner."_s};
        QTest::newRow("follow-up with an empty due date") << changed([](MeetingCapture &c) {
            ActionItemDraft item = action(u"Call"_s);
            item.dueDate = QString();
            c.actions = {action(QString()), item};
        }) << QStringList{u"Follow-up 1 has an invalid due date."_s};
        QTest::newRow("follow-up without owner and with a bad date: owner first")
            << changed([](MeetingCapture &c) {
                   ActionItemDraft item = action(u"Call"_s, {});
                   item.dueDate = u"2026-02-30"_s;
                   c.actions = {item};
               })
            << QStringList{u"Follow-up 1 needs an owner."_s, u"Follow-up 1 has an invalid due date."_s};

        // Every check runs; the messages keep their order.
        QTest::newRow("every problem at once")
            << changed([&](MeetingCapture &c) {
                   c.title = QString();
                   c.date = u"2026-13-01"_s;
                   c.notesURL = u"http://notes.example"_s;
                   c.nextAction = limit + u"x"_s;
                   DecisionDraft first = decision(QString(), limit + u"x"_s);
                   first.reviewDate = QString();
                   c.decisions = {first, decision(QString(), u"Why"_s)};
                   ActionItemDraft item = action(u"Do"_s, {});
                   item.dueDate = u"tomorrow"_s;
                   c.actions = {item, action(u"Also"_s, {})};
               })
            << QStringList{u"Give the meeting a name."_s,
                           u"Choose the meeting date."_s,
                           linkMessage,
                           u"Shorten the meeting's next action to 2,000 characters."_s,
                           u"Decision 1 needs a short statement of what was decided."_s,
                           u"Shorten the reason for decision 1."_s,
                           u"Decision 1 has an invalid review date."_s,
                           u"Decision 2 needs a short statement of what was decided."_s,
                           u"Follow-up 1 needs an owner."_s,
                           u"Follow-up 1 has an invalid due date."_s,
                           u"Follow-up 2 needs an owner."_s};
    }

    void problems()
    {
        QFETCH(MeetingCapture, capture);
        QFETCH(QStringList, expected);
        QCOMPARE(capture.problems(), expected);
    }

    void filledRowsAndRecordCount()
    {
        MeetingCapture capture = validCapture();
        capture.decisions.clear();
        capture.actions = {action(u"  "_s)};
        QVERIFY(capture.filledDecisions().isEmpty());
        QVERIFY(capture.filledActions().isEmpty());
        QCOMPARE(capture.recordCount(), 1);

        const DecisionDraft first = decision(u"A"_s);
        const DecisionDraft second = decision(QString(), u"only a reason"_s);
        const ActionItemDraft one = action(u"one"_s, {});
        const ActionItemDraft two = action(u"two"_s);
        const ActionItemDraft three = action(u"three"_s);
        capture.decisions = {first, decision(u"\t"_s), second};
        capture.actions = {one, action(QString()), two, three};
        QCOMPARE(capture.filledDecisions(), (QList<DecisionDraft>{first, second}));
        QCOMPARE(capture.filledActions(), (QList<ActionItemDraft>{one, two, three}));
        QCOMPARE(capture.recordCount(), 6);
    }

    void rowsHaveTheirOwnIdentity()
    {
        const DecisionDraft first = decision(u"Same"_s);
        const DecisionDraft second = decision(u"Same"_s);
        QVERIFY(!first.id.isNull());
        QVERIFY(first.id != second.id);
        QVERIFY(first != second);
        const DecisionDraft copy = first;
        QCOMPARE(copy, first);
        QVERIFY(action(u"x"_s).id != action(u"x"_s).id);
    }

    void result()
    {
        MeetingCaptureResult complete{
            record(u"meeting"_s, PelmCollection::meetings),
            {record(u"d1"_s, PelmCollection::decisions)},
            {record(u"a1"_s, PelmCollection::tasks), record(u"a2"_s, PelmCollection::tasks)},
            {}};
        QVERIFY(complete.isComplete());
        QCOMPARE(recordIDs(complete.saved()), (QStringList{u"meeting"_s, u"d1"_s, u"a1"_s, u"a2"_s}));

        MeetingCaptureResult partial = complete;
        partial.failure = u"Saved 4 of 5 records"_s;
        QVERIFY(!partial.isComplete());

        MeetingCaptureResult withoutMeeting = complete;
        withoutMeeting.meeting.reset();
        QVERIFY(!withoutMeeting.isComplete());
        QCOMPARE(recordIDs(withoutMeeting.saved()), (QStringList{u"d1"_s, u"a1"_s, u"a2"_s}));

        QVERIFY(!MeetingCaptureResult{}.isComplete());
        QVERIFY(MeetingCaptureResult{}.saved().isEmpty());
    }
};

PELM_TEST_CLASS(MeetingCaptureTest)

#include "MeetingCaptureTest.moc"

/*
 * Checks the rules for support requests: which tasks count as one, which of them belong to a
 * project or client page, and when missing details stop a request from being completed. The tests
 * call the WorkSupport functions directly on records built in memory, so there is no store or
 * window involved. Table tests are split in two: a function ending in _data fills rows, and Qt
 * Test runs the function of the same name once per row. Linked records are reduced to their ids
 * before comparing, so those rows check order as well as membership.
 */
#include "PelmCore/support/WorkSupport.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Builds a record with only the fields these rules are tested on; the id doubles as the title.
// Leaving out workType gives an empty optional, which is a task without a type rather than one
// whose type is an empty string.
WorkRecord record(const QString &id, PelmCollection collection, std::optional<QString> workType = {},
                  QStringList projectIDs = {}, QStringList clientIDs = {})
{
    WorkRecord result;
    result.id = id;
    result.collection = collection;
    result.title = id;
    result.workType = std::move(workType);
    result.projectIDs = std::move(projectIDs);
    result.clientIDs = std::move(clientIDs);
    return result;
}

WorkRecord supportTask(const QString &id, QStringList projectIDs, QStringList clientIDs = {})
{
    return record(id, PelmCollection::tasks, u"Support"_s, std::move(projectIDs), std::move(clientIDs));
}

// The ids contain letters and hyphens on purpose of the rows below: upper-casing one or removing
// its hyphens must give a different text, which an id of digits alone would not do for letter
// case.
const QString clientA = u"aaaaaaaa-0000-4000-8000-00000000000a"_s;
const QString clientB = u"bbbbbbbb-0000-4000-8000-00000000000b"_s;
const QString projectA1 = u"a1a1a1a1-0000-4000-8000-0000000000a1"_s;
const QString projectA2 = u"a2a2a2a2-0000-4000-8000-0000000000a2"_s;
const QString projectB = u"b0b0b0b0-0000-4000-8000-0000000000b0"_s;

// Keeps the order and any repeats of the input, so a comparison with a list of ids also fails on a
// wrong order or a duplicate.
QStringList ids(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &each : records)
        result << each.id;
    return result;
}

} // namespace

class WorkSupportTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isSupport_data()
    {
        QTest::addColumn<WorkRecord>("record");
        QTest::addColumn<bool>("expected");

        QTest::newRow("task of type Support") << record(u"t"_s, PelmCollection::tasks, u"Support"_s) << true;
        QTest::newRow("lower-case type") << record(u"t"_s, PelmCollection::tasks, u"support"_s) << false;
        // The type is matched as exact text: neither the trailing space here nor the lower-case
        // letter above is forgiven. The completion status further down is treated more loosely.
        QTest::newRow("padded type") << record(u"t"_s, PelmCollection::tasks, u"Support "_s) << false;
        QTest::newRow("task without type") << record(u"t"_s, PelmCollection::tasks) << false;
        QTest::newRow("project of type Support")
            << record(u"p"_s, PelmCollection::projects, u"Support"_s) << false;
    }

    void isSupport()
    {
        // From here on the local variable hides the helper function of the same name, so the
        // helper cannot be called in this body.
        QFETCH(WorkRecord, record);
        QFETCH(bool, expected);
        QCOMPARE(WorkSupport::isSupport(record), expected);
    }

    void linkedRequests_data()
    {
        QTest::addColumn<WorkRecord>("target");
        QTest::addColumn<QStringList>("expected");

        // Two tasks of type Support name projectA1 exactly. "plain-work" names it too but has type
        // Build, and "hyphenless" and "upper-case" only resemble the id.
        QTest::newRow("project: its own requests only")
            << record(projectA1, PelmCollection::projects)
            << QStringList{u"via-project"_s, u"direct-and-project"_s};
        // The first "via-project" links only projectA1, so for projectA2 the second one is the
        // first match and stays. Repeats must therefore be dropped after the link is checked;
        // dropping them beforehand would lose this entry.
        QTest::newRow("project: a repeated id counts where it is first linked")
            << record(projectA2, PelmCollection::projects)
            << QStringList{u"via-project"_s, u"via-second-project"_s};
        // clientA owns projectA1 and projectA2. "direct-and-project" matches both ways yet appears
        // once, and the second "via-project" is dropped because the first already matched through
        // projectA1. The result follows the order of the tasks, not direct links first.
        QTest::newRow("client: direct and through its projects, each once")
            << record(clientA, PelmCollection::clients)
            << QStringList{u"via-project"_s, u"direct-and-project"_s, u"direct-only"_s,
                           u"via-second-project"_s};
        QTest::newRow("other client")
            << record(clientB, PelmCollection::clients) << QStringList{u"other-client"_s};
        // The id equals that of a project with requests, so an empty result shows that the
        // target's collection decides, not its id alone.
        QTest::newRow("meeting") << record(projectA1, PelmCollection::meetings) << QStringList{};
        QTest::newRow("person") << record(clientA, PelmCollection::people) << QStringList{};
        QTest::newRow("task") << supportTask(projectA1, {projectA1}) << QStringList{};
    }

    void linkedRequests()
    {
        QFETCH(WorkRecord, target);
        QFETCH(QStringList, expected);

        const QList<WorkRecord> projects = {
            record(projectA1, PelmCollection::projects, {}, {}, {clientA}),
            record(projectA2, PelmCollection::projects, {}, {}, {clientA}),
            record(projectB, PelmCollection::projects, {}, {}, {clientB}),
            // Not a project, so its client link must not pull tasks in.
            record(u"stray-task"_s, PelmCollection::tasks, {}, {}, {clientA}),
        };
        // "through-stray" names a record that carries clientA but sits in the tasks collection, so
        // it must stay out of clientA's result.
        const QList<WorkRecord> tasks = {
            supportTask(u"via-project"_s, {projectA1}),
            record(u"plain-work"_s, PelmCollection::tasks, u"Build"_s, {projectA1}, {clientA}),
            supportTask(u"direct-and-project"_s, {projectA1}, {clientA}),
            supportTask(u"direct-only"_s, {}, {clientA}),
            supportTask(u"via-project"_s, {projectA2}),
            supportTask(u"via-second-project"_s, {projectA2}),
            supportTask(u"through-stray"_s, {u"stray-task"_s}),
            supportTask(u"other-client"_s, {projectB}),
            // Same pages, but ids differ in hyphens or letter case: ids compare as exact text.
            supportTask(u"hyphenless"_s, {QString(projectA1).remove(u'-')}),
            supportTask(u"upper-case"_s, {projectA1.toUpper()}, {clientA.toUpper()}),
        };

        QCOMPARE(ids(WorkSupport::linkedRequests(target, tasks, projects)), expected);
    }

    // The two tasks share an id and both match, so only their client ids tell which copy survived.
    // A project target is matched by the tasks' own links, hence the empty project list.
    void keepsFirstOfRepeatedIDs()
    {
        const QList<WorkRecord> tasks = {supportTask(u"same"_s, {projectA1}, {u"first"_s}),
                                         supportTask(u"same"_s, {projectA1}, {u"second"_s})};
        const QList<WorkRecord> linked =
            WorkSupport::linkedRequests(record(projectA1, PelmCollection::projects), tasks, {});
        // Must come before first(), which may not be called on an empty list; a failed comparison
        // leaves the test here.
        QCOMPARE(linked.size(), 1);
        QCOMPARE(linked.first().clientIDs, QStringList{u"first"_s});
    }

    void completionError_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("verification");
        QTest::addColumn<QString>("remedy");
        QTest::addColumn<std::optional<QString>>("expected");

        const std::optional<QString> verify =
            u"Record how the result was verified before completing this support request."_s;
        const std::optional<QString> remedy =
            u"Record the remedy in plain language before completing this support request."_s;
        const std::optional<QString> none;

        // The status is compared without its outer whitespace and in any letter case: " Done ",
        // "closed" and "RESOLVED" all count as completions. A field holding only whitespace counts
        // as missing.
        QTest::newRow("padded Done, blank verification") << u" Done "_s << u"   "_s << u"Reset"_s << verify;
        // With both fields missing only one message is returned, and verification is asked for
        // before the remedy.
        QTest::newRow("both blank: verification first") << u"closed"_s << u""_s << u"\n"_s << verify;
        QTest::newRow("blank remedy") << u"RESOLVED"_s << u"Tested"_s << u" \t\n"_s << remedy;
        QTest::newRow("complete with both") << u"Complete"_s << u"Tested"_s << u"Reset"_s << none;
        // U+00A0 and U+2003 are Unicode spaces, so a blank test limited to ASCII would wrongly
        // accept this verification.
        QTest::newRow("completed, non-breaking blank verification")
            << u"\ncompleted\t"_s << u"\u00a0\u2003"_s << u"Reset"_s << verify;
        QTest::newRow("in progress, both blank") << u"In progress"_s << u""_s << u""_s << none;
        QTest::newRow("blocked") << u"Blocked"_s << u""_s << u""_s << none;
        QTest::newRow("waiting") << u"Waiting"_s << u""_s << u""_s << none;
        QTest::newRow("archived is not a completion") << u"Archived"_s << u""_s << u""_s << none;
        // The whole trimmed status has to match; searching for "done" inside it would block this
        // one.
        QTest::newRow("done inside other words") << u"Not done"_s << u""_s << u""_s << none;
    }

    void completionError()
    {
        QFETCH(QString, status);
        QFETCH(QString, verification);
        QFETCH(QString, remedy);
        QFETCH(std::optional<QString>, expected);

        SupportDetails details;
        details.verification = verification;
        details.remedy = remedy;
        QCOMPARE(WorkSupport::completionError(details, status), expected);
    }
};

PELM_TEST_CLASS(WorkSupportTest)
#include "WorkSupportTest.moc"

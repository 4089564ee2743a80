/*
 * Checks which records count as a person's own or as relevant to them, and the reason given for
 * each. A PersonalWorkspace is built from an identity and a list of records, then asked for the
 * reason of one record or for the records of a scope. The tests share the made-up workspace of
 * world() and pick records from it by title, except recordKeys(), which uses a short list of its
 * own to show how ids are compared. The same id appears in several spellings, so comparing ids as
 * plain text would fail here.
 */
#include "PelmCore/planning/PersonalWorkspace.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The signed-in person, in the three spellings Notion and the preview data use.
const QString meHyphenatedUpper = u"2F8A1C3E-5B6D-4E7F-8A9B-0C1D2E3F4A5B"_s;
// The same 32 digits as above, without hyphens and in lower case. Records name their owner in
// either form, and both must count as this person.
const QString meBare = u"2f8a1c3e5b6d4e7f8a9b0c1d2e3f4a5b"_s;
const QString someoneElse = u"9a9a9a9a-0000-4000-8000-000000000001"_s;
const QString integration = u"7b7b7b7b-0000-4000-8000-000000000002"_s;

// A distinct page id per number, written bare in lower case.
QString page(int n)
{
    // Pads n with zeros to 32 digits and turns the first into an a, which is a hex digit too.
    // page(1) is an a, thirty zeros and a 1; n stays decimal, so page(11) ends in 11.
    return u"%1"_s.arg(n, 32, 10, QLatin1Char('0')).replace(0, 1, u"a"_s);
}

// The same page id written with hyphens in upper case, as relations sometimes carry it.
QString hyphenated(const QString &bare)
{
    // Cuts the id into groups of 8, 4, 4, 4 and 12 characters. The argument has to be bare, since
    // hyphens in it would shift the cuts. The outer brackets make toUpper() work on the joined id.
    return (bare.first(8) % u'-' % bare.sliced(8, 4) % u'-' % bare.sliced(12, 4) % u'-' % bare.sliced(16, 4) %
            u'-' % bare.sliced(20))
        .toUpper();
}

// Leaves the owner names alone, so ownership in these tests rests on ownerIDs. Ids are stored just
// as they are passed, in whatever spelling.
WorkRecord record(PelmCollection collection, const QString &id, const QString &title,
                  QStringList ownerIDs = {}, QStringList projectIDs = {}, QStringList clientIDs = {})
{
    WorkRecord record;
    record.collection = collection;
    record.id = id;
    record.title = title;
    record.ownerIDs = std::move(ownerIDs);
    record.projectIDs = std::move(projectIDs);
    record.clientIDs = std::move(clientIDs);
    return record;
}

WorkRecord withSummary(WorkRecord record, const QString &summary)
{
    record.summary = summary;
    return record;
}

NotionIdentity me()
{
    // Uses the hyphenated form, while several records carry the bare one. The result is
    // dereferenced without a check, so the constant must be an id that fromID() accepts.
    return *NotionIdentity::fromID(meHyphenatedUpper, u"Meris"_s);
}

// One small workspace that exercises every rule of ownership and linking.
QList<WorkRecord> world()
{
    using C = PelmCollection;
    // My task is the hub. Its relations make page(1), page(5), page(6) and page(99) projects the
    // person works on and page(13) a client they work with, and Atlas, page(1), brings in its
    // client page(11). Other records show where this spreading stops. The order matters: scopes
    // are expected in input order, and the first of the two page(5) records gives that project its
    // name.
    return {
        record(C::projects, page(1), u"Atlas"_s, {}, {}, {page(11)}),
        record(C::projects, page(2), u"Beacon"_s, {meBare}),
        record(C::projects, page(3), u"Reached through a client"_s, {}, {}, {page(13)}),
        record(C::projects, page(4), u"Relates to Atlas"_s, {}, {page(1)}),
        record(C::projects, page(5), u"First copy"_s),
        record(C::projects, page(5), u"Second copy"_s),
        record(C::projects, page(6), QString()),
        record(C::clients, page(11), u"Northwind"_s),
        record(C::clients, page(12), u"Orbit"_s, {meHyphenatedUpper}),
        record(C::clients, page(13), u"Linked client"_s),
        record(C::clients, page(14), u"Client on Atlas"_s, {}, {hyphenated(page(1))}),
        record(C::tasks, page(21), u"My task"_s, {someoneElse, meHyphenatedUpper},
               {hyphenated(page(1)), page(5), page(6), page(99)}, {page(13)}),
        record(C::tasks, page(22), u"Blank-padded owner"_s, {u" "_s + meBare}),
        record(C::tasks, page(23), u"Owner by name only"_s, {u"Meris"_s}),
        record(C::tasks, page(24), u"Owned and linked"_s, {meBare}, {page(1)}),
        record(C::meetings, page(31), u"Atlas sync"_s, {}, {page(1)}),
        record(C::meetings, page(32), u"Missing project"_s, {}, {page(98), page(99)}),
        record(C::decisions, page(33), u"Client decision"_s, {}, {}, {page(11)}),
        record(C::decisions, page(34), u"Through a linked client"_s, {}, {page(3)}),
        record(C::meetings, page(35), u"Duplicate project"_s, {}, {page(5)}),
        record(C::meetings, page(36), u"Untitled project"_s, {}, {page(6)}),
        record(C::documents, page(37), u"Unrelated"_s, {}, {page(2).toUpper() + u'x'}),
        withSummary(record(C::tasks, page(41), u"Support request"_s, {meBare}), u"Pelm Support v1\n{}"_s),
        withSummary(record(C::tasks, page(42), u"Evidence"_s, {meBare}), u"Pelm evidence v1\n{}"_s),
        withSummary(record(C::tasks, page(43), u"Contribution"_s, {meBare}), u"Pelm contribution v1\n{}"_s),
        withSummary(record(C::tasks, page(44), u"Coverage"_s, {meBare}), u"Pelm evidence coverage v1\n{}"_s),
    };
}

// Returns a reference into the list, which therefore has to outlive it; a temporary list would
// leave it dangling. An unknown title ends the run through qFatal(), so a misspelt row cannot pass
// as a record without a reason.
const WorkRecord &titled(const QList<WorkRecord> &records, const QString &title)
{
    for (const WorkRecord &record : records) {
        if (record.title == title)
            return record;
    }
    qFatal("no record titled %s", qPrintable(title));
}

QStringList titles(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &record : records)
        result.append(record.title);
    return result;
}

} // namespace

// Each test builds its own workspace, so none depends on another having run before it.
class PersonalWorkspaceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reasons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("reason");

        const auto none = std::optional<QString>();
        // One of several owners is enough: My task names someone else first. A task is assigned to
        // its owner, while the two rows after this one show that projects and clients are owned.
        QTest::newRow("owned task") << u"My task"_s << std::optional(u"Assigned to you"_s);
        QTest::newRow("owned project, bare owner id") << u"Beacon"_s << std::optional(u"Owned by you"_s);
        QTest::newRow("owned client") << u"Orbit"_s << std::optional(u"Owned by you"_s);
        // Owner ids are not trimmed, so a single blank before an otherwise matching id is enough
        // to lose ownership.
        QTest::newRow("owner id with a leading blank") << u"Blank-padded owner"_s << none;
        QTest::newRow("owner name without id") << u"Owner by name only"_s << none;
        // This task is also linked to Atlas and could get the project reason, but ownership is
        // looked at first.
        QTest::newRow("ownership before links")
            << u"Owned and linked"_s << std::optional(u"Assigned to you"_s);
        QTest::newRow("project linked from an owned task")
            << u"Atlas"_s << std::optional(u"Project you work on: Atlas"_s);
        QTest::newRow("meeting of a worked project")
            << u"Atlas sync"_s << std::optional(u"Project you work on: Atlas"_s);
        // No record carries page(99), yet the relation of My task makes it a project worked on.
        // With no title to show, the reason says Linked project. page(98) comes first in the
        // meeting's list but is linked from no owned record, so it is passed over.
        QTest::newRow("project not loaded")
            << u"Missing project"_s << std::optional(u"Project you work on: Linked project"_s);
        QTest::newRow("first of two projects with one id")
            << u"Duplicate project"_s << std::optional(u"Project you work on: First copy"_s);
        QTest::newRow("linked project with an empty title")
            << u"Untitled project"_s << std::optional(u"Project you work on: "_s);
        // For the project reason a project counts by its own id, here page(4). Its relation to
        // Atlas does not help, although the same relation gives a meeting that reason.
        QTest::newRow("project matched only by its own id") << u"Relates to Atlas"_s << none;
        // Takes two steps: My task links to Atlas, and Atlas lists page(11) as its client. No
        // owned record names Northwind directly.
        QTest::newRow("client of a linked project")
            << u"Northwind"_s << std::optional(u"Client you work with: Northwind"_s);
        QTest::newRow("decision on a client of a linked project")
            << u"Client decision"_s << std::optional(u"Client you work with: Northwind"_s);
        // A client, unlike a project, does get the project reason through its relations. The
        // relation is hyphenated and in upper case while the id of Atlas is bare, so both have to
        // be brought to one form.
        QTest::newRow("client gets a project reason through its relations")
            << u"Client on Atlas"_s << std::optional(u"Project you work on: Atlas"_s);
        QTest::newRow("client linked from an owned task")
            << u"Linked client"_s << std::optional(u"Client you work with: Linked client"_s);
        // page(3) gets its reason from client page(13), but that does not make it a project worked
        // on. The decision in the next row is linked to page(3) and so gets none; otherwise
        // reasons would spread from record to record.
        QTest::newRow("project reached only through a client is not worked on")
            << u"Reached through a client"_s << std::optional(u"Client you work with: Linked client"_s);
        QTest::newRow("record on a project of a linked client") << u"Through a linked client"_s << none;
        // The relation is the id of Beacon in upper case with an x added. At 33 characters it is
        // no page id, and its matching start does not count.
        QTest::newRow("malformed relation id") << u"Unrelated"_s << none;
        // A support header does not set a record apart. The three headers in the rows below do:
        // those records have the same owner and still get no reason.
        QTest::newRow("support request is ordinary")
            << u"Support request"_s << std::optional(u"Assigned to you"_s);
        QTest::newRow("owned evidence record") << u"Evidence"_s << none;
        QTest::newRow("owned contribution record") << u"Contribution"_s << none;
        QTest::newRow("owned coverage record") << u"Coverage"_s << none;
    }

    void reasons()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, reason);

        const QList<WorkRecord> records = world();
        const PersonalWorkspace workspace(me(), records);
        QCOMPARE(workspace.reason(titled(records, title)), reason);
    }

    void scopes()
    {
        const QList<WorkRecord> records = world();
        const PersonalWorkspace workspace(me(), records);

        QCOMPARE(titles(workspace.records(WorkspaceScope::mine)),
                 (QStringList{u"Beacon"_s, u"Orbit"_s, u"My task"_s, u"Owned and linked"_s,
                              u"Support request"_s}));
        // These are the records with a reason, so the owned ones appear again, all in input order.
        // Both page(5) projects are listed although only the first lends its name to reasons.
        QCOMPARE(titles(workspace.records(WorkspaceScope::relevant)),
                 (QStringList{u"Atlas"_s, u"Beacon"_s, u"Reached through a client"_s, u"First copy"_s,
                              u"Second copy"_s, QString(), u"Northwind"_s, u"Orbit"_s, u"Linked client"_s,
                              u"Client on Atlas"_s, u"My task"_s, u"Owned and linked"_s, u"Atlas sync"_s,
                              u"Missing project"_s, u"Client decision"_s, u"Duplicate project"_s,
                              u"Untitled project"_s, u"Support request"_s}));
        // The team scope also keeps records without a reason, such as Unrelated, and leaves out
        // just the three kinds that can have none.
        QStringList visible = titles(records);
        visible.removeAll(u"Evidence"_s);
        visible.removeAll(u"Contribution"_s);
        visible.removeAll(u"Coverage"_s);
        QCOMPARE(titles(workspace.records(WorkspaceScope::team)), visible);
        QCOMPARE(workspace.identity(), std::optional(me()));
    }

    void withoutOwnershipEverythingPersonalIsEmpty_data()
    {
        QTest::addColumn<std::optional<NotionIdentity>>("identity");
        QTest::addColumn<bool>("teamListed");

        // Without an identity even the team scope is empty, whereas an integration sees the team's
        // records and owns none of them.
        QTest::newRow("no identity") << std::optional<NotionIdentity>() << false;
        QTest::newRow("workspace integration owns nothing")
            << NotionIdentity::fromWorkspaceBotID(integration, u"Integration"_s, integration) << true;
    }

    void withoutOwnershipEverythingPersonalIsEmpty()
    {
        QFETCH(std::optional<NotionIdentity>, identity);
        QFETCH(bool, teamListed);

        const QList<WorkRecord> records = world();
        const PersonalWorkspace workspace(identity, records);
        QVERIFY(workspace.records(WorkspaceScope::mine).isEmpty());
        QVERIFY(workspace.records(WorkspaceScope::relevant).isEmpty());
        // The 3 stands for the evidence, contribution and coverage records: of the 26 records in
        // world(), 23 remain. Adding another of these to world() means changing the number.
        QCOMPARE(workspace.records(WorkspaceScope::team).size(), teamListed ? records.size() - 3 : 0);
        for (const WorkRecord &record : records)
            QVERIFY(!workspace.reason(record));
    }

    void recordKeys()
    {
        using C = PelmCollection;
        // Of the three records built around demo-1 only this one has an owner, so a reason for
        // plain can come only from sharing its key.
        const WorkRecord padded = record(C::tasks, u" Demo-1 "_s, u"Padded"_s, {meBare});
        const WorkRecord plain = record(C::tasks, u"demo-1"_s, u"Plain"_s);
        const WorkRecord sameIDOtherCollection = record(C::meetings, u"demo-1"_s, u"Meeting"_s);
        const WorkRecord owned = record(C::tasks, page(1), u"Owned"_s, {meBare});
        // reason() looks up by key what was worked out for this list and ignores the owner ids of
        // the record it is handed. plain has no owner and still gets a reason, while the record
        // titled Elsewhere has the right owner and gets none.
        const PersonalWorkspace workspace(me(), {padded, owned, owned});

        // Non-UUID ids key by their trimmed, lower-cased text; the collection is part of the key.
        QCOMPARE(workspace.reason(plain), std::optional(u"Assigned to you"_s));
        QVERIFY(!workspace.reason(sameIDOtherCollection));
        // A record given twice is listed twice.
        QCOMPARE(titles(workspace.records(WorkspaceScope::mine)),
                 (QStringList{u"Padded"_s, u"Owned"_s, u"Owned"_s}));
        // An owned record that was not among the input has no reason.
        QVERIFY(!workspace.reason(record(C::tasks, page(2), u"Elsewhere"_s, {meBare})));
        // The same page id in another form reaches the same record.
        QCOMPARE(workspace.reason(record(C::tasks, hyphenated(page(1)), u"Owned"_s)),
                 std::optional(u"Assigned to you"_s));
        // A page id with white space around it is no Notion id, so it never reaches one, however
        // it is written.
        QVERIFY(!workspace.reason(record(C::tasks, u" "_s + page(1) + u" "_s, u"Spaced"_s)));
        QVERIFY(!workspace.reason(record(C::tasks, u" "_s + hyphenated(page(1)), u"Spaced"_s)));
    }
};

PELM_TEST_CLASS(PersonalWorkspaceTest)
#include "PersonalWorkspaceTest.moc"

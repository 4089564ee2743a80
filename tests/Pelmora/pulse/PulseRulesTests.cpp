/*
 * Checks the pulse page's counts, owner list, attention list and finance link against expectations
 * worked out by hand. Small helpers build work records and vary one trait at a time. The records
 * go first to single rules, then through a model into whole figures, and the last test drives the
 * list model that shows the owners. Times are measured from one pinned clock, so results do not
 * depend on the day of the run. The brand is global state and is reset before each test.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pulse/OwnerCommitmentModel.h"
#include "Pelmora/pulse/PulseFigures.h"
#include "Pelmora/pulse/PulseRules.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

using Owners = QList<OwnerCommitment>;

QDateTime now()
{
    return pinnedClock().now();
}

// An empty list gives a record nobody owns. The ids are cleared too, because an owner id alone
// already makes an item count as assigned, so one left over from task() would hide the missing
// names.
WorkRecord owned(const QString &id, const QStringList &owners)
{
    WorkRecord made = task(id, u"Work "_s + id);
    made.owners = owners;
    made.ownerIDs.clear();
    return made;
}

// An empty status or dueDate means keep what the record has, so this cannot clear a field.
WorkRecord with(WorkRecord record, const QString &status, const QString &dueDate)
{
    if (!status.isEmpty())
        record.status = status;
    if (!dueDate.isEmpty())
        record.dueDate = dueDate;
    return record;
}

// The pointers aim into the caller's list and own nothing, so that list has to stay alive and
// unchanged while they are used. The loop must go by reference: pointers to loop copies would
// dangle.
QList<const WorkRecord *> pointers(const QList<WorkRecord> &records)
{
    QList<const WorkRecord *> held;
    for (const WorkRecord &record : records)
        held.append(&record);
    return held;
}

QStringList idsOf(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &record : records)
        ids.append(record.id);
    return ids;
}

// The time passed in is when the read is said to have happened; moving it back is how a test makes
// the snapshot stale.
QHash<PelmCollection, CollectionSnapshot> tasksRead(const QList<WorkRecord> &tasks, const QDateTime &at)
{
    return {{PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, tasks, at)}};
}

} // namespace

class PulseRulesTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row as well, so the brand installed by one finance row is
    // gone before the next.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void scopeLineNamesTheScopeInLowerCase_data();
    void scopeLineNamesTheScopeInLowerCase();
    void ownersInCodePointOrderWithTheirOpenItems_data();
    void ownersInCodePointOrderWithTheirOpenItems();
    void unassignedAndFlaggedItems_data();
    void unassignedAndFlaggedItems();
    void attentionListsTheFirstEightByPriority();
    void countsAreGuardedByIdentityAndFreshness_data();
    void countsAreGuardedByIdentityAndFreshness();
    void financeLinkOnlyForFinanceBrandsWithAnAddress_data();
    void financeLinkOnlyForFinanceBrandsWithAnAddress();
    void ownerModelUpdatesRowsInPlace();
};

void PulseRulesTests::scopeLineNamesTheScopeInLowerCase_data()
{
    QTest::addColumn<WorkspaceScope>("scope");
    QTest::addColumn<QString>("named");
    QTest::newRow("my work") << WorkspaceScope(WorkspaceScope::mine) << u"my work"_s;
    QTest::newRow("relevant to me") << WorkspaceScope(WorkspaceScope::relevant) << u"relevant to me"_s;
    QTest::newRow("team workspace") << WorkspaceScope(WorkspaceScope::team) << u"team workspace"_s;
}

void PulseRulesTests::scopeLineNamesTheScopeInLowerCase()
{
    QFETCH(WorkspaceScope, scope);
    QFETCH(QString, named);
    QCOMPARE(PulseRules::scopeLine(scope), u"Counts describe loaded work for "_s + named +
                                               u"; they are not financial or productivity scores."_s);
}

// List equality compares position by position, so these rows fix the order as well as the counts.
void PulseRulesTests::ownersInCodePointOrderWithTheirOpenItems_data()
{
    QTest::addColumn<QList<WorkRecord>>("tasks");
    QTest::addColumn<Owners>("owners");

    QTest::newRow("nobody owns anything")
        << QList<WorkRecord>{owned(u"a"_s, {}), owned(u"b"_s, {})} << Owners{};
    // Z is U+005A and a is U+0061, so Zoe precedes amy, although a dictionary would put them the
    // other way round.
    QTest::newRow("upper case before lower case")
        << QList<WorkRecord>{owned(u"a"_s, {u"amy"_s}), owned(u"b"_s, {u"Zoe"_s})}
        << Owners{{u"Zoe"_s, 1}, {u"amy"_s, 1}};
    // Item a adds one to Sam and one to Alex, item b one more to Sam, and item c nothing: Alex 1,
    // Sam 2.
    QTest::newRow("two owners count once each")
        << QList<WorkRecord>{owned(u"a"_s, {u"Sam"_s, u"Alex"_s}), owned(u"b"_s, {u"Sam"_s}),
                             owned(u"c"_s, {})}
        << Owners{{u"Alex"_s, 1}, {u"Sam"_s, 2}};
    QTest::newRow("a name listed twice on one item counts it once")
        << QList<WorkRecord>{owned(u"a"_s, {u"Sam"_s, u"Sam"_s})} << Owners{{u"Sam"_s, 1}};
    // Neither case nor the trailing space is folded, which leaves three owners. The shorter Sam
    // sorts before the one with a space, and both before sam, since S is U+0053 and s is U+0073.
    QTest::newRow("names match exactly")
        << QList<WorkRecord>{owned(u"a"_s, {u"sam"_s}), owned(u"b"_s, {u"Sam "_s}), owned(u"c"_s, {u"Sam"_s})}
        << Owners{{u"Sam"_s, 1}, {u"Sam "_s, 1}, {u"sam"_s, 1}};
    // The first letters are U+005A, U+00C9 and U+05D3, so the Hebrew name comes last whatever its
    // writing direction.
    QTest::newRow("right-to-left and accented names")
        << QList<WorkRecord>{owned(u"a"_s, {u"דנה"_s}), owned(u"b"_s, {u"Élodie"_s}),
                             owned(u"c"_s, {u"Zoe"_s})}
        << Owners{{u"Zoe"_s, 1}, {u"Élodie"_s, 1}, {u"דנה"_s, 1}};
}

void PulseRulesTests::ownersInCodePointOrderWithTheirOpenItems()
{
    QFETCH(QList<WorkRecord>, tasks);
    QFETCH(Owners, owners);
    QCOMPARE(PulseRules::ownerCommitments(pointers(tasks)), owners);
}

// A missing owner sets both answers, while the other reasons set only flagged.
void PulseRulesTests::unassignedAndFlaggedItems_data()
{
    QTest::addColumn<WorkRecord>("record");
    QTest::addColumn<bool>("unassigned");
    QTest::addColumn<bool>("flagged");

    WorkRecord support = task(u"s"_s, u"Printer"_s);
    support.workType = u"Support"_s;
    // Starts with neither names nor ids and gets one id back: an owner whose name is unknown is
    // still an owner.
    WorkRecord idOnly = owned(u"i"_s, {});
    idOnly.ownerIDs = {PelmTest::PageFixture::alexID};

    QTest::newRow("owned, undated, open") << task(u"t"_s, u"Plain"_s) << false << false;
    // The boundary is the calendar day in the pinned zone. The day before is overdue, the day
    // itself is not.
    QTest::newRow("due yesterday in Berlin")
        << with(task(u"t"_s, u"Late"_s), {}, u"2026-03-09"_s) << false << true;
    QTest::newRow("due today") << with(task(u"t"_s, u"Today"_s), {}, u"2026-03-10"_s) << false << false;
    QTest::newRow("due date with a time, yesterday")
        << with(task(u"t"_s, u"Late"_s), {}, u"2026-03-09T23:30:00.000+01:00"_s) << false << true;
    QTest::newRow("free-text due date")
        << with(task(u"t"_s, u"Soon"_s), {}, u"next week"_s) << false << false;
    QTest::newRow("blocked") << with(task(u"t"_s, u"Stuck"_s), u"Blocked"_s, {}) << false << true;
    // The status is matched exactly, so only the capitalised spelling flags the item.
    QTest::newRow("blocked in lower case")
        << with(task(u"t"_s, u"Stuck"_s), u"blocked"_s, {}) << false << false;
    QTest::newRow("unknown status") << with(task(u"t"_s, u"Odd"_s), u"Pondering ✨"_s, {}) << false << false;
    QTest::newRow("no owners") << owned(u"u"_s, {}) << true << true;
    QTest::newRow("owner id without a name") << idOnly << false << false;
    QTest::newRow("support without a next action") << support << false << true;
}

// One record goes in alone, so each count can only be 0 or 1 and the limit of 8 cuts nothing off.
void PulseRulesTests::unassignedAndFlaggedItems()
{
    QFETCH(WorkRecord, record);
    QFETCH(bool, unassigned);
    QFETCH(bool, flagged);
    const QTimeZone zone = pinnedClock().zone;
    QCOMPARE(PulseRules::unassignedCount({&record}, now(), zone), unassigned ? 1 : 0);
    QCOMPARE(PulseRules::needsConversation({&record}, 8, now(), zone).size(), flagged ? 1 : 0);
}

// The three kinds are appended in turn, so the expected order cannot come from the input order.
// Overdue ranks first, then blocked; these two groups of four fill the eight places and the
// ownerless items drop off the end.
void PulseRulesTests::attentionListsTheFirstEightByPriority()
{
    QList<WorkRecord> tasks;
    // Twelve flagged: four blocked, four unassigned, four overdue, and two that are not flagged.
    for (int n = 0; n < 4; ++n) {
        tasks.append(with(task(u"blocked%1"_s.arg(n), u"Blocked %1"_s.arg(n)), u"Blocked"_s, {}));
        tasks.append(owned(u"nobody%1"_s.arg(n), {}));
        // Gives days 01 to 04, all before the pinned day 10. The zero is part of the text, so n +
        // 1 has to stay below 10.
        tasks.append(with(task(u"late%1"_s.arg(n), u"Late %1"_s.arg(n)), {}, u"2026-03-0%1"_s.arg(n + 1)));
    }
    tasks.append(task(u"calm"_s, u"Calm"_s));
    tasks.append(with(task(u"later"_s, u"Later"_s), {}, u"2026-04-01"_s));

    const QList<WorkRecord> flagged =
        PulseRules::needsConversation(pointers(tasks), 8, now(), pinnedClock().zone);
    QCOMPARE(idsOf(flagged), (QStringList{u"late0"_s, u"late1"_s, u"late2"_s, u"late3"_s, u"blocked0"_s,
                                          u"blocked1"_s, u"blocked2"_s, u"blocked3"_s}));
}

// A dash replaces all three counts as soon as either identity or freshness is lacking. A read 30
// seconds old passes and one of 1200 seconds does not.
void PulseRulesTests::countsAreGuardedByIdentityAndFreshness_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<int>("readSecondsAgo");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<bool>("current");

    // The order is blocked, overdue, unassigned. The blocked item is also late and counts in both,
    // the late one makes a second overdue, the ownerless one is unassigned, and the done one
    // counts nowhere: 1, 2, 1.
    QTest::newRow("verified and current") << true << 30 << QStringList{u"1"_s, u"2"_s, u"1"_s} << true;
    QTest::newRow("verified, read 20 minutes ago")
        << true << 1200 << QStringList{u"—"_s, u"—"_s, u"—"_s} << false;
    // The attention card's words follow the snapshot alone, as the support panel's do.
    QTest::newRow("not verified") << false << 30 << QStringList{u"—"_s, u"—"_s, u"—"_s} << true;
}

void PulseRulesTests::countsAreGuardedByIdentityAndFreshness()
{
    QFETCH(bool, verified);
    QFETCH(int, readSecondsAgo);
    QFETCH(QStringList, counts);
    QFETCH(bool, current);

    PelmTest::PageFixture::Model fixture;
    const QList<WorkRecord> tasks = {
        with(task(u"b"_s, u"Blocked and late"_s), u"Blocked"_s, u"2026-03-01"_s),
        with(task(u"l"_s, u"Late"_s), {}, u"2026-03-09"_s),
        owned(u"u"_s, {}),
        with(task(u"d"_s, u"Done and late"_s), u"Done"_s, u"2026-03-01"_s),
    };
    const auto snapshots = tasksRead(tasks, now().addSecs(-readSecondsAgo));
    // Loading through the fixture gives the model an identity as well; setting the snapshots
    // directly leaves it without one.
    if (verified)
        fixture.load(snapshots);
    else
        ModelListsState::setSnapshots(*fixture.model, snapshots);
    fixture.model->setScope(WorkspaceScope::team);

    const PulseFigures figures = PulseFigures::of(*fixture.model, pinnedClock());
    QCOMPARE((QStringList{figures.blocked, figures.overdue, figures.unassigned}), counts);
    // Without an identity no scope selects anything; a stale read still lists what it holds.
    QCOMPARE(figures.attention.size(), verified ? 3 : 0);
    QCOMPARE(figures.owners.isEmpty(), !verified);
    // Only a fresh snapshot may say that there is nothing to discuss; a stale one falls back to
    // the message of the task list.
    if (current)
        QCOMPARE(
            figures.attentionEmptyDetail,
            u"No blocker, overdue date, missing owner, or missing support next action in this snapshot."_s);
    else
        QCOMPARE(figures.attentionEmptyDetail, figures.tasksEmptyMessage);
    QCOMPARE(figures.scopeLine, PulseRules::scopeLine(WorkspaceScope::team));
}

void PulseRulesTests::financeLinkOnlyForFinanceBrandsWithAnAddress_data()
{
    QTest::addColumn<bool>("finance");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("shown");

    QTest::newRow("finance with an https address") << true << u"https://example.com/finance"_s << true;
    // Shown, though the link rule will not open it.
    QTest::newRow("finance with an http address") << true << u"http://example.com/finance"_s << true;
    QTest::newRow("finance without an address") << true << QString() << false;
    QTest::newRow("finance with blank text") << true << u"   "_s << false;
    QTest::newRow("finance with an address that does not parse")
        << true << u"https://exa mple.com/%zz"_s << false;
    QTest::newRow("no finance feature") << false << u"https://example.com/finance"_s << false;
}

void PulseRulesTests::financeLinkOnlyForFinanceBrandsWithAnAddress()
{
    QFETCH(bool, finance);
    QFETCH(QString, address);
    QFETCH(bool, shown);

    // The changed copy is installed before the figures are made, because they take the brand in
    // force at that moment.
    BrandConfig brand = Brand::current();
    brand.features.finance = finance;
    // Only a null QString becomes nullopt. The row of three spaces is not null, so it reaches the
    // rule as text and has to be turned down there.
    brand.links.financeURL = address.isNull() ? std::nullopt : std::optional<QString>(address);
    Brand::use(brand);
    PelmTest::PageFixture::Model fixture;
    const PulseFigures figures = PulseFigures::of(*fixture.model, pinnedClock());
    QCOMPARE(figures.financeLink.has_value(), shown);
    // A missing link has already ended the test at the comparison above, so the dereference has a
    // value.
    if (shown)
        QCOMPARE(figures.financeLink->toString(), address);
}

// The same names in the same order change their counts in place, while other names cause a reset.
// The difference matters to views, which lose their selection on a reset.
void PulseRulesTests::ownerModelUpdatesRowsInPlace()
{
    OwnerCommitmentModel model;
    // Attached before the first change, so it follows them all and reports a broken model contract
    // as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setOwners({{u"Alex"_s, 1}, {u"Sam"_s, 2}});
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.index(1, 0).data(Qt::AccessibleTextRole).toString(), u"Sam, 2 open"_s);

    // The same names: only the changed count is announced.
    model.setOwners({{u"Alex"_s, 1}, {u"Sam"_s, 3}});
    QCOMPARE(resets.size(), 1);
    QCOMPARE(changes.size(), 1);
    // The first argument of dataChanged is the top left index. Row 1 is Sam, going from 2 to 3;
    // Alex in row 0 is not announced.
    QCOMPARE(changes.first().first().value<QModelIndex>().row(), 1);

    // Sam's count is unchanged, but with Alex gone the rows no longer match name for name, hence
    // the second reset.
    model.setOwners({{u"Sam"_s, 3}});
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.rowCount(), 1);
    model.setOwners({});
    QCOMPARE(model.rowCount(), 0);
    // With no rows left, row 0 has to yield an empty variant and not data from before.
    QCOMPARE(model.index(0, 0).data(), QVariant());
}

PELM_TEST_CLASS(PulseRulesTests)

#include "PulseRulesTests.moc"

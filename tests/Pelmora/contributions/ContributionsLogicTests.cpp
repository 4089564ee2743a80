/*
 * Qt Test cases that check the contribution ledger, the entry form, exported review files, the
 * merging of evidence, the saving of collection settings and the reading of stored snapshots.
 * Helpers in the unnamed namespace build records whose summary text comes from the production
 * value types, so the code under test gets that text and not ready-made fields. Tests with files
 * work in temporary folders. The asynchronous ones pass small coroutines as services and log each
 * call, which lets them check the order of steps as well as the final state.
 */
#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/ContributionEntry.h"
#include "Pelmora/contributions/EvidenceReview.h"
#include "Pelmora/contributions/EvidenceSnapshotReader.h"
#include "Pelmora/contributions/LedgerReview.h"
#include "Pelmora/contributions/LedgerView.h"
#include "Pelmora/contributions/LocaleAmount.h"
#include "Pelmora/contributions/ReviewFile.h"
#include "support/EvidenceStandIn.h"
#include "support/PageFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Builds a ledger record whose figures exist just in its summary text. Id, title and summary are
// set here; a test that needs project IDs or a URL adds them afterwards. The default link is the
// same for each call, which matters where kind, date and link together mark a duplicate.
WorkRecord contributionRecord(const QString &id, ContributionKind kind, const QString &date,
                              const QString &amount, qint64 meris,
                              const QString &link = u"https://example.com/e"_s,
                              std::optional<QString> supersedes = std::nullopt)
{
    WorkRecord record;
    record.id = id;
    record.title = u"Entry "_s + id;
    // The parsed amount is dereferenced unchecked, so callers must pass text that
    // Decimal::fromText accepts.
    const Contribution entry{kind,      date, *Decimal::fromText(amount), meris, link, u"Shared work"_s,
                             supersedes};
    record.summary = entry.summary();
    return record;
}

// The start, end, token and source URL values are left for the test to fill in, so a row made here
// also serves as the bare case.
ContributionEvidence evidence(const QString &key, EvidenceKind kind, const QString &who, const QDateTime &at,
                              std::optional<QString> link = std::nullopt)
{
    return ContributionEvidence(key, kind, who, at, u"Title "_s + key, u"Detail"_s, link);
}

// Wraps evidence as a shared work record. The full evidence travels in the summary; the record id
// takes just the first eight characters of the evidence id.
WorkRecord shared(const ContributionEvidence &row)
{
    WorkRecord record;
    record.id = u"shared-"_s + row.id.left(8);
    record.summary = row.summary();
    return record;
}

// Complete and not stale by default, the state in which an entry can be saved. Passing complete as
// false or stale as true should make the form ask for a refresh.
CollectionSnapshot tasks(const QList<WorkRecord> &records, bool complete = true, bool stale = false)
{
    CollectionSnapshot snapshot;
    snapshot.records = records;
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    snapshot.complete = complete;
    snapshot.stale = stale;
    return snapshot;
}

// Takes its argument by value so that the coroutine frame owns the text, whatever happens to the
// caller's copy.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> value)
{
    co_return value;
}

// Result of a collection run that found nothing: no evidence and one coverage row. The status
// "Shared" is what the setup test later looks for in the state to prove that this result was taken
// over.
QCoro::Task<EvidenceSnapshot> ranSnapshot()
{
    co_return EvidenceSnapshot({}, {EvidenceCoverage(EvidenceKind::github, u"Checked"_s, u"ok"_s)},
                               u"Shared"_s);
}

// The bare co_return is what makes this function a coroutine; without it there would be no task to
// return.
QCoro::Task<> noRefresh()
{
    co_return;
}

// A file that cannot be opened gives an empty object, so the caller's comparison of keys fails
// instead of the helper.
QJsonObject readBack(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class ContributionsLogicTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ledgerFiltersSortsAndTotals();
    void ledgerStatesAndCorrections();
    void periodWindowHoldsThirtyDays();
    void totalsFollowTheLocale();
    void entryRefusesInOrder_data();
    void entryRefusesInOrder();
    void correctionSkipsItselfAndNeedsAnActiveTarget();
    void ledgerReviewReadsBackKeyByKey();
    void evidenceReviewReadsBackKeyByKey();
    void evidenceMergesWithinThirtyDays();
    void partnerFiguresCountDistinctAndUnion();
    void setupSaveRunsInOrder();
    void setupSaveFailureLeavesCollectionOff();
    void setupSaveRefusesInvalidEnabledSettings();
    void reloadRefreshesOnEveryTenthPass_data();
    void reloadRefreshesOnEveryTenthPass();
    void brokenSnapshotReadsAsNotSynced_data();
    void brokenSnapshotReadsAsNotSynced();
};

void ContributionsLogicTests::ledgerFiltersSortsAndTotals()
{
    // The header line marks this as a contribution, but the JSON after it does not parse. Such a
    // record must stay visible in the ledger without counting as active or adding to totals.
    WorkRecord broken;
    broken.id = u"broken"_s;
    broken.summary = u"Pelm contribution v1\n{not json"_s;
    WorkRecord older = contributionRecord(u"a"_s, ContributionKind::revenue, u"2026-03-01"_s, u"100"_s, 33);
    older.projectIDs = {u"p1"_s};
    const WorkRecord newer = contributionRecord(u"b"_s, ContributionKind::delivery, u"2026-03-05"_s, u"1.5"_s,
                                                50, u"https://example.com/other"_s);
    const WorkRecord sameDay = contributionRecord(u"c"_s, ContributionKind::delivery, u"2026-03-05"_s, u"2"_s,
                                                  50, u"https://example.com/third"_s);
    // The view keeps its rows in the order given here, and selections return indexes into those
    // rows. That is why the project filter below expects index 1, the position of the older entry.
    const LedgerView view({broken, older, newer, sameDay});

    // The two dates are today and the first day of a 30-day window, both inclusive: 9 February to
    // 10 March 2026.
    LedgerView::Selection all = view.select({}, u"2026-03-10"_s, u"2026-02-09"_s);
    QStringList ids;
    for (int index : all.rows)
        ids.append(view.rows().at(index).record.id);
    // Latest first, same dates in snapshot order, the unreadable record last.
    QCOMPARE(ids, (QStringList{u"b"_s, u"c"_s, u"a"_s, u"broken"_s}));
    QCOMPARE(all.active, 3);
    // The flag picks the side of the split: true gives the Meris share, false the rest. Of 100 at
    // 33 percent that is 33 and 67.
    QCOMPARE(view.total(all, ContributionKind::revenue, true)->toString(), u"33"_s);
    QCOMPARE(view.total(all, ContributionKind::revenue, false)->toString(), u"67"_s);
    // Shares are added without rounding to whole hours: half of 1.5 is 0.75, half of 2 is 1,
    // together 1.75.
    QCOMPARE(view.total(all, ContributionKind::delivery, true)->toString(), u"1.75"_s);
    // A kind with no entries has no total at all, which is different from a total of zero.
    QCOMPARE(view.total(all, ContributionKind::compute, true), std::nullopt);

    LedgerFilters revenue;
    revenue.category = u"Revenue brought in"_s;
    const LedgerView::Selection onlyRevenue = view.select(revenue, u"2026-03-10"_s, u"2026-02-09"_s);
    QCOMPARE(onlyRevenue.rows.size(), 2); // the revenue entry and the unreadable one
    // Totals follow the selection, so delivery entries hidden by the category filter no longer
    // contribute.
    QCOMPARE(view.total(onlyRevenue, ContributionKind::delivery, true), std::nullopt);

    LedgerFilters project;
    // Here the unreadable record drops out, because it carries no project ID to match, while the
    // category filter above kept it.
    project.project = u"p1"_s;
    QCOMPARE(view.select(project, u"2026-03-10"_s, u"2026-02-09"_s).rows, QList<int>{1});
}

void ContributionsLogicTests::ledgerStatesAndCorrections()
{
    const WorkRecord original =
        contributionRecord(u"o"_s, ContributionKind::delivery, u"2026-03-01"_s, u"3"_s, 50);
    // The last argument names the record being replaced. The original keeps its row but turns
    // superseded, while the correction becomes the active one.
    const WorkRecord correction = contributionRecord(u"c"_s, ContributionKind::delivery, u"2026-03-01"_s,
                                                     u"4"_s, 50, u"https://example.com/e"_s, u"o"_s);
    const LedgerView view({original, correction});
    QCOMPARE(view.rows().at(0).state, LedgerView::State::superseded);
    QCOMPARE(view.rows().at(1).state, LedgerView::State::active);
    QCOMPARE(LedgerView::stateText(view.rows().at(0).state), u"Superseded · retained"_s);
    QCOMPARE(LedgerView::stateText(view.rows().at(1).state), u"Reported · awaiting joint review"_s);
    QCOMPARE(LedgerView::stateText(LedgerView::State::excluded), u"Needs review · excluded"_s);
    // Neither a superseded entry nor a correction offers another correction.
    QVERIFY(!view.correctable(0));
    QVERIFY(!view.correctable(1));
}

void ContributionsLogicTests::periodWindowHoldsThirtyDays()
{
    // One entry on each edge of the window and one just outside each edge. From 15 November to 14
    // December is 16 plus 14 days, so exactly 30 with both ends included.
    const LedgerView view({
        contributionRecord(u"in-first"_s, ContributionKind::delivery, u"2026-11-15"_s, u"1"_s, 50,
                           u"https://e.com/1"_s),
        contributionRecord(u"out-before"_s, ContributionKind::delivery, u"2026-11-14"_s, u"1"_s, 50,
                           u"https://e.com/2"_s),
        contributionRecord(u"in-today"_s, ContributionKind::delivery, u"2026-12-14"_s, u"1"_s, 50,
                           u"https://e.com/3"_s),
        contributionRecord(u"out-future"_s, ContributionKind::delivery, u"2026-12-15"_s, u"1"_s, 50,
                           u"https://e.com/4"_s),
    });
    LedgerFilters filters;
    filters.period = LedgerFilters::last30Days();
    const LedgerView::Selection kept = view.select(filters, u"2026-12-14"_s, u"2026-11-15"_s);
    QStringList ids;
    for (int index : kept.rows)
        ids.append(view.rows().at(index).record.id);
    // The later date comes first even though it was added third.
    QCOMPARE(ids, (QStringList{u"in-today"_s, u"in-first"_s}));
}

void ContributionsLogicTests::totalsFollowTheLocale()
{
    // Locales are named explicitly so that the expected separators do not depend on the machine
    // running the tests.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(LocaleAmount::total(Decimal::fromText(u"0.75"_s), ContributionKind::delivery, us), u"0.75 h"_s);
    // Hours show just the digits they need, so 12 gets no decimals, whereas money is padded to
    // two: 33 becomes $33.00.
    QCOMPARE(LocaleAmount::total(Decimal::fromText(u"12"_s), ContributionKind::delivery, us), u"12 h"_s);
    QCOMPARE(LocaleAmount::total(Decimal::fromText(u"33"_s), ContributionKind::revenue, us), u"$33.00"_s);
    QCOMPARE(LocaleAmount::total(Decimal::fromText(u"1234567.5"_s), ContributionKind::compute, us),
             u"$1,234,567.50"_s);
    // A missing total is shown as a dash, so that it cannot be mistaken for a real zero.
    QCOMPARE(LocaleAmount::total(std::nullopt, ContributionKind::expense, us), u"—"_s);
    // The plain number has no unit and no padding, and German swaps the separators: a point for
    // thousands and a comma for decimals.
    QCOMPARE(
        LocaleAmount::number(*Decimal::fromText(u"1234.5"_s), QLocale(QLocale::German, QLocale::Germany)),
        u"1.234,5"_s);
}

void ContributionsLogicTests::entryRefusesInOrder_data()
{
    // Each row but the last breaks one rule and keeps the other fields acceptable, so the expected
    // message can come from that rule alone. The last row expects an empty message, which stands
    // for no refusal.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("message");

    const QString link = u"https://example.com/new"_s;
    // Spaces and line breaks alone count as blank.
    QTest::newRow("blank description")
        << u"  \n"_s << u"1"_s << link << u"n"_s << true << u"Add a description."_s;
    QTest::newRow("three decimals") << u"T"_s << u"1.234"_s << link << u"n"_s << true
                                    << u"Enter a nonnegative amount below 1 billion."_s;
    QTest::newRow("thousands comma") << u"T"_s << u"1,000"_s << link << u"n"_s << true
                                     << u"Enter a nonnegative amount below 1 billion."_s;
    // The cap is exclusive: exactly one billion is refused, while 999999999.99 in the partly
    // loaded row gets past the amount check.
    QTest::newRow("over the cap") << u"T"_s << u"1000000000"_s << link << u"n"_s << true
                                  << u"Enter a nonnegative amount below 1 billion."_s;
    QTest::newRow("http link") << u"T"_s << u"1"_s << u"http://example.com"_s << u"n"_s << true
                               << u"Add an HTTPS evidence link without credentials."_s;
    QTest::newRow("blank explanation") << u"T"_s << u"1"_s << link << u"   "_s << true
                                       << u"Explain the work, revenue credit, or payer attribution."_s;
    // The limit applies to the encoded record, not to the typed note. JSON writes each of the 700
    // quotation marks as two characters, giving 1400, and the link adds another 420.
    QTest::newRow("escaped note too long for the record")
        << u"T"_s << u"1"_s << u"https://example.com/"_s + u"a/"_s.repeated(200) << QString(700, u'"') << true
        << u"Shorten the explanation to fit the shared note."_s;
    QTest::newRow("partly loaded tasks") << u"T"_s << u"999999999.99"_s << link << u"n"_s << false
                                         << u"Refresh the shared work items before saving."_s;
    // The surrounding spaces and the #frag part must be ignored when links are compared; otherwise
    // this would pass as a new link beside the existing record.
    QTest::newRow("same kind, day and link")
        << u"T"_s << u"0"_s << u" https://example.com/e#frag "_s << u"n"_s << true
        << u"That kind, date, and evidence link already exists. Correct the "
           u"original instead."_s;
    // Zero is a valid amount, since the rule asks for a nonnegative one.
    QTest::newRow("accepted") << u"T"_s << u"0"_s << link << u"n"_s << true << QString();
}

void ContributionsLogicTests::entryRefusesInOrder()
{
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(QString, source);
    QFETCH(QString, note);
    QFETCH(bool, complete);
    QFETCH(QString, message);

    // Without an original this is a new entry dated 1 March. Its kind is left as it starts out,
    // and the duplicate row relies on that being delivery, the kind of the loaded record.
    ContributionEntry entry = ContributionEntry::of(std::nullopt, QDate(2026, 3, 1));
    entry.title = title;
    entry.amount = amount;
    entry.source = source;
    entry.note = note;
    const CollectionSnapshot loaded = tasks(
        {contributionRecord(u"x"_s, ContributionKind::delivery, u"2026-03-01"_s, u"2"_s, 50)}, complete);
    // An absent refusal is turned into an empty string so that accepted and refused rows can share
    // one comparison.
    QCOMPARE(entry.refusal(std::nullopt, loaded).value_or(QString()), message);
}

void ContributionsLogicTests::correctionSkipsItselfAndNeedsAnActiveTarget()
{
    const WorkRecord original =
        contributionRecord(u"o"_s, ContributionKind::revenue, u"2026-03-01"_s, u"12.5"_s, 35);
    // With an original, the form is filled from it. The 9 March passed here must not win over the
    // original's own date of 1 March, as the date check below shows.
    ContributionEntry entry = ContributionEntry::of(original, QDate(2026, 3, 9));
    QCOMPARE(entry.title, original.title);
    QCOMPARE(entry.amount, u"12.5"_s);
    QCOMPARE(entry.merisPercent, 35);
    QCOMPARE(entry.date, QDate(2026, 3, 1));
    // The correction has the same kind, day and link as its original, so the duplicate check has
    // to leave out the record being corrected, or no unchanged field set could ever be saved.
    QCOMPARE(entry.refusal(original, tasks({original})), std::nullopt);
    QCOMPARE(entry.value(original).supersedes, std::optional(u"o"_s));
    QCOMPARE(entry.draft(original).projectIDs, QStringList());
    // The original is gone from the snapshot, so there is nothing active left to correct.
    QCOMPARE(entry.refusal(original, tasks({})),
             std::optional(u"This entry changed. Close and refresh before "
                           u"correcting it."_s));
    // The target is present and the list is complete, but a stale snapshot alone is enough to
    // block saving.
    QCOMPARE(entry.refusal(original, tasks({original}, true, true)),
             std::optional(u"Refresh the shared work items before saving."_s));
}

void ContributionsLogicTests::ledgerReviewReadsBackKeyByKey()
{
    QTemporaryDir folder;
    WorkRecord record = contributionRecord(u"a"_s, ContributionKind::revenue, u"2026-03-01"_s, u"100"_s, 33);
    record.url = QUrl(u"https://www.notion.so/a"_s);
    record.projectIDs = {u"p1"_s};
    const LedgerView view({record});
    LedgerFilters filters;
    filters.project = u"p1"_s;
    const LedgerView::Selection selection = view.select(filters, u"2026-03-10"_s, u"2026-02-09"_s);
    // Berlin is one hour ahead of UTC on this date, so 09:30:15.250 must be exported as 08:30:15Z,
    // with the milliseconds dropped.
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 30, 15, 250), QTimeZone("Europe/Berlin"));
    // The false argument is the completeness of the source and must come back as sourceComplete.
    const QByteArray bytes = ReviewFile::encode(LedgerReview::document(view, selection, filters, false, at));
    const QString path = folder.filePath(u"review.json"_s);
    QCOMPARE(ReviewFile::write(path, bytes), std::nullopt);

    // Checked on the raw bytes because parsing turns the escaped slashes back into plain ones and
    // would hide the difference.
    QVERIFY(bytes.contains(R"(https:\/\/www.notion.so\/a)"));
    const QJsonObject object = readBack(path);
    // QJsonObject returns its keys sorted, so the lists here are alphabetical. An exact match
    // catches added keys as well as missing ones.
    QCOMPARE(object.keys(), (QStringList{u"category"_s, u"exportedAt"_s, u"notice"_s, u"period"_s,
                                         u"projectID"_s, u"records"_s, u"sourceComplete"_s}));
    QCOMPARE(object[u"exportedAt"_s].toString(), u"2026-03-10T08:30:15Z"_s);
    QCOMPARE(object[u"sourceComplete"_s], QJsonValue(false));
    QCOMPARE(object[u"projectID"_s].toString(), u"p1"_s);
    const QJsonObject row = object[u"records"_s].toArray().at(0).toObject();
    QCOMPARE(row.keys(),
             (QStringList{u"id"_s, u"projectIDs"_s, u"source"_s, u"state"_s, u"summary"_s, u"title"_s}));
    // The summary goes out word for word, so the exported row still holds the full encoded
    // contribution.
    QCOMPARE(row[u"summary"_s].toString(), *record.summary);
    QCOMPARE(row[u"state"_s].toString(), u"Reported · awaiting joint review"_s);
    QCOMPARE(row[u"source"_s].toString(), u"https://www.notion.so/a"_s);

    // A folder that cannot be written leaves nothing and says why.
    QVERIFY(ReviewFile::write(folder.filePath(u"missing/review.json"_s), bytes).has_value());
}

void ContributionsLogicTests::evidenceReviewReadsBackKeyByKey()
{
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    // The extra 123 milliseconds are there to prove that fractions of a second do not reach the
    // file.
    ContributionEvidence full = evidence(u"k1"_s, EvidenceKind::timing, u"Meris"_s, at.addMSecs(123));
    full.start = at.addSecs(-3600);
    full.end = at;
    full.tokens = 12;
    full.sourceURL = u"https://github.com/x/y/1"_s;
    // Designated initializers must follow the order in which the members are declared, so
    // reordering that struct breaks this block.
    const EvidenceReview review{
        .exportedAt = at,
        .sharedSourceComplete = true,
        .evidence = {full, evidence(u"k2"_s, EvidenceKind::email, u"Tavo"_s, at)},
        .localCoverage = {EvidenceCoverage(EvidenceKind::github, at, u"Checked"_s, u"d"_s)},
        .sharedCoverage = {}};
    const QByteArray bytes = ReviewFile::encode(review.toJson());
    QVERIFY(bytes.contains(R"(https:\/\/github.com)"));
    QVERIFY(!bytes.contains(".123"));
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(object.keys(), (QStringList{u"evidence"_s, u"exportedAt"_s, u"localCoverage"_s, u"notice"_s,
                                         u"sharedCoverage"_s, u"sharedSourceComplete"_s}));
    const QJsonObject first = object[u"evidence"_s].toArray().at(0).toObject();
    QCOMPARE(first[u"occurredAt"_s].toString(), u"2026-03-10T09:00:00Z"_s);
    QCOMPARE(first[u"start"_s].toString(), u"2026-03-10T08:00:00Z"_s);
    QCOMPARE(first[u"tokens"_s].toInteger(), 12);
    const QJsonObject bare = object[u"evidence"_s].toArray().at(1).toObject();
    // Values that were not set are left out of the object altogether instead of being written as
    // null.
    for (const QString &absent : {u"sourceURL"_s, u"start"_s, u"end"_s, u"tokens"_s})
        QVERIFY(!bare.contains(absent));
    QCOMPARE(object[u"localCoverage"_s].toArray().at(0).toObject()[u"checkedAt"_s].toString(),
             u"2026-03-10T09:00:00Z"_s);
    // The date in the file name is the day in the time zone passed in, so the same moment can give
    // another name in another zone.
    QCOMPARE(EvidenceReview::fileName(at, QTimeZone::utc()), u"Pelm-automatic-evidence-2026-03-10.json"_s);
}

void ContributionsLogicTests::evidenceMergesWithinThirtyDays()
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    const ContributionEvidence recent = evidence(u"r"_s, EvidenceKind::github, u"Meris"_s, now.addDays(-1));
    // One day past the 30-day limit, so it must be dropped although the shared records still
    // contain it.
    const ContributionEvidence old = evidence(u"o"_s, EvidenceKind::github, u"Meris"_s, now.addDays(-31));
    const ContributionEvidence disputed = evidence(u"d"_s, EvidenceKind::email, u"Tavo"_s, now.addDays(-2));
    // A copy keeps the evidence id, so the shared and local sides now disagree on who did the same
    // piece of work.
    ContributionEvidence disputedLocal = disputed;
    disputedLocal.contributor = u"Meris"_s;
    // Has the header of a coverage report but broken JSON, so it must give neither a report nor an
    // evidence row.
    WorkRecord report;
    report.summary = u"Pelm evidence coverage v1\n{broken"_s;
    const AutomaticEvidence built = AutomaticEvidence::build(
        {shared(recent), shared(old), shared(disputed), report}, {recent, disputedLocal}, now);
    // One row survives. The recent evidence is on both sides and is merged by id, the old one is
    // out of range, and the disputed one is left out entirely instead of being credited to either
    // person.
    QCOMPARE(built.rows.size(), 1);
    QCOMPARE(built.rows.at(0).id, recent.id);
    QVERIFY(built.reports.isEmpty());
    // The two checks sit on either side of the limit: 31 minutes is stale, 29 minutes is not.
    QVERIFY(AutomaticEvidence::stale(now.addSecs(-31 * 60), now));
    QVERIFY(!AutomaticEvidence::stale(now.addSecs(-29 * 60), now));
}

void ContributionsLogicTests::partnerFiguresCountDistinctAndUnion()
{
    const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    ContributionEvidence first = evidence(u"t1"_s, EvidenceKind::timing, u"Meris"_s, day);
    first.start = day;
    first.end = day.addSecs(3600);
    ContributionEvidence second = evidence(u"t2"_s, EvidenceKind::timing, u"Meris"_s, day);
    // Overlaps the first interval by half an hour: 09:00 to 10:00 and 09:30 to 11:00.
    second.start = day.addSecs(1800);
    second.end = day.addSecs(7200);
    const QList<ContributionEvidence> rows{
        first,
        second,
        evidence(u"g1"_s, EvidenceKind::github, u"Meris"_s, day, u"https://github.com/a/1"_s),
        evidence(u"g2"_s, EvidenceKind::github, u"Meris"_s, day, u"https://github.com/a/1"_s),
        evidence(u"c1"_s, EvidenceKind::compute, u"Meris"_s, day),
        evidence(u"g3"_s, EvidenceKind::github, u"Tavo"_s, day),
        evidence(u"u1"_s, EvidenceKind::email, u"Unattributed"_s, day),
    };
    const PartnerEvidence meris = AutomaticEvidence::partner(rows, u"Meris"_s);
    // Overlapping time counts once. The union runs from 09:00 to 11:00, which is 7200 seconds,
    // where adding both lengths would give 9000.
    QCOMPARE(meris.seconds, std::optional(7200.0));
    // g1 and g2 share a link and so count as one piece of work.
    QCOMPARE(meris.authored, std::optional<qint64>(1));
    // Compute evidence without a token figure gives zero, while no compute evidence at all gives
    // no value, as for Tavo below.
    QCOMPARE(meris.tokens, std::optional<qint64>(0));
    // The one email row is unattributed and must not be credited to Meris.
    QCOMPARE(meris.emails, std::nullopt);
    const PartnerEvidence tavo = AutomaticEvidence::partner(rows, u"Tavo"_s);
    // Tavo's GitHub row has no link, so there is nothing distinct to count and the figure stays
    // absent.
    QCOMPARE(tavo.authored, std::nullopt);
    QCOMPARE(tavo.tokens, std::nullopt);
}

void ContributionsLogicTests::setupSaveRunsInOrder()
{
    PelmTest::PageFixture::Model fixture;
    QTemporaryDir folder;
    const EvidenceStore store(folder.filePath(u"contributions"_s));
    QStringList calls;
    // Both callbacks read the store at the moment they are called, so the log shows what was on
    // disk at each step and not just which step ran. They capture locals by reference, so calls
    // and store must outlive the state.
    EvidenceServices services{
        .store = store,
        .runAndShare =
            [&] {
                calls << u"run with stored enabled=%1"_s.arg(store.read().enabled);
                return ranSnapshot();
            },
        .configureJob =
            [&](bool enabled) {
                calls << u"job %1 with stored enabled=%2"_s.arg(enabled).arg(store.read().enabled);
                return answer(std::nullopt);
            },
    };
    bool sheetClosedBeforeRun = false;
    AutomaticContributions state(*fixture.model, services, [&] {
        calls << u"refresh"_s;
        return noRefresh();
    });
    // Becomes true if the sheet closes when exactly one call has been logged, that is after the
    // job was set up and before the run starts. Each later signal overwrites the flag.
    QObject::connect(&state, &AutomaticContributions::setupShowingChanged, &state,
                     [&](bool showing) { sheetClosedBeforeRun = !showing && calls.size() == 1; });
    state.openSetup();
    state.editSettings([](EvidenceSettings &settings) {
        settings.contributor = u"Tavo"_s;
        settings.enabled = true;
    });
    QVERIFY(state.canSave());
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(state.saveSettings())));
    // The job is configured while the store still says off. The enabled setting is written only
    // after that succeeds, then comes the run, and the workspace refresh is last.
    QCOMPARE(calls,
             (QStringList{u"job 1 with stored enabled=0"_s, u"run with stored enabled=1"_s, u"refresh"_s}));
    QVERIFY(sheetClosedBeforeRun);
    QVERIFY(!state.running());
    QCOMPARE(state.error(), std::nullopt);
    QCOMPARE(state.snapshot().sharedStatus, u"Shared"_s);
    QCOMPARE(store.read().contributor, u"Tavo"_s);

    // Off: the job is removed and nothing is collected.
    calls.clear();
    state.editSettings([](EvidenceSettings &settings) { settings.enabled = false; });
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(state.saveSettings())));
    // The store held enabled=1 before this save, so the logged 0 shows that switching off is
    // written before the job is removed.
    QCOMPARE(calls, (QStringList{u"job 0 with stored enabled=0"_s}));
}

void ContributionsLogicTests::setupSaveFailureLeavesCollectionOff()
{
    PelmTest::PageFixture::Model fixture;
    QTemporaryDir folder;
    const EvidenceStore store(folder.filePath(u"contributions"_s));
    int runs = 0;
    const QString refusal = u"Enable background collection from your installed signed app after updating."_s;
    // The job answers with a message, which means refusal; an empty answer means success.
    EvidenceServices services{.store = store,
                              .runAndShare =
                                  [&] {
                                      ++runs;
                                      return ranSnapshot();
                                  },
                              .configureJob = [&](bool) { return answer(refusal); }};
    AutomaticContributions state(*fixture.model, services, [] { return noRefresh(); });
    state.openSetup();
    state.editSettings([](EvidenceSettings &settings) {
        settings.contributor = u"Meris"_s;
        settings.enabled = true;
    });
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(state.saveSettings())));
    // After a refusal the message is shown, the sheet stays open for another try, and both the
    // edited settings and the stored ones are back to off. No run may have started.
    QCOMPARE(state.error(), std::optional(refusal));
    QVERIFY(state.showingSetup());
    QVERIFY(!state.settings().enabled);
    QVERIFY(!store.read().enabled);
    QCOMPARE(runs, 0);

    // A first write that fails never reaches the job.
    QTemporaryDir blocked;
    // A plain file now occupies the path the store needs, which makes its write fail.
    QFile file(blocked.filePath(u"contributions"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    int jobs = 0;
    EvidenceServices unwritable{.store = EvidenceStore(blocked.filePath(u"contributions"_s)),
                                .runAndShare = [] { return ranSnapshot(); },
                                .configureJob =
                                    [&](bool) {
                                        ++jobs;
                                        return answer(std::nullopt);
                                    }};
    AutomaticContributions failing(*fixture.model, unwritable, [] { return noRefresh(); });
    // Saved with untouched settings, which are valid, so the failed write is what stops the save
    // here.
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(failing.saveSettings())));
    QCOMPARE(jobs, 0);
    QVERIFY(failing.error().has_value());
}

void ContributionsLogicTests::setupSaveRefusesInvalidEnabledSettings()
{
    PelmTest::PageFixture::Model fixture;
    QTemporaryDir folder;
    EvidenceServices services = PelmTest::standInServices();
    // Replaces the supplied store with one in this test's own folder.
    services.store = EvidenceStore(folder.path());
    AutomaticContributions state(*fixture.model, services, [] { return noRefresh(); });
    // With collection off, settings that name no partner can still be saved; the stricter checks
    // below apply once it is enabled.
    QVERIFY(state.canSave());
    state.editSettings([](EvidenceSettings &settings) { settings.enabled = true; });
    QVERIFY(!state.canSave()); // no partner chosen
    state.editSettings([](EvidenceSettings &settings) {
        settings.contributor = u"Meris"_s;
        settings.githubLogin = u"-starts-with-hyphen"_s;
    });
    QVERIFY(!state.canSave());
    // One letter plus 38 more makes 39 characters, the longest login GitHub permits. The partner
    // chosen in the previous edit is still set, so just the login decides here.
    state.editSettings([](EvidenceSettings &settings) { settings.githubLogin = u"a"_s + QString(38, u'b'); });
    QVERIFY(state.canSave());
}

void ContributionsLogicTests::reloadRefreshesOnEveryTenthPass_data()
{
    QTest::addColumn<bool>("enabled");
    // Zero-based numbers of the passes after which a refresh is expected.
    QTest::addColumn<QList<int>>("refreshedAfter");
    QTest::newRow("collection on") << true << QList<int>{10, 20};
    QTest::newRow("collection off") << false << QList<int>();
}

// The first pass reads the snapshot without a refresh; with collection on, passes 10, 20, … (300 s,
// 600 s, … in) also refresh the workspace, and with it off none ever does.
void ContributionsLogicTests::reloadRefreshesOnEveryTenthPass()
{
    QFETCH(bool, enabled);
    QFETCH(QList<int>, refreshedAfter);
    PelmTest::PageFixture::Model fixture;
    QTemporaryDir folder;
    EvidenceServices services = PelmTest::standInServices();
    services.store = EvidenceStore(folder.path());
    EvidenceSettings stored;
    stored.contributor = u"Meris"_s;
    stored.enabled = enabled;
    // A successful save returns an empty result, hence the negation.
    QVERIFY(!services.store.save(stored));
    QList<int> refreshed;
    // The callback refers to the state that is still being constructed in this statement. That
    // works because it is called during the passes below, when construction is complete.
    AutomaticContributions state(*fixture.model, services, [&] {
        // The counter has already gone up when the refresh is called, so one is subtracted to get
        // the zero-based pass: at pass 10 it reads 11.
        refreshed.append(state.reloads() - 1);
        return noRefresh();
    });
    // Passes 0 to 21 cover the first one, both expected refreshes and one pass after the second,
    // so a refresh one pass late would show up too.
    for (int pass = 0; pass <= 21; ++pass)
        QVERIFY(PelmTest::awaitTask(PelmTest::finished(state.reloadPass())));
    QCOMPARE(state.reloads(), 22);
    QCOMPARE(refreshed, refreshedAfter);
}

void ContributionsLogicTests::brokenSnapshotReadsAsNotSynced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("link");
    // The first two rows have unusable content. The third has valid content but is reached through
    // a link, and must be turned down for that reason alone.
    QTest::newRow("truncated") << QByteArray(R"({"evidence":[)") << false;
    QTest::newRow("not JSON") << QByteArray("hello") << false;
    QTest::newRow("a link to a valid file")
        << QByteArray(R"({"evidence":[],"coverage":[],"checkedAt":0,"sharedStatus":"Shared"})") << true;
}

void ContributionsLogicTests::brokenSnapshotReadsAsNotSynced()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, link);
    QTemporaryDir folder;
    // For the link row the content goes to another file name, and snapshot.json is then created as
    // a link to it.
    const QString target = folder.filePath(link ? u"elsewhere.json"_s : u"snapshot.json"_s);
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content, so the reader sees the whole file.
    file.close();
    if (link)
        QVERIFY(QFile::link(target, folder.filePath(u"snapshot.json"_s)));
    const std::optional<EvidenceSnapshot> read =
        PelmTest::awaitTask(EvidenceSnapshotReader(folder.path()).read());
    QVERIFY(read);
    // A bad snapshot is reported in the same way as one that was never synced, not as an error. In
    // the link row the target says "Shared", so that status here would mean the link had been
    // followed.
    QCOMPARE(read->sharedStatus, u"Not synced"_s);
    QVERIFY(read->evidence.isEmpty());
}

PELM_TEST_CLASS(ContributionsLogicTests)

#include "ContributionsLogicTests.moc"

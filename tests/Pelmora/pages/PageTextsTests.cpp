/*
 * Checks when a page may show a record count or an "empty" message, and which outside link
 * addresses are accepted. Counts and messages depend on whether the source is verified and on how
 * fresh and whole its snapshot is, with age measured against a pinned clock so the limits can be
 * tested to the second. The table tests pass these values in directly, and a further test checks
 * that the overloads taking a model find them there.
 */
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/pages/PageTexts.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Shared by the table rows and the model test, so a change of wording is made in one place.
const QString unverified = u"Connect Notion or refresh to verify this source before treating it as empty."_s;

// A tasks snapshot as read `age` seconds before the pinned moment, complete and without error.
std::optional<CollectionSnapshot> readAgo(qint64 age)
{
    // A negative age puts the read after the pinned moment: readAgo(-60) is stamped 60 seconds
    // ahead.
    const QDateTime now = PelmTest::PageFixture::pinnedClock().now();
    return PelmTest::PageFixture::snapshot(PelmCollection::tasks, {}, now.addSecs(-age));
}

// Works on its own copy, so the caller's snapshot stays as it was. The optional must hold a value,
// because it is dereferenced without a check.
std::optional<CollectionSnapshot> changed(std::optional<CollectionSnapshot> snapshot,
                                          const std::function<void(CollectionSnapshot &)> &change)
{
    change(*snapshot);
    return snapshot;
}

} // namespace

class PageTextsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well, so brand and settings start out the same for each of
    // them.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void knownCount_data();
    void knownCount();
    void emptyMessage_data();
    void emptyMessage();
    void modelFormsReadTheModel();
    void outsideLinkAddress_data();
    void outsideLinkAddress();
};

// A number appears only for a verified source whose snapshot is present, complete, not stale, free
// of errors and dated from 900 seconds back to 60 seconds ahead. When one of these fails, the dash
// says that the count is not known.
void PageTextsTests::knownCount_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<std::optional<CollectionSnapshot>>("snapshot");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("verified and current") << true << readAgo(60) << qsizetype(12) << u"12"_s;
    // A true zero is shown as "0", which keeps it apart from the dash for an unknown count.
    QTest::newRow("zero") << true << readAgo(0) << qsizetype(0) << u"0"_s;
    QTest::newRow("no grouping") << true << readAgo(0) << qsizetype(12345) << u"12345"_s;
    QTest::newRow("unverified") << false << readAgo(60) << qsizetype(12) << u"—"_s;
    QTest::newRow("no snapshot") << true << std::optional<CollectionSnapshot>() << qsizetype(3) << u"—"_s;
    // The age limit is inclusive: 900 seconds still gives the count, 901 gives the dash.
    QTest::newRow("900 seconds old") << true << readAgo(900) << qsizetype(3) << u"3"_s;
    QTest::newRow("901 seconds old") << true << readAgo(901) << qsizetype(3) << u"—"_s;
    // A snapshot slightly ahead of the clock is accepted, up to and including 60 seconds.
    QTest::newRow("60 seconds ahead") << true << readAgo(-60) << qsizetype(3) << u"3"_s;
    QTest::newRow("61 seconds ahead") << true << readAgo(-61) << qsizetype(3) << u"—"_s;
    // This row and the next three start from a snapshot read at the pinned moment, so the one
    // changed field alone leads to the dash.
    QTest::newRow("last-known") << true << changed(readAgo(0), [](CollectionSnapshot &s) { s.stale = true; })
                                << qsizetype(3) << u"—"_s;
    QTest::newRow("partial") << true << changed(readAgo(0), [](CollectionSnapshot &s) { s.complete = false; })
                             << qsizetype(3) << u"—"_s;
    QTest::newRow("with an error") << true
                                   << changed(readAgo(0), [](CollectionSnapshot &s) { s.error = u"Gone"_s; })
                                   << qsizetype(3) << u"—"_s;
    // Without a read time there is no age to test, so the snapshot does not count as current.
    QTest::newRow("never read") << true
                                << changed(readAgo(0), [](CollectionSnapshot &s) { s.updatedAt.reset(); })
                                << qsizetype(3) << u"—"_s;
}

void PageTextsTests::knownCount()
{
    QFETCH(bool, verified);
    QFETCH(std::optional<CollectionSnapshot>, snapshot);
    QFETCH(qsizetype, count);
    QFETCH(QString, expected);
    // The rows were dated from the same pinned clock that is passed here as now; the system time
    // would make their ages meaningless.
    QCOMPARE(PageTexts::knownCount(verified, snapshot, count, PelmTest::PageFixture::pinnedClock().now()),
             expected);
}

// Whether the source can be relied on is decided before the scope: the first three rows give the
// same message for team and mine. Only a verified, current snapshot gets a text that depends on
// the scope.
void PageTextsTests::emptyMessage_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<std::optional<CollectionSnapshot>>("snapshot");
    QTest::addColumn<WorkspaceScope>("scope");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unverified") << false << readAgo(0) << WorkspaceScope(WorkspaceScope::team) << unverified;
    // 3600 seconds is past the 900 that knownCount allows, so an old snapshot cannot support the
    // claim that there is nothing to show.
    QTest::newRow("stale source") << true << readAgo(3600) << WorkspaceScope(WorkspaceScope::team)
                                  << unverified;
    QTest::newRow("no snapshot") << true << std::optional<CollectionSnapshot>()
                                 << WorkspaceScope(WorkspaceScope::mine) << unverified;
    QTest::newRow("my work")
        << true << readAgo(0) << WorkspaceScope(WorkspaceScope::mine)
        << u"No loaded records are assigned to or owned by your verified Notion identity. "
           u"Choose Relevant to me or Team workspace to explore shared work."_s;
    QTest::newRow("relevant")
        << true << readAgo(0) << WorkspaceScope(WorkspaceScope::relevant)
        << u"No loaded records are owned by you or explicitly linked to your work's projects "
           u"or clients. Team workspace shows other permitted records."_s;
    QTest::newRow("team") << true << readAgo(0) << WorkspaceScope(WorkspaceScope::team)
                          << u"No records are available in this connected Pelm source."_s;
}

void PageTextsTests::emptyMessage()
{
    QFETCH(bool, verified);
    QFETCH(std::optional<CollectionSnapshot>, snapshot);
    QFETCH(WorkspaceScope, scope);
    QFETCH(QString, expected);
    QCOMPARE(PageTexts::emptyMessage(verified, snapshot, scope, PelmTest::PageFixture::pinnedClock().now()),
             expected);
}

// Asks a model with nothing loaded first, then loads tasks alone and asks again, so both answers
// come from the same model.
void PageTextsTests::modelFormsReadTheModel()
{
    PelmTest::PageFixture::Model fixture;
    const QDateTime now = PelmTest::PageFixture::pinnedClock().now();
    QCOMPARE(PageTexts::knownCount(*fixture.model, PelmCollection::tasks, 4, now), u"—"_s);
    QCOMPARE(PageTexts::emptyMessage(*fixture.model, PelmCollection::tasks, now), unverified);

    // The snapshot has no records, yet the count below is "4": the number comes from the caller,
    // and the model only decides whether it may be shown.
    fixture.load({{PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, {}, now)}});
    // emptyMessage is given no scope in this form and takes it from the model, so the scope is set
    // before the team text is expected.
    fixture.model->setScope(WorkspaceScope::team);
    QCOMPARE(PageTexts::knownCount(*fixture.model, PelmCollection::tasks, 4, now), u"4"_s);
    // Each collection is judged by its own snapshot, so the loaded tasks do not vouch for
    // projects.
    QCOMPARE(PageTexts::knownCount(*fixture.model, PelmCollection::projects, 4, now), u"—"_s);
    QCOMPARE(PageTexts::emptyMessage(*fixture.model, PelmCollection::tasks, now),
             u"No records are available in this connected Pelm source."_s);
}

// An address is shown when it has some visible text and parses as a URL. The scheme does not
// matter at this point, as the http row shows.
void PageTextsTests::outsideLinkAddress_data()
{
    QTest::addColumn<std::optional<QString>>("address");
    QTest::addColumn<bool>("shown");

    QTest::newRow("none") << std::optional<QString>() << false;
    // This optional holds a value, an empty string, so it takes a different path from the row
    // above and must still be turned down.
    QTest::newRow("empty") << std::optional(QString()) << false;
    QTest::newRow("blank") << std::optional(u"   "_s) << false;
    QTest::newRow("https") << std::optional(u"https://notion.so/command"_s) << true;
    // Shown, though the link rule will not open it.
    QTest::newRow("http") << std::optional(u"http://example.com"_s) << true;
    // The host contains a space and the port is not a number, so no URL comes out of it.
    QTest::newRow("does not parse") << std::optional(u"https://exa mple.com:port"_s) << false;
}

// Only the presence of a result is compared; the parsed URL itself is not looked at.
void PageTextsTests::outsideLinkAddress()
{
    QFETCH(std::optional<QString>, address);
    QFETCH(bool, shown);
    QCOMPARE(OutsideLink::parsed(address).has_value(), shown);
}

PELM_TEST_CLASS(PageTextsTests)

#include "PageTextsTests.moc"

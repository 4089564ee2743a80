/*
 * Checks what a sharing run leaves behind when a write fails, when the batch cap is reached, and
 * when settings or a record change halfway through. A test fills a temporary home, runs the
 * collector through storeRun, then compares the status text with the emulator's request log and
 * the records read back from it. One emulator serves the whole class and is reset before each
 * test, while the request log is also cleared between runs so that counts belong to one run. The
 * brand is global state, replaced once at the start and put back at the end.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"
#include "SharingRunFixture.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QTest>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// The collector is taken by value so the coroutine keeps its own copy while suspended. The result
// is a reference, so the caller must keep it alive until waitFor returns.
QCoro::Task<void> storeRun(EvidenceCollector collector, std::optional<EvidenceSnapshot> &result)
{
    result = co_await collector.runAndShare();
}

QString outcome(int saved, int queued, int conflicts)
{
    return SharingRunFixture::outcome(saved, queued, conflicts);
}

QString rowID(int session)
{
    return SharingRunFixture::rowID(session);
}

// What changes in the workspace or on this Mac while a run corrects its records.
enum class Meanwhile { settingsSaved, recordEdited };

} // namespace

// Sharing runs through the real ntn helper against the Notion emulator, which answers on this
// thread while the run awaits the helper.
class SharingRunHelperTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_notion.start(&error), qPrintable(error));
        m_savedBrand = Brand::current();
        Brand::use(SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s}));
    }

    void init()
    {
        // Pages, faults or requests left by one test would upset the counts of the next.
        QString error;
        QVERIFY2(m_notion.reset(&error), qPrintable(error));
    }

    void cleanupTestCase() { Brand::use(m_savedBrand); }

    void failedFifthWriteThenOnlyWhatIsNew()
    {
        SharingRunFixture mac;
        mac.addSessions(1, 6);
        const EvidenceCollector collector = helperCollector(mac);

        // The first four page posts go through and the fifth is answered with a 502, so the run
        // ends with four verified records out of six.
        m_notion.emulator().addFault({u"POST"_s, u"/v1/pages"_s,
                                      NotionReply::error(502, u"bad_gateway"_s, u"Upstream failed"_s), 0, 1,
                                      4});
        std::optional<EvidenceSnapshot> first;
        QCoro::waitFor(storeRun(collector, first));
        QVERIFY(first);
        QCOMPARE(
            first->sharedStatus,
            u"Shared save not confirmed; stopped this batch. Next run will read the shared source before any further write. 4 records verified."_s);
        // Five counts the failed post as well; the sixth row and the coverage record are not
        // attempted.
        QCOMPARE(postedPages(), 5);

        m_notion.emulator().clearRequests();
        std::optional<EvidenceSnapshot> second;
        QCoro::waitFor(storeRun(collector, second));
        QVERIFY(second);
        QCOMPARE(
            second->sharedStatus,
            u"2 shared records saved and verified this run; 0 queued for later batches; 0 source conflicts need review. No payout or billing records changed."_s);
        // The two rows left over and this Mac's coverage record; nothing shared before is written again.
        QCOMPARE(postedPages(), 3);
        // The first run stopped before its coverage record, so the second has none to update and
        // must post it as a new page.
        QVERIFY(!m_notion.emulator().requestLines().join(u'\n').contains(u"PATCH"_s));
        QCOMPARE(mac.store().snapshot(), *second);
    }

    void cappedBatchLeavesTheRestToTheNextRun()
    {
        SharingRunFixture mac;
        mac.addSessions(1, 23);
        const EvidenceCollector collector = helperCollector(mac);

        QCOMPARE(run(collector).sharedStatus, outcome(20, 3, 0));
        // Twenty evidence records and this Mac's coverage record.
        QCOMPARE(postedPages(), 21);
        QMap<QString, WorkRecord> shared = sharedRecords();
        QCOMPARE(shared.size(), 20);
        // Sessions start a minute apart, so the twenty oldest of the 23 are sessions 1 to 20 and
        // the cut falls just before 21.
        QVERIFY(shared.contains(rowID(20)) && !shared.contains(rowID(21)));

        m_notion.emulator().clearRequests();
        QCOMPARE(run(collector).sharedStatus, outcome(3, 0, 0));
        QCOMPARE(postedPages(), 3);
        // The coverage record exists since the first run, so this time it is patched instead of
        // posted: three posts for sessions 21 to 23 and one patch.
        QCOMPARE(patchedPages(), 1);
        QCOMPARE(sharedRecords().size(), 23);
    }

    void changeBehindTheRunStopsIt_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("corrected");
        // Settings are compared before each row, so the row being written when they change is
        // still corrected.
        QTest::newRow("settings saved")
            << Meanwhile::settingsSaved << u"Stopped because source settings changed."_s << 2;
        QTest::newRow("shared record edited")
            << Meanwhile::recordEdited
            << u"Shared save not confirmed; stopped this batch. Next run will read the shared source before any further write. 1 records verified."_s
            << 1;
    }

    void changeBehindTheRunStopsIt()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(QString, status);
        QFETCH(int, corrected);

        SharingRunFixture mac;
        mac.addSessions(1, 4);
        const EvidenceCollector collector = helperCollector(mac);
        QCOMPARE(run(collector).sharedStatus, outcome(4, 0, 0));
        const QMap<QString, WorkRecord> before = sharedRecords();
        QCOMPARE(before.size(), 4);

        // Every session grew, so each record needs a correction, oldest first; the change comes
        // while the second is being corrected.
        for (int session = 1; session <= 4; ++session)
            mac.growSession(session);
        // The page id is looked up before the run because the watcher recognises the second record
        // by finding this id in a request path.
        const QString second = before.value(rowID(2)).id;
        bool changed = false;
        const QMetaObject::Connection watch = connect(
            &m_notion.emulator(), &NotionEmulator::requestReceived, this,
            [&](const NotionRequestRecord &record) {
                // Only the first request for the second record makes the change. Later requests
                // for the same page, including its correction, pass untouched.
                if (changed || !record.path.contains(second))
                    return;
                changed = true;
                if (meanwhile == Meanwhile::settingsSaved) {
                    // A copy is altered and saved, so the settings on disk differ from the ones
                    // the run started with while the fixture's own stay as they were.
                    EvidenceSettings saved = mac.settings();
                    saved.timing = true;
                    (void)mac.store().save(saved);
                } else {
                    (void)m_notion.emulator().changePage(
                        second,
                        {{u"Priority"_s, QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, u"P3"_s}}}}}});
                }
            });
        // Drops the first run's requests, so the patch count below covers corrections alone.
        m_notion.emulator().clearRequests();
        const EvidenceSnapshot snapshot = run(collector);
        // The watcher holds references to local variables, so it is removed before a failing check
        // can return from this function.
        disconnect(watch);
        // Without this, a run that never asked for the second record would be judged as if the
        // change had happened.
        QVERIFY(changed);
        QCOMPARE(snapshot.sharedStatus, status);
        QCOMPARE(mac.store().snapshot(), snapshot);

        // The corrected records carry the grown sessions; the others, and the coverage record,
        // are as the first run left them.
        QCOMPARE(patchedPages(), corrected);
        const QMap<QString, WorkRecord> after = sharedRecords();
        for (int session = 1; session <= 4; ++session) {
            const std::optional<ContributionEvidence> row =
                ContributionEvidence::parse(after.value(rowID(session)));
            QVERIFY(row && row->tokens);
            // Grown sessions log 5,001 to 5,004 tokens and untouched records hold 1,001 to 1,004,
            // so 5,000 separates them. With two corrected, sessions 1 and 2 must be above it and 3
            // and 4 below.
            QCOMPARE(*row->tokens > 5'000, session <= corrected);
        }
        if (meanwhile == Meanwhile::recordEdited) {
            // The outside edit must survive the stopped run.
            const std::optional<QJsonObject> page = m_notion.emulator().workspace().page(second);
            QVERIFY(page);
            QCOMPARE(page->value(u"properties"_s)[u"Priority"_s][u"select"_s][u"name"_s].toString(), u"P3"_s);
        }
    }

private:
    // The helper is the one under the emulator's HOME.
    static EvidenceCollector helperCollector(const SharingRunFixture &mac)
    {
        // Sources, store and clock match the fixture's own collector. The difference is the
        // service, which gets no transport here and so goes through the helper.
        EvidenceSourceConfiguration sources = EvidenceSourceFixture::configuration(mac.home());
        sources.codexSessions = mac.sessions();
        return EvidenceCollector(
            sources, mac.store(), [] { return NotionService(std::nullopt); }, &SharingRunFixture::now);
    }

    static EvidenceSnapshot run(const EvidenceCollector &collector)
    {
        std::optional<EvidenceSnapshot> result;
        // waitFor keeps the event loop turning, which lets the emulator answer on this same
        // thread.
        QCoro::waitFor(storeRun(collector, result));
        // A missing result becomes a status that no test expects, so the comparison fails with a
        // readable message.
        return result ? *result : EvidenceSnapshot({}, {}, u"No run"_s);
    }

    // The shared evidence records by evidence id, read through the helper.
    static QMap<QString, WorkRecord> sharedRecords()
    {
        std::optional<CollectionSnapshot> tasks;
        // The closure is a temporary that lasts until waitFor returns, so its reference to tasks
        // stays valid across the suspension.
        QCoro::waitFor([&tasks]() -> QCoro::Task<void> {
            tasks = co_await NotionService(std::nullopt).fetch(PelmCollection::tasks);
        }());
        // Keyed by evidence id, so two records with the same id would leave one entry; the post
        // counts are what reveal a duplicate. Coverage records do not parse as evidence and are
        // left out.
        QMap<QString, WorkRecord> records;
        for (const WorkRecord &record : tasks ? tasks->records : QList<WorkRecord>()) {
            if (const std::optional<ContributionEvidence> row = ContributionEvidence::parse(record))
                records.insert(row->id, record);
        }
        return records;
    }

    // Matches the whole request line, so posts to other paths are not counted.
    int postedPages() { return int(m_notion.emulator().requestLines().count(u"POST /v1/pages"_s)); }
    int patchedPages()
    {
        int count = 0;
        // A patch line ends with the page id, so it is matched by its beginning. Evidence
        // corrections and coverage updates both count.
        for (const QString &line : m_notion.emulator().requestLines())
            count += line.startsWith(u"PATCH /v1/pages/"_s) ? 1 : 0;
        return count;
    }

    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
};

PELM_TEST_CLASS(SharingRunHelperTest)
#include "SharingRunHelperTest.moc"

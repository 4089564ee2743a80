/*
 * Runs the collector from start to finish and checks three things after each run: the status text,
 * the requests sent, and the records in the workspace. For every test, init builds a new
 * workspace, a transport on top of it and a temporary Mac, and cleanup takes them down in reverse.
 * Tests cause trouble by failing a chosen request, by changing state from an observer at the
 * second page post, or by planting copies with create. Evidence and coverage records share the
 * tasks collection, so the reading helpers tell them apart by which parser accepts them.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/contributions/SharedEvidenceReport.h"
#include "PelmCore/evidence/CollectorLock.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"
#include "SharingRunFixture.h"
#include "support/NotionEmulator.h"
#include "support/RoutedNotionTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

QString outcome(int saved, int queued, int conflicts)
{
    return SharingRunFixture::outcome(saved, queued, conflicts);
}

// Counts exact matches, so a post to a longer path does not count as a new page.
qsizetype count(const QStringList &requests, const QString &request)
{
    return requests.count(request);
}

} // namespace

// Whole sharing runs against the Notion emulator's workspace, answered in process.
class SharingRunTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The brand is global, so it is kept here and put back in cleanup for the test classes
        // that follow.
        m_savedBrand = Brand::current();
        Brand::use(SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s}));
        m_workspace.emplace();
        QString error;
        QVERIFY2(m_workspace->loadFile(NotionEmulator::defaultFixturePath(), &error), qPrintable(error));
        m_transport = std::make_shared<RoutedNotionTransport>(*m_workspace);
        m_mac.emplace();
    }

    void cleanup()
    {
        // The transport was built on the workspace, so it is released first.
        m_mac.reset();
        m_transport.reset();
        m_workspace.reset();
        Brand::use(m_savedBrand);
    }

    void collectionOffTouchesNothing()
    {
        m_mac->settings().enabled = false;
        // The run reads its settings from the store, so the switch has to be saved to take effect.
        m_mac->saveSettings();
        m_mac->addSessions(1, 2);
        const EvidenceSnapshot snapshot = run();
        QCOMPARE(snapshot.sharedStatus, u"Background collection is disabled or needs setup."_s);
        QVERIFY(snapshot.evidence.isEmpty() && snapshot.coverage.isEmpty());
        QVERIFY(m_transport->requests().isEmpty());
        // Neither file may exist: a disabled run ends before it takes the lock or saves a
        // snapshot.
        QVERIFY(!QFileInfo::exists(m_mac->store().root() + u"/snapshot.json"_s));
        QVERIFY(!QFileInfo::exists(m_mac->store().root() + u"/collector.lock"_s));
    }

    void heldLockReturnsTheStoredSnapshot()
    {
        m_mac->addSessions(1, 2);
        const EvidenceSnapshot stored({}, {}, SharingRunFixture::now(), u"Earlier run"_s);
        // Gives the blocked run something recognisable to return. The two sessions above must not
        // show up in it.
        QVERIFY(!m_mac->store().write(stored.toJson(), u"snapshot.json"_s));
        // The lock belongs to this object, so it stays held until the test returns and covers the
        // run below.
        const CollectorLock other(m_mac->store().root());
        QVERIFY(other.held());
        QCOMPARE(run(), stored);
        QVERIFY(m_transport->requests().isEmpty());
    }

    void unverifiedIdentityPostsNothing()
    {
        m_mac->addSessions(1, 3);
        // Position 0 fails the first matching request.
        m_transport->failRequest(u"GET"_s, u"/v1/users/me"_s, 0);
        const EvidenceSnapshot snapshot = run();
        QCOMPARE(snapshot.sharedStatus,
                 u"Shared source unavailable. Evidence is saved on this computer; nothing was posted."_s);
        QCOMPARE(snapshot.evidence.size(), 3);
        // The identity check is the first request, and its failure ends all contact with the
        // workspace.
        QCOMPARE(m_transport->requests(), QStringList{u"GET /v1/users/me"_s});
        // The rows are kept on this Mac all the same.
        QCOMPARE(m_mac->store().snapshot(), snapshot);
    }

    void batchesAreCappedAndLaterRunsShareOnlyWhatIsNew()
    {
        m_mac->addSessions(1, 25);
        const EvidenceSnapshot first = run();
        QCOMPARE(first.sharedStatus, outcome(20, 5, 0));
        // Twenty evidence records, the cap for one run, plus one new coverage record.
        QCOMPARE(count(m_transport->requests(), u"POST /v1/pages"_s), 21);
        QCOMPARE(sharedEvidence().size(), 20);
        // The oldest rows went first.
        QVERIFY(sharedIDs().contains(rowID(1)) && !sharedIDs().contains(rowID(21)));
        QCOMPARE(reports().size(), 1);
        QCOMPARE(m_mac->store().snapshot(), first);

        // The reading helpers use the same transport as the run, so the log is cleared before each
        // run whose requests are counted.
        m_transport->clearRequests();
        QCOMPARE(run().sharedStatus, outcome(5, 0, 0));
        // Sessions 21 to 25 only; the coverage record already exists and needs no post.
        QCOMPARE(count(m_transport->requests(), u"POST /v1/pages"_s), 5);
        QCOMPARE(sharedEvidence().size(), 25);
        QCOMPARE(reports().size(), 1);

        // Nothing changed: no evidence write, the coverage record updated in place.
        m_transport->clearRequests();
        QCOMPARE(run().sharedStatus, outcome(0, 0, 0));
        QCOMPARE(count(m_transport->requests(), u"POST /v1/pages"_s), 0);
        QCOMPARE(count(m_transport->requests(), u"PATCH /v1/pages/"_s + reportRecordID()), 1);

        // A session that grew is corrected in its own record.
        m_mac->growSession(3);
        m_transport->clearRequests();
        QCOMPARE(run().sharedStatus, outcome(1, 0, 0));
        QCOMPARE(count(m_transport->requests(), u"POST /v1/pages"_s), 0);
        // Still 25, so the correction did not add a second record for session 3.
        QCOMPARE(sharedEvidence().size(), 25);
    }

    void unconfirmedWriteStopsTheBatch_data()
    {
        QTest::addColumn<int>("failing");
        // The number is a zero-based position among the page posts, and so also the count of
        // records saved before the failure: at 4, four are verified and the fifth is not.
        QTest::newRow("first write") << 0;
        QTest::newRow("fifth write") << 4;
    }

    void unconfirmedWriteStopsTheBatch()
    {
        QFETCH(int, failing);
        m_mac->addSessions(1, 8);
        m_transport->failRequest(u"POST"_s, u"/v1/pages"_s, failing);
        const EvidenceSnapshot snapshot = run();
        QCOMPARE(snapshot.sharedStatus,
                 QStringLiteral(
                     "Shared save not confirmed; stopped this batch. Next run will read the shared source "
                     "before any further write. %1 records verified.")
                     .arg(failing));
        QCOMPARE(sharedEvidence().size(), failing);
        // The coverage record comes after the evidence, so a stopped batch leaves none.
        QVERIFY(reports().isEmpty());
        // All eight rows are stored on this Mac however few were shared.
        QCOMPARE(m_mac->store().snapshot().evidence.size(), 8);
    }

    void accountSwitchStopsTheBatch()
    {
        m_mac->addSessions(1, 5);
        int posts = 0;
        m_transport->observe([this, &posts](const NotionRequestRecord &record) {
            // The counter is last in the condition, so it moves only for page posts. The account
            // changes as the second one arrives.
            if (record.method == u"POST"_s && record.path == u"/v1/pages"_s && ++posts == 2)
                m_workspace->setSignedIn(u"otherPersonBot"_s);
        });
        const EvidenceSnapshot snapshot = run();
        QCOMPARE(
            snapshot.sharedStatus,
            u"Shared save not confirmed; stopped this batch. Next run will read the shared source before any further write. 2 records verified."_s);
        // The second record still counts as verified, and the new account is noticed before a
        // third is stored.
        QCOMPARE(sharedEvidence().size(), 2);
    }

    void settingsSavedMeanwhileStopTheRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("login") << u"login"_s;
        // The file keeps its size: the check must read what it says.
        QTest::newRow("device id") << u"device id"_s;
        QTest::newRow("file removed") << u"file removed"_s;
    }

    void settingsSavedMeanwhileStopTheRun()
    {
        QFETCH(QString, change);
        m_mac->addSessions(1, 5);
        int posts = 0;
        m_transport->observe([this, &posts, change](const NotionRequestRecord &record) {
            if (record.method == u"POST"_s && record.path == u"/v1/pages"_s && ++posts == 2) {
                EvidenceSettings changed = m_mac->settings();
                if (change == u"login"_s)
                    changed.githubLogin = u"someone-else"_s;
                else
                    changed.deviceID = EvidenceSettings().deviceID;
                // A settings file that has gone missing must stop the run just as an altered one
                // does. A failed check here leaves only the observer, so the run itself carries
                // on.
                if (change == u"file removed"_s)
                    QVERIFY(QFile::remove(m_mac->store().root() + u"/settings.json"_s));
                else
                    (void)m_mac->store().save(changed);
            }
        });
        QCOMPARE(run().sharedStatus, u"Stopped because source settings changed."_s);
        // The change arrives with the second post, which is completed; the run stops before the
        // third row.
        QCOMPARE(sharedEvidence().size(), 2);
        QVERIFY(reports().isEmpty());
    }

    void ambiguousSharedCopiesAreConflicts()
    {
        m_mac->addSessions(1, 3);
        QCOMPARE(run().sharedStatus, outcome(3, 0, 0));
        // Someone shares session 1 a second time, and session 2 under the other partner's name.
        const QList<ContributionEvidence> local = m_mac->store().snapshot().evidence;
        for (const ContributionEvidence &row : local) {
            // An exact copy: two records now claim the same evidence id, and nothing tells which
            // one to correct.
            if (row.id == rowID(1))
                QVERIFY(create(row.title, row.summary()));
            if (row.id == rowID(2)) {
                // The id is kept while contributor and tokens differ, so the two records disagree
                // about whose session it is.
                ContributionEvidence other = row;
                other.contributor = u"Meris"_s;
                other.tokens = 1;
                QVERIFY(create(row.title, other.summary()));
            }
        }
        m_mac->growSession(1);
        m_mac->growSession(2);
        // Sessions 1 and 2 need corrections but are ambiguous, and session 3 has not changed, so
        // nothing is saved and two conflicts are reported.
        QCOMPARE(run().sharedStatus, outcome(0, 0, 2));
        // A repeat gives the same answer, as a conflict is left for a person and not settled by
        // running again.
        QCOMPARE(run().sharedStatus, outcome(0, 0, 2));
    }

    void coverageRecordFoundByDevice()
    {
        m_mac->addSessions(1, 1);
        QCOMPARE(run().sharedStatus, outcome(1, 0, 0));
        const QString first = reportRecordID();
        // This Mac changes hands but keeps its device id: the same record is updated. The session
        // shared under the earlier partner's name is now a conflict.
        m_mac->settings().contributor = u"Meris"_s;
        m_mac->saveSettings();
        QCOMPARE(run().sharedStatus, outcome(0, 0, 1));
        QCOMPARE(reports().size(), 1);
        QCOMPARE(reportRecordID(), first);
        // The title still opens with the earlier name, so updating the record leaves its title
        // alone.
        QVERIFY(recordTitle(first).startsWith(u"Tavo"_s));

        // Two records of this Mac: no coverage write.
        const SharedEvidenceReport report(m_mac->settings(), m_mac->store().snapshot());
        QVERIFY(create(u"Copy"_s, report.summary()));
        // The coverage message is added after the batch outcome, so only the end of the status is
        // compared.
        QVERIFY(run().sharedStatus.endsWith(
            u" Source coverage could not be shared (record conflict or size limit)."_s));
    }

private:
    // Each call makes a new collector, so what one run knows of the last comes from the store and
    // the workspace.
    EvidenceSnapshot run() const { return m_mac->collector(m_transport).runAndShareBlocking(); }

    static QString rowID(int session) { return SharingRunFixture::rowID(session); }

    QList<WorkRecord> tasks() const
    {
        NotionService service(m_transport, false);
        auto task = service.fetch(PelmCollection::tasks);
        std::optional<CollectionSnapshot> snapshot;
        // The lambda refers to task and snapshot, which both outlive the wait. If the fetch gives
        // nothing, the caller gets an empty list.
        QCoro::waitFor([&]() -> QCoro::Task<void> { snapshot = co_await task; }());
        return snapshot ? snapshot->records : QList<WorkRecord>();
    }

    QList<ContributionEvidence> sharedEvidence() const
    {
        // A list keeps repeated ids, so its size also shows when a row was shared twice.
        QList<ContributionEvidence> rows;
        for (const WorkRecord &record : tasks()) {
            if (const auto row = ContributionEvidence::parse(record))
                rows.append(*row);
        }
        return rows;
    }

    QStringList sharedIDs() const
    {
        QStringList ids;
        for (const ContributionEvidence &row : sharedEvidence())
            ids.append(row.id);
        return ids;
    }

    QList<WorkRecord> reports() const
    {
        QList<WorkRecord> found;
        for (const WorkRecord &record : tasks()) {
            if (SharedEvidenceReport::parse(record))
                found.append(record);
        }
        return found;
    }

    QString reportRecordID() const
    {
        const QList<WorkRecord> found = reports();
        // Empty when no coverage record exists. With several it takes the first, so callers that
        // rely on the id check that there is just one.
        return found.isEmpty() ? QString() : found.first().id;
    }

    QString recordTitle(const QString &id) const
    {
        for (const WorkRecord &record : tasks()) {
            if (record.id == id)
                return record.title;
        }
        return {};
    }

    // Writes a task directly, without the collector's checks, which is how tests plant the
    // duplicates a run has to cope with.
    bool create(const QString &title, const QString &summary) const
    {
        NotionService service(m_transport, false);
        WorkDraft draft{PelmCollection::tasks, title, {}, {}, {}, {}, summary, {}, {}, {}};
        auto task = service.create(draft, std::nullopt);
        bool created = false;
        QCoro::waitFor([&]() -> QCoro::Task<void> { created = (co_await task).hasValue(); }());
        return created;
    }

    // The optionals let init build fresh objects for each test, since one instance of this class
    // runs them all.
    BrandConfig m_savedBrand;
    std::optional<NotionWorkspaceStore> m_workspace;
    std::shared_ptr<RoutedNotionTransport> m_transport;
    std::optional<SharingRunFixture> m_mac;
};

PELM_TEST_CLASS(SharingRunTest)
#include "SharingRunTest.moc"

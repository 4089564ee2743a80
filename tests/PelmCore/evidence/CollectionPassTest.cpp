/*
 * Runs whole collection passes and checks the resulting snapshot: the evidence rows, one coverage
 * entry per source, and the shared status. SharingRunFixture provides the home folder, the store
 * and the settings, and is rebuilt for every test and data row. A test first prepares stored rows,
 * session logs or a fake tool, then calls collect with a fixed time. The snapshot therefore
 * depends on three inputs: the settings, what the sources return now, and what the store held
 * before.
 */
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"
#include "SharingRunFixture.h"
#include "support/FakeTool.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// Builds a row dated 40 days before the fixture's now. The compute tests use a 30-day window, so a
// row this old can only reach a snapshot from the store.
ContributionEvidence storedRow(const QString &key, const QString &contributor,
                               const QString &title = u"Stored"_s)
{
    return ContributionEvidence(key, EvidenceKind::compute, contributor,
                                SharingRunFixture::now().addDays(-40), title, u"Detail"_s, std::nullopt,
                                std::nullopt, std::nullopt, 10);
}

} // namespace

// One local collection pass: which sources run, what each reports, and what is kept.
class CollectionPassTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_mac.emplace(); }
    // QTest calls this even after a failed check, so a fixture never outlives its test.
    void cleanup() { m_mac.reset(); }

    // Each row spoils one of the three settings and leaves the other two usable. The name
    // "Unattributed" counts as having no contributor.
    void settingsGate_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("contributor");
        QTest::addColumn<QString>("login");
        QTest::newRow("collection off") << false << u"Tavo"_s << u"tavo-dev"_s;
        QTest::newRow("no partner") << true << u"Unattributed"_s << u"tavo-dev"_s;
        QTest::newRow("login GitHub refuses") << true << u"Tavo"_s << u"-bad login-"_s;
    }

    void settingsGate()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, contributor);
        QFETCH(QString, login);
        // With a row in the store that belongs to Tavo, the empty result shows that a closed gate
        // holds back stored evidence too, not just new collection.
        storeRows({storedRow(u"a"_s, u"Tavo"_s)});
        EvidenceSettings settings = m_mac->settings();
        settings.enabled = enabled;
        settings.contributor = contributor;
        settings.githubLogin = login;
        const EvidenceSnapshot snapshot = collector().collect(settings, SharingRunFixture::now());
        QVERIFY(snapshot.evidence.isEmpty() && snapshot.coverage.isEmpty());
        QCOMPARE(snapshot.sharedStatus, u"Choose this computer's contributor and enable collection."_s);
    }

    void everySourceReportsInOrder()
    {
        EvidenceSettings settings = m_mac->settings();
        // GitHub and email are switched on without their tools being set up, so both report a
        // problem. Timing is switched off, which gives "Paused" instead.
        settings.github = true;
        settings.email = true;
        settings.timing = false;
        m_mac->addSessions(1, 2);
        const EvidenceSnapshot snapshot = collector().collect(settings, SharingRunFixture::now());
        // Checked first because the loop below indexes all five entries.
        QCOMPARE(snapshot.coverage.size(), 5);
        const QStringList kinds{u"GitHub"_s, u"Company email"_s, u"Timing"_s, u"Compute"_s, u"Invoicing"_s};
        const QStringList statuses{u"Needs attention"_s, u"Needs attention"_s, u"Paused"_s, u"Checked"_s,
                                   u"Not connected"_s};
        const QStringList details{
            u"Install and sign into gh on this computer to connect this source."_s,
            u"Install and sign into spark on this computer to connect this source."_s,
            u"Collection is disabled on this computer."_s,
            u"2 Pelm-scoped Codex usage observations. Tokens are compute evidence, not billed cost or human hours. Other AI providers are not connected."_s,
            u"Pelm invoicing provider and company account have not been configured. No revenue is inferred from email or ticket activity."_s};
        for (int index = 0; index < 5; ++index) {
            QCOMPARE(snapshot.coverage.at(index).kind.rawValue(), kinds.at(index));
            QCOMPARE(snapshot.coverage.at(index).status, statuses.at(index));
            QCOMPARE(snapshot.coverage.at(index).detail, details.at(index));
        }
        // Both rows come from the compute source; the two failing sources add none and do not stop
        // the pass.
        QCOMPARE(snapshot.evidence.size(), 2);
        QCOMPARE(snapshot.checkedAt, SharingRunFixture::now());
        QCOMPARE(snapshot.sharedStatus, u"Collected locally; shared sync pending."_s);
    }

    void storedRowsOfThisPartnerCarryOn()
    {
        EvidenceSettings settings = m_mac->settings();
        settings.compute = false;
        // Only a and d belong to the configured contributor. The rows of Meris and of nobody are
        // dropped, and the two that stay keep their stored order. Compute is off, so nothing new
        // can mix in.
        storeRows({storedRow(u"a"_s, u"Tavo"_s), storedRow(u"b"_s, u"Meris"_s),
                   storedRow(u"c"_s, u"Unattributed"_s), storedRow(u"d"_s, u"Tavo"_s)});
        const EvidenceSnapshot snapshot = collector().collect(settings, SharingRunFixture::now());
        QCOMPARE(snapshot.evidence.size(), 2);
        // A row's id is derived from the key it was given, so the expected value goes through the
        // same function.
        QCOMPARE(snapshot.evidence.at(0).id, ContributionEvidence::key(u"a"_s));
        QCOMPARE(snapshot.evidence.at(1).id, ContributionEvidence::key(u"d"_s));
        // Stops before index 4, the invoicing entry, which reports "Not connected" rather than
        // "Paused".
        for (int index = 0; index < 4; ++index)
            QCOMPARE(snapshot.coverage.at(index).status, u"Paused"_s);
    }

    void returnedRowsReplaceStoredOnes()
    {
        m_mac->addSessions(1, 1);
        // The same key that the compute source builds for this session and day: codex, session id,
        // date. Stored and fresh row therefore get the same id.
        const QString key = u"codex:session-1:2026-11-27"_s;
        storeRows({storedRow(key, u"Tavo"_s, u"Old title"_s)});
        const EvidenceSnapshot snapshot = collector().collect(m_mac->settings(), SharingRunFixture::now());
        // One row means that the two were merged by id, and the title shows that the fresh one
        // won.
        QCOMPARE(snapshot.evidence.size(), 1);
        QCOMPARE(snapshot.evidence.first().title, u"Pelm Codex session \u00b7 2026-11-27"_s);
    }

    void failingSourceKeepsItsEarlierRows()
    {
        storeRows({storedRow(u"a"_s, u"Tavo"_s)});
        EvidenceSourceConfiguration sources = EvidenceSourceFixture::configuration(m_mac->home());
        // Pointing at a folder that does not exist makes the compute source fail, instead of
        // finding no sessions.
        sources.codexSessions = m_mac->home() + u"/missing"_s;
        // Built by hand because the fixture's own collector would use the unchanged source
        // configuration.
        const EvidenceCollector collector(
            sources, m_mac->store(), [] { return NotionService(std::nullopt); }, &SharingRunFixture::now);
        const EvidenceSnapshot snapshot = collector.collect(m_mac->settings(), SharingRunFixture::now());
        QCOMPARE(snapshot.coverage.at(3).status, u"Needs attention"_s);
        QCOMPARE(snapshot.coverage.at(3).detail, u"Codex session usage is not available on this computer."_s);
        // A failed source says nothing about its earlier evidence, so the stored row stays.
        QCOMPARE(snapshot.evidence.size(), 1);
    }

    void failedToolIsLoggedWithoutItsSecrets()
    {
        // The first call prints a token. The second fails and echoes GH_TOKEN from its
        // environment, so the token reaches standard error only if the collector passed it on.
        FakeTool gh(m_mac->home() + u"/.local/bin"_s, u"gh"_s,
                    "[ \"$n\" = 2 ] && echo \"HTTP 401: Bad credentials for $GH_TOKEN\" >&2");
        gh.answer(1, "gho_secret\n");
        gh.answer(2, {}, 4);
        EvidenceSettings settings = m_mac->settings();
        settings.github = true;
        // Has to be registered before the pass. The test fails if no such warning arrives, and a
        // warning with the token in place of the redaction mark would not match.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^GitHub source failed: The tool exited with "
                                                              u"code 4\\.\nStandard error:\nHTTP 401: Bad "
                                                              u"credentials for \\[redacted\\]"_s));
        const EvidenceSnapshot snapshot = collector().collect(settings, SharingRunFixture::now());
        QCOMPARE(snapshot.coverage.at(0).status, u"Needs attention"_s);
        // The coverage entry shows the fixed text only; what the tool said goes to the log.
        QCOMPARE(snapshot.coverage.at(0).detail,
                 u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s);
    }

    void unreadableSnapshotStartsEmpty()
    {
        // Puts text that is not JSON where the previous snapshot is read from. The pass must still
        // return the fresh row.
        QFile file(m_mac->store().root() + u"/snapshot.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{not json");
        file.close();
        m_mac->addSessions(1, 1);
        QCOMPARE(collector().collect(m_mac->settings(), SharingRunFixture::now()).evidence.size(), 1);
    }

private:
    EvidenceCollector collector() const { return m_mac->collector(nullptr); }

    // A write returns its error, so an empty result means success. QVERIFY leaves only this
    // helper, and the calling test carries on after a failure here.
    void storeRows(const QList<ContributionEvidence> &rows) const
    {
        QVERIFY(!m_mac->store().write(EvidenceSnapshot(rows, {}, u"Stored"_s).toJson(), u"snapshot.json"_s));
    }

    std::optional<SharingRunFixture> m_mac;
};

PELM_TEST_CLASS(CollectionPassTest)
#include "CollectionPassTest.moc"

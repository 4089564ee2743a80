#include "PelmCore/brand/Brand.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"
#include "SharingRunFixture.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> storeRun(EvidenceCollector collector, std::optional<EvidenceSnapshot> &result)
{
    result = co_await collector.runAndShare();
}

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

    void cleanupTestCase() { Brand::use(m_savedBrand); }

    void failedFifthWriteThenOnlyWhatIsNew()
    {
        SharingRunFixture mac;
        mac.addSessions(1, 6);
        // The helper is the one under the emulator's HOME.
        const auto collector = [&mac] {
            EvidenceSourceConfiguration sources = EvidenceSourceFixture::configuration(mac.home());
            sources.codexSessions = mac.sessions();
            return EvidenceCollector(
                sources, mac.store(), [] { return NotionService(std::nullopt); }, &SharingRunFixture::now);
        }();

        m_notion.emulator().addFault({u"POST"_s, u"/v1/pages"_s,
                                      NotionReply::error(502, u"bad_gateway"_s, u"Upstream failed"_s), 0, 1,
                                      4});
        std::optional<EvidenceSnapshot> first;
        QCoro::waitFor(storeRun(collector, first));
        QVERIFY(first);
        QCOMPARE(
            first->sharedStatus,
            u"Shared save not confirmed; stopped this batch. Next run will read the shared source before any further write. 4 records verified."_s);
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
        QVERIFY(!m_notion.emulator().requestLines().join(u'\n').contains(u"PATCH"_s));
        QCOMPARE(mac.store().snapshot(), *second);
    }

private:
    int postedPages() { return int(m_notion.emulator().requestLines().count(u"POST /v1/pages"_s)); }

    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
};

PELM_TEST_CLASS(SharingRunHelperTest)
#include "SharingRunHelperTest.moc"

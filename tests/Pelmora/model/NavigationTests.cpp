#include "PelmCore/brand/Brand.h"
#include "Pelmora/model/PlanLayout.h"
#include "Pelmora/model/SupportQueue.h"
#include "Pelmora/model/WorkspaceArea.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using Pelmora::PlanLayout;
using Pelmora::SupportQueue;
using Pelmora::WorkspaceArea;

class NavigationTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void areasRoundTripThroughTheirTitles();
    void areaCollections_data();
    void areaCollections();
    void switchedOffAreasFollowTheBrandInForce();
    void queuesAndLayoutsReadTheirTitlesOnly();
};

void NavigationTests::areasRoundTripThroughTheirTitles()
{
    QStringList titles;
    for (const WorkspaceArea area : WorkspaceArea::allCases()) {
        titles.append(area.rawValue());
        QCOMPARE(WorkspaceArea::fromRawValue(area.rawValue()), std::optional(area));
        QVERIFY(!area.icon().isEmpty());
        QVERIFY(!area.subtitle().isEmpty());
    }
    QCOMPARE(titles,
             (QStringList{u"Today"_s, u"Projects"_s, u"Timeline"_s, u"Team planning"_s, u"Support"_s,
                          u"Clients"_s, u"Meetings"_s, u"Decisions"_s, u"Knowledge"_s, u"Documents"_s,
                          u"Notion library"_s, u"Company pulse"_s, u"Contributions"_s, u"Settings"_s}));
    QCOMPARE(WorkspaceArea::fromRawValue(u"today"_s), std::nullopt);
    QCOMPARE(WorkspaceArea::fromRawValue(u"Today "_s), std::nullopt);
}

void NavigationTests::areaCollections_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("collection"); // -1: none

    QTest::newRow("overview") << int(WorkspaceArea::overview) << -1;
    QTest::newRow("plan lists tasks") << int(WorkspaceArea::plan) << int(PelmCollection::tasks);
    QTest::newRow("support lists tasks") << int(WorkspaceArea::support) << int(PelmCollection::tasks);
    QTest::newRow("clients") << int(WorkspaceArea::clients) << int(PelmCollection::clients);
    QTest::newRow("library") << int(WorkspaceArea::library) << -1;
}

void NavigationTests::areaCollections()
{
    QFETCH(int, area);
    QFETCH(int, collection);
    const std::optional<PelmCollection> listed = WorkspaceArea(WorkspaceArea::Case(area)).collection();
    QCOMPARE(listed ? int(listed->value()) : -1, collection);
}

void NavigationTests::switchedOffAreasFollowTheBrandInForce()
{
    BrandConfig brand = BrandConfig::pelm();
    brand.features = BrandFeatures::all();
    Brand::use(brand);
    for (const WorkspaceArea area : WorkspaceArea::allCases())
        QVERIFY2(area.isEnabled(), qPrintable(area.rawValue()));

    brand.features = BrandFeatures();
    Brand::use(brand);
    QStringList enabled;
    for (const WorkspaceArea area : WorkspaceArea::allCases()) {
        if (area.isEnabled())
            enabled.append(area.rawValue());
    }
    QCOMPARE(enabled, (QStringList{u"Today"_s, u"Projects"_s, u"Timeline"_s, u"Team planning"_s, u"Clients"_s,
                                   u"Settings"_s}));
}

void NavigationTests::queuesAndLayoutsReadTheirTitlesOnly()
{
    QStringList queues;
    for (const SupportQueue queue : SupportQueue::allCases())
        queues.append(queue.rawValue());
    QCOMPARE(queues, (QStringList{u"Open"_s, u"Needs follow-up"_s, u"Unassigned"_s, u"Blocked"_s,
                                  u"All requests"_s, u"Finished"_s}));
    QCOMPARE(SupportQueue::fromRawValue(u"Needs follow-up"_s),
             std::optional(SupportQueue(SupportQueue::followUp)));
    QCOMPARE(SupportQueue::fromRawValue(u"open"_s), std::nullopt);
    QCOMPARE(PlanLayout::fromRawValue(u"Board"_s), std::optional(PlanLayout(PlanLayout::board)));
    QCOMPARE(PlanLayout::fromRawValue(u"Grid"_s), std::nullopt);
}

PELM_TEST_CLASS(NavigationTests)
#include "NavigationTests.moc"

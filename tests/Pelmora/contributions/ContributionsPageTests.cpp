#include "PelmCore/contributions/ContributionKind.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/AutomaticContributionsCard.h"
#include "Pelmora/contributions/CardRowList.h"
#include "Pelmora/contributions/CardRowModel.h"
#include "Pelmora/contributions/ContributionForm.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "support/DesignSystemFixture.h"
#include "support/EvidenceStandIn.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

QCoro::Task<bool> refuseWithoutNotice(WorkDraft)
{
    co_return false;
}

QCoro::Task<bool> refuseWithNotice(WorkspaceModel *model, WorkDraft)
{
    model->setNotice(u"Notion did not confirm the write."_s);
    co_return false;
}

ContributionsPage *makePage(WorkspaceModel &model, const QString &exportPath)
{
    EvidenceServices services = PelmTest::standInServices();
    return new ContributionsPage(model, services, PelmTest::PageFixture::pinnedClock(),
                                 [exportPath](QWidget *, const QString &) -> std::optional<QString> {
                                     if (exportPath.isEmpty())
                                         return std::nullopt;
                                     return exportPath;
                                 });
}

} // namespace

class ContributionsPageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void previewLedgerTotalsAndRows();
    void kindFilterLeavesDashes();
    void exportWritesWhatIsShownAndCancelWritesNothing();
    void noTasksSnapshotShowsTheUnavailableLine();
    void previewCardDisablesCheckAndSave();
    void formFallsBackWhenTheNoticeIsNotThisSaves();
    void formShowsTheModelsNoticeWithTheSuffix();
};

void ContributionsPageTests::previewLedgerTotalsAndRows()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    std::unique_ptr<ContributionsPage> page(makePage(*fixture->model, {}));
    QAbstractItemModelTester tester(page->rowModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(page->rowModel()->rowCount(), 3);
    QCOMPARE(page->total(ContributionKind::delivery, true), u"6 h"_s);
    QCOMPARE(page->total(ContributionKind::delivery, false), u"4 h"_s);
    QCOMPARE(page->total(ContributionKind::revenue, true), u"$500.00"_s);
    QCOMPARE(page->total(ContributionKind::revenue, false), u"$1,500.00"_s);
    QCOMPARE(page->total(ContributionKind::compute, false), u"$0.00"_s);
    QCOMPARE(page->total(ContributionKind::expense, true), u"—"_s);
    QCOMPARE(page->findChild<PelmLabel *>(u"ledger-counts"_s)->text(),
             u"3 records · 3 included in the reported totals"_s);
    for (const CardRow &row : page->rowModel()->rows())
        QCOMPARE(row.trailing, u"Reported · awaiting joint review"_s);
}

void ContributionsPageTests::kindFilterLeavesDashes()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    std::unique_ptr<ContributionsPage> page(makePage(*fixture->model, {}));
    LedgerFilters filters;
    filters.category = u"Revenue brought in"_s;
    page->setFilters(filters);
    QCOMPARE(page->rowModel()->rowCount(), 1);
    QCOMPARE(page->total(ContributionKind::delivery, true), u"—"_s);
    QCOMPARE(page->total(ContributionKind::revenue, true), u"$500.00"_s);
}

void ContributionsPageTests::exportWritesWhatIsShownAndCancelWritesNothing()
{
    QTemporaryDir folder;
    const auto fixture = PelmTest::PageFixture::Model::preview();
    const QString path = folder.filePath(u"ledger.json"_s);
    std::unique_ptr<ContributionsPage> page(makePage(*fixture->model, path));
    page->exportSnapshot();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray records = object[u"records"_s].toArray();
    QCOMPARE(records.size(), page->rowModel()->rowCount());
    for (int row = 0; row < records.size(); ++row)
        QCOMPARE(records.at(row).toObject()[u"id"_s].toString(), page->rowModel()->row(row).id);
    QCOMPARE(object[u"period"_s].toString(), u"All dates"_s);
    QCOMPARE(page->exportError(), std::nullopt);

    std::unique_ptr<ContributionsPage> cancelled(makePage(*fixture->model, {}));
    cancelled->exportSnapshot();
    QCOMPARE(cancelled->exportError(), std::nullopt);

    std::unique_ptr<ContributionsPage> failing(
        makePage(*fixture->model, folder.filePath(u"no/such/file.json"_s)));
    failing->exportSnapshot();
    QVERIFY(failing->exportError()->startsWith(u"Could not save the snapshot: "_s));
}

void ContributionsPageTests::noTasksSnapshotShowsTheUnavailableLine()
{
    PelmTest::PageFixture::Model fixture;
    std::unique_ptr<ContributionsPage> page(makePage(*fixture.model, {}));
    QCOMPARE(page->rowModel()->rowCount(), 0);
    for (ContributionKind kind : ContributionKind::allCases()) {
        QCOMPARE(page->total(kind, true), u"—"_s);
        QCOMPARE(page->total(kind, false), u"—"_s);
    }
    QVERIFY(!page->findChild<PelmButton *>(u"export-review-snapshot"_s)->isEnabled());
    QCOMPARE(page->findChild<PelmLabel *>(u"ledger-counts"_s)->text(),
             u"0 records · 0 included in the reported totals"_s);
}

void ContributionsPageTests::previewCardDisablesCheckAndSave()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    std::unique_ptr<ContributionsPage> page(makePage(*fixture->model, {}));
    AutomaticContributions &state = page->automatic();
    state.editSettings([](EvidenceSettings &settings) {
        settings.contributor = u"Meris"_s;
        settings.enabled = true;
    });
    QVERIFY(!state.canCheck());
    QVERIFY(!state.canSave());
    QCOMPARE(state.snapshot().sharedStatus, u"Not synced"_s);
    const QString before = state.settings().deviceID;
    state.openSetup();
    state.cancelSetup();
    QVERIFY(state.settings().deviceID != before);
    QVERIFY(!page->findChild<PelmButton *>(u"check-sources-now"_s)->isEnabled());
}

void ContributionsPageTests::formFallsBackWhenTheNoticeIsNotThisSaves()
{
    PelmTest::PageFixture::Model fixture;
    fixture.load({{PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, {},
                                                                          QDateTime::currentDateTimeUtc())}});
    // An older outcome stands in the notice bar; the refused save sets none of its own.
    fixture.model->setNotice(u"Saved “Fix the booking page”."_s);
    ContributionForm form(*fixture.model, std::nullopt, QDate(2026, 3, 10), refuseWithoutNotice);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-description"_s), u"Delivery"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-amount"_s), u"2"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-source"_s), u"https://example.com/x"_s);
    QTest::keyClicks(form.findChild<QPlainTextEdit *>(u"contribution-note"_s), u"Shipped it"_s);
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(form.save())));
    QCOMPARE(form.error(),
             std::optional(u"Save was not confirmed. Close and refresh the source before trying again."_s));
    QVERIFY(form.attempted());
    QVERIFY(!form.findChild<PelmButton *>(u"contribution-save"_s)->isEnabled());
}

void ContributionsPageTests::formShowsTheModelsNoticeWithTheSuffix()
{
    PelmTest::PageFixture::Model fixture;
    fixture.load({{PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, {},
                                                                          QDateTime::currentDateTimeUtc())}});
    WorkspaceModel *model = fixture.model.get();
    ContributionForm form(*model, std::nullopt, QDate(2026, 3, 10),
                          [model](WorkDraft draft) { return refuseWithNotice(model, std::move(draft)); });
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-description"_s), u"Delivery"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-amount"_s), u"2"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-source"_s), u"https://example.com/x"_s);
    QTest::keyClicks(form.findChild<QPlainTextEdit *>(u"contribution-note"_s), u"Shipped it"_s);
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(form.save())));
    QCOMPARE(form.error(),
             std::optional(
                 u"Notion did not confirm the write. Close and refresh the source before trying again."_s));
}

PELM_TEST_CLASS(ContributionsPageTests)

#include "ContributionsPageTests.moc"

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/ContributionKind.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/AutomaticContributionsCard.h"
#include "Pelmora/contributions/CardRowList.h"
#include "Pelmora/contributions/CardRowModel.h"
#include "Pelmora/contributions/ContributionForm.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/contributions/EvidenceSetupSheet.h"
#include "Pelmora/contributions/ReviewFile.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/model/ConnectionManager.h"
#include "support/DesignSystemFixture.h"
#include "support/EvidenceStandIn.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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

// A save that notes whether the form's footer said it was saving while the write ran.
QCoro::Task<bool> noteProgress(const ContributionForm *form, bool *shown, bool confirmed, WorkDraft)
{
    *shown = form->findChild<PelmSpinner *>()->isVisibleTo(form) &&
             form->findChild<PelmLabel *>(u"contribution-progress"_s)->isVisibleTo(form);
    co_return confirmed;
}

// A contribution record whose own Notion page lies at `page`, with an HTTPS evidence link.
WorkRecord contributionAt(const QString &id, const std::optional<QUrl> &page)
{
    WorkRecord record = PelmTest::PageFixture::record(PelmCollection::tasks, id, u"Entry "_s + id);
    record.url = page;
    const Contribution entry{ContributionKind::delivery,
                             u"2026-03-09"_s,
                             *Decimal::fromText(u"2"_s),
                             50,
                             u"https://example.com/evidence/"_s + id,
                             u"Shipped it"_s,
                             std::nullopt};
    record.summary = entry.summary();
    return record;
}

// A shared evidence record of `who`, `minutesAgo` before the pinned clock's moment.
WorkRecord evidenceRecord(int index, EvidenceKind kind, int minutesAgo)
{
    const QDateTime at = PelmTest::PageFixture::pinnedClock().now().addSecs(-60 * minutesAgo);
    const ContributionEvidence row(u"row %1"_s.arg(index), kind, u"Meris"_s, at,
                                   u"Observation %1"_s.arg(index), u"Detail"_s,
                                   u"https://github.com/pelm/app/issues/%1"_s.arg(index));
    WorkRecord record = PelmTest::PageFixture::record(PelmCollection::tasks, u"evidence-%1"_s.arg(index), {});
    record.summary = row.summary();
    return record;
}

void loadTasks(PelmTest::PageFixture::Model &fixture, const QList<WorkRecord> &records)
{
    fixture.load({{PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, records,
                                                                          QDateTime::currentDateTimeUtc())}});
}

// Waits until the card's worker has merged the shared rows.
bool awaitEvidence(const AutomaticContributions &state, qsizetype rows)
{
    return QTest::qWaitFor([&] { return state.evidence().rows.size() == rows; }, 10'000);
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
    void saveDialogOpensInTheDocumentsFolder_data();
    void saveDialogOpensInTheDocumentsFolder();
    void noTasksSnapshotShowsTheUnavailableLine();
    void previewCardDisablesCheckAndSave();
    void formFallsBackWhenTheNoticeIsNotThisSaves();
    void formShowsTheModelsNoticeWithTheSuffix();
    void formShowsItsWriteUntilTheOutcome_data();
    void formShowsItsWriteUntilTheOutcome();
    void sharedRecordLinksOpenOnlyThroughThePolicy_data();
    void sharedRecordLinksOpenOnlyThroughThePolicy();
    void evidenceListShowsTheNewestHundred_data();
    void evidenceListShowsTheNewestHundred();
    void sheetButtonsStayInAShortWindow();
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

void ContributionsPageTests::saveDialogOpensInTheDocumentsFolder_data()
{
    QTest::addColumn<bool>("documentsFolder");
    QTest::newRow("with a documents folder") << true;
    QTest::newRow("without one, the home folder") << false;
}

void ContributionsPageTests::saveDialogOpensInTheDocumentsFolder()
{
    QFETCH(bool, documentsFolder);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    if (documentsFolder)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    const QString expected = documentsFolder ? home.filePath(u"Documents"_s) : home.path();

    // The dialog runs modally: what it shows is read, and it is cancelled, once it is up.
    QString shownFolder;
    QString shownName;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shownFolder = dialog->directory().absolutePath();
        shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    poll.start(10);
    QCOMPARE(ReviewFile::saveDialog()(nullptr, u"Pelm-contributions-2026-03-10.json"_s), std::nullopt);
    QCOMPARE(shownFolder, QDir(expected).absolutePath());
    QCOMPARE(shownName, u"Pelm-contributions-2026-03-10.json"_s);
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

void ContributionsPageTests::formShowsItsWriteUntilTheOutcome_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("not confirmed") << false;
}

void ContributionsPageTests::formShowsItsWriteUntilTheOutcome()
{
    QFETCH(bool, confirmed);
    PelmTest::PageFixture::Model fixture;
    loadTasks(fixture, {});
    const ContributionForm *shownForm = nullptr;
    bool shownWhileWriting = false;
    ContributionForm form(*fixture.model, std::nullopt, QDate(2026, 3, 10), [&](WorkDraft draft) {
        return noteProgress(shownForm, &shownWhileWriting, confirmed, std::move(draft));
    });
    shownForm = &form;
    QSignalSpy closed(&form, &ContributionForm::closeRequested);
    const auto *progress = form.findChild<PelmLabel *>(u"contribution-progress"_s);
    QVERIFY(!progress->isVisibleTo(&form));
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-description"_s), u"Delivery"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-amount"_s), u"2"_s);
    QTest::keyClicks(form.findChild<QLineEdit *>(u"contribution-source"_s), u"https://example.com/x"_s);
    QTest::keyClicks(form.findChild<QPlainTextEdit *>(u"contribution-note"_s), u"Shipped it"_s);

    QVERIFY(PelmTest::awaitTask(PelmTest::finished(form.save())));
    QVERIFY(shownWhileWriting);
    QCOMPARE(closed.size(), confirmed ? 1 : 0);
    QVERIFY(!form.writing());
    if (!confirmed) {
        QVERIFY(!progress->isVisibleTo(&form));
        QVERIFY(!form.findChild<PelmSpinner *>()->isVisibleTo(&form));
        QVERIFY(form.findChild<PelmLabel *>(u"contribution-error"_s)->isVisibleTo(&form));
    }
}

void ContributionsPageTests::sharedRecordLinksOpenOnlyThroughThePolicy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Notion page") << u"https://www.notion.so/pelm/Entry-0123"_s << true;
    QTest::newRow("other https host") << u"https://example.com/page"_s << true;
    QTest::newRow("plain http") << u"http://www.notion.so/pelm/Entry-0123"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("credentials in the address") << u"https://user:secret@www.notion.so/x"_s << false;
    QTest::newRow("no host") << u"https:///x"_s << false;
}

// Every link a shared record carries — its Notion page, a contribution's evidence and an evidence
// row's source — reaches the browser only through the model's link policy.
void ContributionsPageTests::sharedRecordLinksOpenOnlyThroughThePolicy()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    PelmTest::PageFixture::Model fixture;
    QList<QUrl> opened;
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.openURL = [&opened](const QUrl &url) { opened.append(url); };
    fixture.model->connection().setConnector(connector);
    loadTasks(fixture, {contributionAt(u"a"_s, QUrl(address)), evidenceRecord(1, EvidenceKind::github, 5)});
    std::unique_ptr<ContributionsPage> page(makePage(*fixture.model, {}));

    page->rowList()->trigger(0, u"open-record"_s);
    QCOMPARE(opened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>());

    opened.clear();
    page->rowList()->trigger(0, u"open-evidence"_s);
    QCOMPARE(opened, QList<QUrl>{QUrl(u"https://example.com/evidence/a"_s)});

    QVERIFY(awaitEvidence(page->automatic(), 1));
    opened.clear();
    auto *evidence = page->automaticCard()->findChild<CardRowList *>(u"automatic-evidence-list"_s);
    QVERIFY(evidence);
    evidence->trigger(0, u"open-source"_s);
    QCOMPARE(opened, QList<QUrl>{QUrl(u"https://github.com/pelm/app/issues/1"_s)});
}

void ContributionsPageTests::evidenceListShowsTheNewestHundred_data()
{
    QTest::addColumn<int>("github");
    QTest::addColumn<int>("email");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("note");
    QTest::newRow("100 rows, no note") << 100 << 0 << u"GitHub"_s << 100 << false;
    QTest::newRow("101 rows of the source") << 101 << 0 << u"GitHub"_s << 100 << true;
    QTest::newRow("101 rows of all sources") << 99 << 2 << u"All sources"_s << 100 << true;
    QTest::newRow("other source under 100") << 101 << 2 << u"Company email"_s << 2 << false;
    QTest::newRow("no rows of the source") << 101 << 0 << u"Invoicing"_s << 0 << false;
}

void ContributionsPageTests::evidenceListShowsTheNewestHundred()
{
    QFETCH(int, github);
    QFETCH(int, email);
    QFETCH(QString, source);
    QFETCH(int, shown);
    QFETCH(bool, note);
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> records;
    // Row i is i minutes old, so the list runs from row 0 onwards.
    for (int index = 0; index < github + email; ++index)
        records.append(
            evidenceRecord(index, index < github ? EvidenceKind::github : EvidenceKind::email, index));
    loadTasks(fixture, records);
    std::unique_ptr<ContributionsPage> page(makePage(*fixture.model, {}));
    AutomaticContributions &state = page->automatic();
    QVERIFY(awaitEvidence(state, github + email));
    state.setSource(source);

    AutomaticContributionsCard *card = page->automaticCard();
    const auto *list = card->findChild<CardRowList *>(u"automatic-evidence-list"_s);
    QCOMPARE(list->model()->rowCount(), shown);
    if (shown > 0) {
        const int first = source == u"Company email"_s ? github : 0;
        QCOMPARE(list->model()->index(0, 0).data().toString(), u"Observation %1"_s.arg(first));
        QCOMPARE(list->model()->index(shown - 1, 0).data().toString(),
                 u"Observation %1"_s.arg(first + shown - 1));
    }
    const auto *overflow = card->findChild<PelmLabel *>(u"evidence-overflow"_s);
    QVERIFY(overflow);
    QCOMPARE(!overflow->isHidden(), note);
    QCOMPARE(overflow->text(),
             u"Showing the newest 100 records for this source. The shared workspace retains "
             u"the remaining evidence."_s);
    QCOMPARE(card->findChild<QToolButton *>(u"inspect-automatic-evidence"_s)->text(),
             u"Inspect automatic evidence (%1)"_s.arg(github + email));
}

// A window shorter than a sheet shortens the sheet; its form scrolls and both buttons stay inside.
void ContributionsPageTests::sheetButtonsStayInAShortWindow()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    std::unique_ptr<ContributionsPage> page(makePage(*fixture->model, {}));
    EvidenceSetupSheet setup(page->automatic());
    ContributionForm form(*fixture->model, std::nullopt, QDate(2026, 3, 10));
    QCOMPARE(setup.sizeHint(), EvidenceSetupSheet::sheetSize);
    QCOMPARE(form.sizeHint(), ContributionForm::sheetSize);
    const QList<std::pair<QWidget *, QStringList>> sheets{
        {&setup, {u"evidence-setup-cancel"_s, u"evidence-setup-save"_s}},
        {&form, {u"contribution-cancel"_s, u"contribution-save"_s}},
    };
    for (const auto &[sheet, buttons] : sheets) {
        sheet->resize(sheet->sizeHint().width(), 420);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->height(), 420);
        for (const QString &name : buttons) {
            const auto *button = sheet->findChild<PelmButton *>(name);
            QVERIFY2(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint()), button->size())),
                     qPrintable(name));
        }
        sheet->hide();
    }
}

PELM_TEST_CLASS(ContributionsPageTests)

#include "ContributionsPageTests.moc"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/assistant/WorkspaceAssistantView.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/ContributionForm.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/contributions/EvidenceSetupSheet.h"
#include "Pelmora/controls/OutlinedTextArea.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/controls/SheetFrame.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/detail/RecordDetail.h"
#include "Pelmora/editor/RecordEditor.h"
#include "Pelmora/finder/WorkspaceFinder.h"
#include "Pelmora/library/LibraryPageSheet.h"
#include "Pelmora/meetings/MeetingCaptureView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/onboarding/FeedbackView.h"
#include "Pelmora/onboarding/OnboardingView.h"
#include "Pelmora/settings/WorkspaceSetupView.h"
#include "Pelmora/shell/AboutDialog.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/NoticeBar.h"
#include "Pelmora/shell/ReadOnlyBanner.h"
#include "Pelmora/shell/SheetDescriptor.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "Pelmora/sidebar/WorkspaceSidebar.h"
#include "Pelmora/support/SupportBriefPreview.h"
#include "support/DesignSystemFixture.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/QueuedWork.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"
#include "support/WorkspaceShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

using Shell = PelmTest::WorkspaceShell;

CollectionSnapshot snapshotAged(PelmCollection collection, const QDateTime &now,
                                std::optional<qint64> ageSeconds)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.complete = true;
    if (ageSeconds)
        snapshot.updatedAt = now.addSecs(-*ageSeconds);
    return snapshot;
}

WorkRecord recordTitled(const QString &title)
{
    WorkRecord record;
    record.id = u"page-1"_s;
    record.collection = PelmCollection::tasks;
    record.title = title;
    return record;
}

// Asks for `sheet` the way the workspace does: the model's requests for the editor, the meeting
// capture and the detail, the window's own flags for the rest.
void askFor(Shell &shell, WorkspaceView::Sheet sheet)
{
    switch (sheet) {
    case WorkspaceView::Sheet::editor:
        shell.model.setEditor(EditorRequest());
        break;
    case WorkspaceView::Sheet::meetingCapture:
        shell.model.setMeetingCapture(MeetingCaptureRequest());
        break;
    case WorkspaceView::Sheet::detail:
        shell.model.setSelected(recordTitled(u"Renew the studio lease"_s));
        break;
    case WorkspaceView::Sheet::supportBrief:
        shell.view.presentSupportBrief(recordTitled(u"Printer offline"_s));
        break;
    case WorkspaceView::Sheet::libraryPage:
        shell.view.presentLibraryPage(PelmWorkspacePage::operatingPlaybook);
        break;
    case WorkspaceView::Sheet::contributionSetup:
    case WorkspaceView::Sheet::contributionForm: {
        // The Contributions page asks for its own sheets.
        shell.model.navigate(WorkspaceArea::contributions);
        auto *page = qobject_cast<ContributionsPage *>(shell.view.content()->page());
        QVERIFY(page);
        if (sheet == WorkspaceView::Sheet::contributionSetup)
            page->automatic().openSetup();
        else
            page->recordContribution();
        break;
    }
    default:
        shell.view.setShowing(sheet, true);
        break;
    }
}

// The window's launch runs its refresh on the turn after it shows and decides about onboarding as
// that refresh ends, which publishes `syncing` on and then off.
bool launchRefreshEnded(const QSignalSpy &changes)
{
    return QTest::qWaitFor(
        [&changes] {
            qsizetype syncing = 0;
            for (const QList<QVariant> &change : changes)
                syncing +=
                    change.constFirst().value<WorkspaceModel::Field>() == WorkspaceModel::Field::syncing;
            return syncing >= 2;
        },
        10000);
}

} // namespace

class WorkspaceViewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void routesEveryAreaToItsPage();
    void switchedOffAreaShowsTodayInTheFallback();
    void pageStaysWithinItsWidthCap();
    void sidebarKeepsItsWidthAndWindowItsMinimum();
    void noticeBarFollowsTheNotice();
    void toolTipsFollowTheAppearance();
    void readOnlyBannerShowsOnlyOnAReadOnlyVolume_data();
    void readOnlyBannerShowsOnlyOnAReadOnlyVolume();
    void installHelpGoesThroughTheLinkPolicy();
    void activationRefreshesOnlyOldData_data();
    void activationRefreshesOnlyOldData();
    void sheetsFollowTheModelAndTheirDismissal();
    void eachSheetShowsWithItsTitleAndWidth_data();
    void eachSheetShowsWithItsTitleAndWidth();
    void sheetsTakePrecedenceInTheirOrder();
    void sheetsShowWholeAtTheirSizeWhereTheWindowHasRoom_data();
    void sheetsShowWholeAtTheirSizeWhereTheWindowHasRoom();
    void sheetsDrawOnlyDesignSystemControls_data();
    void sheetsDrawOnlyDesignSystemControls();
    void aboutIsASmallDialogOfFixedSize();
    void editorWaitsForTheDetailToClose();
    void finderTakesTheKeyboard();
    void finderPickOpensTheDetailAfterTheFinderCloses();
    void finderPickOutOfScopeOpensNothing();
    void identityChangeClosesTheFinder();
    void launchOpensOnboardingOnlyWithoutSignInOrBinding();
    void previewLaunchNeverOpensOnboarding();
    void rendersAWindowThatIsNotBlank();

private:
    QTemporaryDir m_folder;
};

void WorkspaceViewTests::initTestCase()
{
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
}

void WorkspaceViewTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

void WorkspaceViewTests::routesEveryAreaToItsPage()
{
    Shell shell(m_folder.path(), {});
    for (const WorkspaceArea area : WorkspaceArea::allCases()) {
        shell.model.navigate(area);
        QCOMPARE(shell.view.content()->shownArea(), area);
        QVERIFY(!shell.view.content()->showsFallback());
        QCOMPARE(shell.view.content()->page()->objectName(), u"page-"_s + area.id());
    }
}

void WorkspaceViewTests::switchedOffAreaShowsTodayInTheFallback()
{
    BrandConfig brand = Brand::current();
    brand.features.support = false;
    Brand::use(brand);
    Shell shell(m_folder.path(), {});
    shell.model.setArea(WorkspaceArea::support);
    QVERIFY(shell.view.content()->showsFallback());
    QCOMPARE(shell.view.content()->page()->objectName(), u"page-Today"_s);
}

void WorkspaceViewTests::pageStaysWithinItsWidthCap()
{
    Shell shell(m_folder.path(), {});
    shell.model.navigate(WorkspaceArea::projects);
    shell.view.resize(2400, 900);
    shell.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell.view));
    auto *frame = shell.view.findChild<QWidget *>(u"page-frame"_s);
    QVERIFY(frame);
    QCOMPARE(frame->width(), AreaContent::pageWidthCap);
    QCOMPARE(frame->mapTo(shell.view.content(), QPoint(0, 0)).x(), 0);
    QCOMPARE(shell.view.content()->page()->width(), AreaContent::pageWidthCap - 2 * AreaContent::pageInset);
}

void WorkspaceViewTests::sidebarKeepsItsWidthAndWindowItsMinimum()
{
    Shell shell(m_folder.path(), {});
    QCOMPARE(shell.view.minimumSize(), QSize(1180, 720));
    for (const int width : {1180, 1600, 2400}) {
        shell.view.resize(width, 800);
        shell.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell.view));
        QCOMPARE(shell.view.findChild<WorkspaceSidebar *>()->width(), WorkspaceView::sidebarWidth);
    }
}

void WorkspaceViewTests::toolTipsFollowTheAppearance()
{
    Shell shell(m_folder.path(), {});
    for (const auto &[appearance, scheme] :
         {std::pair{u"Dark"_s, ColorScheme::dark}, std::pair{u"Light"_s, ColorScheme::light}}) {
        shell.model.setAppearance(appearance);
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), BrandColors::raised().resolved(scheme));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), BrandColors::ink().resolved(scheme));
    }
}

void WorkspaceViewTests::noticeBarFollowsTheNotice()
{
    Shell shell(m_folder.path(), {});
    shell.view.show();
    auto *bar = shell.view.findChild<NoticeBar *>();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());

    // An empty notice is still a notice.
    shell.model.setNotice(QString());
    QVERIFY(bar->isVisible());
    shell.model.setNotice(u"<b>Saved</b> to Notion."_s);
    QVERIFY(bar->isVisible());
    auto *text = bar->findChild<QLabel *>();
    QCOMPARE(text->text(), u"<b>Saved</b> to Notion."_s);
    QCOMPARE(text->textFormat(), Qt::PlainText);

    auto *dismiss = bar->findChild<PelmPlainButton *>(u"dismiss-notice"_s);
    QVERIFY(dismiss->height() >= 24);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    QCOMPARE(shell.model.notice(), std::nullopt);
    QVERIFY(!bar->isVisible());
    shell.model.setNotice(u"Again"_s);
    QVERIFY(bar->isVisible());
}

void WorkspaceViewTests::readOnlyBannerShowsOnlyOnAReadOnlyVolume_data()
{
    QTest::addColumn<std::optional<bool>>("readOnly");
    QTest::addColumn<bool>("shown");
    QTest::newRow("read-only") << std::optional<bool>(true) << true;
    QTest::newRow("writable") << std::optional<bool>(false) << false;
    QTest::newRow("unknown") << std::optional<bool>() << false;
}

void WorkspaceViewTests::readOnlyBannerShowsOnlyOnAReadOnlyVolume()
{
    QFETCH(std::optional<bool>, readOnly);
    QFETCH(bool, shown);
    BrandConfig brand = Brand::current();
    brand.appName = u"Northwind Desk"_s;
    Brand::use(brand);
    Shell shell(m_folder.path(), {}, readOnly);
    auto *banner = shell.view.findChild<ReadOnlyBanner *>(u"read-only-install-guidance"_s);
    QCOMPARE(banner != nullptr, shown);
    if (!banner)
        return;
    QStringList texts;
    for (const QLabel *label : banner->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY(texts.contains(u"Open your installed copy to receive updates"_s));
    QVERIFY(texts.contains(
        u"This copy is running from a read-only location. Drag Northwind Desk to Applications, then open it there."_s));
}

void WorkspaceViewTests::installHelpGoesThroughTheLinkPolicy()
{
    struct Case {
        std::optional<QString> link;
        bool buttonShown;
        bool opens;
    };
    const QList<Case> cases{
        {std::nullopt, false, false},
        {u"not a url at all"_s, false, false},
        {u"https://example.com/install"_s, true, true},
        {u"http://example.com/install"_s, true, false},
        {u"https://user:secret@example.com/install"_s, true, false},
    };
    for (const Case &testCase : cases) {
        BrandConfig brand = Brand::current();
        brand.links.installHelpURL = testCase.link;
        Brand::use(brand);
        Shell shell(m_folder.path(), {}, true);
        QList<QUrl> opened;
        ConnectionManager::Connector connector = ConnectionManager::systemConnector();
        connector.openURL = [&opened](const QUrl &url) { opened.append(url); };
        shell.model.connection().setConnector(connector);
        shell.view.show();
        auto *button = shell.view.findChild<ReadOnlyBanner *>()->findChild<PelmButton *>();
        QCOMPARE(button->isVisible(), testCase.buttonShown);
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened.size(), testCase.opens ? 1 : 0);
    }
}

void WorkspaceViewTests::activationRefreshesOnlyOldData_data()
{
    QTest::addColumn<QList<std::optional<qint64>>>("ages");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("refreshes");
    using Ages = QList<std::optional<qint64>>;
    QTest::newRow("all young") << Ages{10, 600} << false << false;
    QTest::newRow("exactly 900 s") << Ages{10, 900} << false << false;
    QTest::newRow("901 s") << Ages{10, 901} << false << true;
    QTest::newRow("no read time") << Ages{10, std::nullopt} << false << true;
    QTest::newRow("no snapshots") << Ages{} << false << false;
    QTest::newRow("preview") << Ages{5000} << true << false;
}

void WorkspaceViewTests::activationRefreshesOnlyOldData()
{
    QFETCH(QList<std::optional<qint64>>, ages);
    QFETCH(bool, preview);
    QFETCH(bool, refreshes);
    Shell shell(m_folder.path(), preview ? QStringList{u"--demo"_s} : QStringList{});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QHash<PelmCollection, CollectionSnapshot> snapshots;
    const QList<PelmCollection> collections{PelmCollection::projects, PelmCollection::tasks};
    for (qsizetype i = 0; i < ages.size(); ++i)
        snapshots.insert(collections[i], snapshotAged(collections[i], now, ages[i]));
    ModelListsState::setSnapshots(shell.model, snapshots);
    shell.view.setClock([now] { return now; });

    shell.view.applicationBecameActive();
    QCOMPARE(!shell.transport->calls().isEmpty(), refreshes);
}

void WorkspaceViewTests::sheetsFollowTheModelAndTheirDismissal()
{
    Shell shell(m_folder.path(), {});
    shell.view.show();
    QCOMPARE(shell.view.shownSheet(), std::nullopt);

    EditorRequest request;
    shell.model.presentEditor(request);
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::editor));
    QVERIFY(shell.view.sheetHost()->isVisible());
    shell.view.sheetHost()->dismiss();
    QCOMPARE(shell.model.editor(), std::nullopt);
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
    QVERIFY(!shell.view.sheetHost()->isVisible());

    shell.view.setShowing(WorkspaceView::Sheet::assistant, true);
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::assistant));
    shell.view.sheetHost()->dismiss();
    QVERIFY(!shell.view.isShowing(WorkspaceView::Sheet::assistant));
}

void WorkspaceViewTests::eachSheetShowsWithItsTitleAndWidth_data()
{
    using Sheet = WorkspaceView::Sheet;
    QTest::addColumn<Sheet>("sheet");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::newRow("detail, which heads itself")
        << Sheet::detail << QString() << RecordDetail::sheetSize.width();
    // The sheets with a view of their own head themselves.
    QTest::newRow("editor for a new work item")
        << Sheet::editor << QString() << RecordEditor::sheetSize.width();
    QTest::newRow("assistant") << Sheet::assistant << QString()
                               << WorkspaceAssistantView::idealSheetSize.width();
    QTest::newRow("AI settings") << Sheet::aiSettings << QString() << AISettingsView::sheetSize.width();
    QTest::newRow("workspace setup") << Sheet::workspaceSetup << QString()
                                     << WorkspaceSetupView::sheetSize.width();
    QTest::newRow("onboarding") << Sheet::onboarding << QString() << OnboardingView::sheetSize.width();
    QTest::newRow("feedback") << Sheet::feedback << QString() << FeedbackView::sheetSize.width();
    QTest::newRow("meeting capture") << Sheet::meetingCapture << QString()
                                     << MeetingCaptureView::sheetSize.width();
    QTest::newRow("library page, which heads itself")
        << Sheet::libraryPage << QString() << LibraryPageSheet::sheetSize.width();
    QTest::newRow("finder, headed by its search row")
        << Sheet::finder << QString() << WorkspaceFinder::sheetWidth;
}

void WorkspaceViewTests::eachSheetShowsWithItsTitleAndWidth()
{
    QFETCH(WorkspaceView::Sheet, sheet);
    QFETCH(QString, title);
    QFETCH(int, width);
    // Never shown: no launch refresh asks for a sheet of its own.
    Shell shell(m_folder.path(), {});

    askFor(shell, sheet);
    QVERIFY(shell.view.isShowing(sheet));
    QCOMPARE(shell.view.shownSheet(), std::optional(sheet));
    QWidget *view = shell.view.sheetHost()->sheet();
    QVERIFY(view);
    QCOMPARE(view->minimumWidth(), width);
    QCOMPARE(view->maximumWidth(), width);
    if (sheet == WorkspaceView::Sheet::finder) {
        QVERIFY(qobject_cast<WorkspaceFinder *>(view));
    } else if (sheet == WorkspaceView::Sheet::editor) {
        QVERIFY(qobject_cast<RecordEditor *>(view));
    } else if (sheet == WorkspaceView::Sheet::workspaceSetup) {
        QVERIFY(qobject_cast<WorkspaceSetupView *>(view));
    } else if (sheet == WorkspaceView::Sheet::onboarding) {
        QVERIFY(qobject_cast<OnboardingView *>(view));
    } else if (sheet == WorkspaceView::Sheet::feedback) {
        QVERIFY(qobject_cast<FeedbackView *>(view));
    } else if (sheet == WorkspaceView::Sheet::assistant) {
        QVERIFY(qobject_cast<WorkspaceAssistantView *>(view));
    } else if (sheet == WorkspaceView::Sheet::aiSettings) {
        QVERIFY(qobject_cast<AISettingsView *>(view));
    } else if (sheet == WorkspaceView::Sheet::meetingCapture) {
        QVERIFY(qobject_cast<MeetingCaptureView *>(view));
    } else if (sheet == WorkspaceView::Sheet::detail) {
        QCOMPARE(qobject_cast<RecordDetail *>(view)->record().title, u"Renew the studio lease"_s);
    } else if (sheet == WorkspaceView::Sheet::libraryPage) {
        QCOMPARE(qobject_cast<LibraryPageSheet *>(view)->page(),
                 PelmWorkspacePage(PelmWorkspacePage::operatingPlaybook));
    } else {
        auto *placeholder = view->findChild<PelmEmptyState *>();
        QVERIFY(placeholder);
        QCOMPARE(placeholder->title(), title);
    }

    // The sheet's own way out writes the state that asked for it back.
    shell.view.sheetHost()->dismiss();
    QVERIFY(!shell.view.isShowing(sheet));
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
    QCOMPARE(shell.view.sheetHost()->sheet(), nullptr);
}

namespace {

// The stock widgets a sheet may not show: its pickers, fields, switches and date fields are the
// design system's, which derive from these. A stock line edit inside a date field or picker is the
// control's own, and so is the text editor inside an outlined area.
QStringList stockControls(const QWidget &sheet)
{
    const QList<const QMetaObject *> stock{&QComboBox::staticMetaObject,    &QCheckBox::staticMetaObject,
                                           &QDateEdit::staticMetaObject,    &QDateTimeEdit::staticMetaObject,
                                           &QLineEdit::staticMetaObject,    &QPlainTextEdit::staticMetaObject,
                                           &QRadioButton::staticMetaObject, &QSpinBox::staticMetaObject};
    QStringList found;
    for (const QWidget *widget : sheet.findChildren<QWidget *>()) {
        if (!stock.contains(widget->metaObject()))
            continue;
        const QWidget *parent = widget->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent) ||
            qobject_cast<const OutlinedTextArea *>(parent))
            continue;
        found.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() +
                     u" \"" + widget->accessibleName() + u'"');
    }
    return found;
}

} // namespace

void WorkspaceViewTests::sheetsDrawOnlyDesignSystemControls_data()
{
    using Sheet = WorkspaceView::Sheet;
    QTest::addColumn<Sheet>("sheet");
    QTest::newRow("editor") << Sheet::editor;
    QTest::newRow("meeting capture") << Sheet::meetingCapture;
    QTest::newRow("library page") << Sheet::libraryPage;
    QTest::newRow("AI settings") << Sheet::aiSettings;
    QTest::newRow("workspace setup") << Sheet::workspaceSetup;
    QTest::newRow("onboarding") << Sheet::onboarding;
    QTest::newRow("feedback") << Sheet::feedback;
    QTest::newRow("evidence setup") << Sheet::contributionSetup;
    QTest::newRow("contribution form") << Sheet::contributionForm;
}

void WorkspaceViewTests::sheetsDrawOnlyDesignSystemControls()
{
    QFETCH(WorkspaceView::Sheet, sheet);
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    askFor(shell, sheet);
    QCOMPARE(shell.view.shownSheet(), std::optional(sheet));
    QWidget *view = shell.view.sheetHost()->sheet();
    QVERIFY(view);
    // The meeting's decision and follow-up rows bring pickers, a switch and a date field of their own.
    for (const QString &add : {u"meeting-add-decision"_s, u"meeting-add-follow-up"_s}) {
        if (auto *button = view->findChild<PelmButton *>(add))
            button->click();
    }
    if (auto *due = view->findChild<QCheckBox *>(u"meeting-action-due"_s))
        due->setChecked(true);
    const QStringList stock = stockControls(*view);
    QVERIFY2(stock.isEmpty(), qPrintable(stock.join(u"; "_s)));
}

void WorkspaceViewTests::sheetsShowWholeAtTheirSizeWhereTheWindowHasRoom_data()
{
    using Sheet = WorkspaceView::Sheet;
    QTest::addColumn<Sheet>("sheet");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("size");
    const QSize window(1320, 850);
    QTest::newRow("editor") << Sheet::editor << window << RecordEditor::sheetSize;
    QTest::newRow("meeting capture") << Sheet::meetingCapture << window << MeetingCaptureView::sheetSize;
    QTest::newRow("support brief") << Sheet::supportBrief << window << SupportBriefPreview::sheetSize;
    QTest::newRow("detail") << Sheet::detail << window << RecordDetail::sheetSize;
    QTest::newRow("library page") << Sheet::libraryPage << window << LibraryPageSheet::sheetSize;
    QTest::newRow("AI settings") << Sheet::aiSettings << window << AISettingsView::sheetSize;
    QTest::newRow("workspace setup") << Sheet::workspaceSetup << window << WorkspaceSetupView::sheetSize;
    QTest::newRow("onboarding") << Sheet::onboarding << window << OnboardingView::sheetSize;
    QTest::newRow("feedback") << Sheet::feedback << window << FeedbackView::sheetSize;
    QTest::newRow("evidence setup") << Sheet::contributionSetup << window << EvidenceSetupSheet::sheetSize;
    QTest::newRow("contribution form") << Sheet::contributionForm << window << ContributionForm::sheetSize;
    // The smallest window is lower than this sheet of fixed size.
    QTest::newRow("workspace setup in the smallest window")
        << Sheet::workspaceSetup << WorkspaceView::minimumWindowSize << WorkspaceSetupView::sheetSize;
}

// A window with the room shows each sheet whole at its own size; a lower one scrolls the sheet at
// that size inside a lower frame rather than cutting it off.
void WorkspaceViewTests::sheetsShowWholeAtTheirSizeWhereTheWindowHasRoom()
{
    QFETCH(WorkspaceView::Sheet, sheet);
    QFETCH(QSize, window);
    QFETCH(QSize, size);
    PelmTest::DesignSystem::registerBundleAssets();
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.view.resize(window);
    shell.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell.view));
    QCOMPARE(shell.view.size(), window);
    askFor(shell, sheet);
    QCOMPARE(shell.view.shownSheet(), std::optional(sheet));
    auto *frame = shell.view.sheetHost()->findChild<SheetFrame *>();
    QVERIFY(frame);
    auto *scroll = frame->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QWidget *view = shell.view.sheetHost()->sheet();
    QTRY_COMPARE(view->size(), size);
    QVERIFY(shell.view.rect().contains(frame->geometry()));
    QScrollBar *bar = scroll->verticalScrollBar();
    if (frame->height() == size.height()) {
        QCOMPARE(frame->size(), size);
        QCOMPARE(bar->maximum(), 0);
    } else {
        QVERIFY(frame->height() < size.height());
        QCOMPARE(frame->width(), size.width());
        QTRY_COMPARE(bar->maximum(), size.height() - scroll->viewport()->height());
    }
}

void WorkspaceViewTests::aboutIsASmallDialogOfFixedSize()
{
    AboutDialog about(u"Pelmora"_s, u"1.4"_s);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowType(), Qt::Dialog);
    QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.size(), about.minimumSize());
    QVERIFY(about.width() <= 400 && about.height() <= 400);
}

void WorkspaceViewTests::sheetsTakePrecedenceInTheirOrder()
{
    // The table lists every sheet once, in the enumeration's order of precedence.
    const QMetaEnum sheets = QMetaEnum::fromType<WorkspaceView::Sheet>();
    QCOMPARE(sheetDescriptors().size(), sheets.keyCount());
    for (int i = 0; i < sheets.keyCount(); ++i)
        QCOMPARE(sheetDescriptors()[i].sheet, WorkspaceView::Sheet(sheets.value(i)));

    Shell shell(m_folder.path(), {});
    // Asked for from the last to the first, so that each request outranks the one on screen.
    for (int i = sheets.keyCount() - 1; i >= 0; --i) {
        const auto sheet = WorkspaceView::Sheet(sheets.value(i));
        askFor(shell, sheet);
        QCOMPARE(shell.view.shownSheet(), std::optional(sheet));
    }
    // Dismissing each reveals the next.
    for (int i = 0; i < sheets.keyCount(); ++i) {
        QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet(sheets.value(i))));
        shell.view.sheetHost()->dismiss();
    }
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
}

void WorkspaceViewTests::editorWaitsForTheDetailToClose()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    const WorkRecord record = shell.model.lists().workspaceTasks().constFirst();
    shell.model.setSelected(record);
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::detail));

    EditorRequest request;
    request.record = record;
    shell.model.presentEditor(request);
    // The detail goes first; the parked editor opens once it has gone.
    QCOMPARE(shell.model.selected(), std::nullopt);
    QTRY_COMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::editor));
    QCOMPARE(shell.model.editor()->id, request.id);
}

void WorkspaceViewTests::finderTakesTheKeyboard()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.view.show();
    shell.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shell.view));
    shell.navigation.setShowingFinder(true);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"finder-search"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!shell.navigation.showingFinder());
}

void WorkspaceViewTests::finderPickOpensTheDetailAfterTheFinderCloses()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.view.show();
    shell.navigation.setShowingFinder(true);
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::finder));
    auto *finder = qobject_cast<WorkspaceFinder *>(shell.view.sheetHost()->sheet());
    QVERIFY(finder);

    const WorkRecord record =
        shell.model.lists().personalWorkspace().records(shell.model.scope()).constFirst();
    finder->setQuery(record.title);
    const QString id = u"record:"_s + record.id;
    QVERIFY(finder->resultIDs().contains(id));
    while (finder->selection() != id)
        finder->moveSelection(1);
    finder->activateSelection();

    QVERIFY(!shell.navigation.showingFinder());
    QTRY_COMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::detail));
    QCOMPARE(shell.model.selected()->id, record.id);
    QCOMPARE(shell.view.finderRecord(), std::nullopt);
}

void WorkspaceViewTests::finderPickOutOfScopeOpensNothing()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.setScope(WorkspaceScope::team);
    shell.view.show();
    shell.navigation.setShowingFinder(true);
    auto *finder = qobject_cast<WorkspaceFinder *>(shell.view.sheetHost()->sheet());

    // A team record that is not the signed-in person's own work.
    const QList<WorkRecord> mine = shell.model.lists().personalWorkspace().records(WorkspaceScope::mine);
    std::optional<WorkRecord> elsewhere;
    for (const WorkRecord &record : shell.model.lists().personalWorkspace().records(WorkspaceScope::team)) {
        if (!std::any_of(mine.cbegin(), mine.cend(),
                         [&](const WorkRecord &own) { return own.id == record.id; })) {
            elsewhere = record;
            break;
        }
    }
    QVERIFY(elsewhere);
    finder->setQuery(elsewhere->title);
    const QString id = u"record:"_s + elsewhere->id;
    QVERIFY(finder->resultIDs().contains(id));
    while (finder->selection() != id)
        finder->moveSelection(1);
    finder->activateSelection();
    // The scope narrows before the finder has gone.
    shell.model.setScope(WorkspaceScope::mine);

    // The pick opens on the turn after the finder has gone.
    QVERIFY(PelmTest::queuedWorkRan());
    QCOMPARE(shell.model.selected(), std::nullopt);
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
}

void WorkspaceViewTests::identityChangeClosesTheFinder()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(DemoPerson::alex);
    shell.view.show();
    shell.navigation.setShowingFinder(true);
    shell.model.loadDemo(DemoPerson::sam);
    QVERIFY(!shell.navigation.showingFinder());
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
    QVERIFY(PelmTest::queuedWorkRan());
    QCOMPARE(shell.model.selected(), std::nullopt);
}

void WorkspaceViewTests::launchOpensOnboardingOnlyWithoutSignInOrBinding()
{
    // The fake helper answers nothing, so the first refresh verifies no one.
    {
        Shell shell(m_folder.path(), {});
        shell.view.show();
        QTRY_VERIFY(shell.view.isShowing(WorkspaceView::Sheet::onboarding));
        QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::onboarding));
    }
    {
        QSettings().setValue(u"onboarding.completed"_s, true);
        Shell shell(m_folder.path(), {});
        QSignalSpy changes(&shell.model, &WorkspaceModel::changed);
        shell.view.show();
        QVERIFY(launchRefreshEnded(changes));
        QTRY_VERIFY(!shell.model.syncing());
        QVERIFY(!shell.view.isShowing(WorkspaceView::Sheet::onboarding));
    }
}

void WorkspaceViewTests::previewLaunchNeverOpensOnboarding()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    QSignalSpy changes(&shell.model, &WorkspaceModel::changed);
    shell.view.show();
    QVERIFY(launchRefreshEnded(changes));
    QTRY_VERIFY(shell.model.verifiedIdentity().has_value());
    QVERIFY(!shell.view.isShowing(WorkspaceView::Sheet::onboarding));
}

void WorkspaceViewTests::rendersAWindowThatIsNotBlank()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.view.show();
    QTRY_VERIFY(shell.model.verifiedIdentity().has_value());
    QImage image(shell.view.size(), QImage::Format_ARGB32_Premultiplied);
    shell.view.render(&image);

    // Sidebar, rules, header text and the page: far more than a couple of flat colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 40, qPrintable(QString::number(colours.size())));
    // The sidebar's sunken ground differs from the page's ground.
    QVERIFY(image.pixel(100, image.height() - 5) != image.pixel(image.width() - 5, image.height() - 5));
}

PELM_TEST_CLASS(WorkspaceViewTests)
#include "WorkspaceViewTests.moc"

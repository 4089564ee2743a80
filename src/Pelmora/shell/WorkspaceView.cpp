/*
 * Lays out the workspace window and keeps it in step with the model and the navigation. Model
 * changes arrive in `modelChanged`, which passes them to the page content, the notice bar, the
 * palette or the sheets. Sheets follow state: opening or dismissing one changes what is asked for,
 * and `syncSheets` compares that with `m_shownSheet` and has the sheet host present or clear.
 * Steps that must wait for widgets to come or go are queued on the event loop. Tab order is worked
 * out region by region instead of being left to Qt's focus chain.
 */
#include "Pelmora/shell/WorkspaceView.h"

#include "PelmCore/platform/Settings.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/design/AppearancePalette.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/header/WorkspaceHeader.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/NoticeBar.h"
#include "Pelmora/shell/ReadOnlyBanner.h"
#include "Pelmora/shell/SheetDescriptor.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/sidebar/WorkspaceSidebar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Data older than this is refreshed when the application comes back to the front.
constexpr qint64 activationRefreshAge = 900'000;
// Milliseconds, as QTimer takes them.
constexpr int rerenderInterval = 60'000;

} // namespace

// The sidebar stands at the left; header, optional banner, page content and notice bar are stacked
// beside it. The model and the navigation are kept by reference and must outlive the view.
WorkspaceView::WorkspaceView(WorkspaceModel &model, WorkspaceNavigation &navigation,
                             std::optional<bool> runningFromReadOnlyLocation, ColorScheme systemScheme,
                             QWidget *parent)
    : PelmSurface(&BrandColors::ground, parent)
    , m_model(model)
    , m_navigation(navigation)
    , m_runningFromReadOnlyLocation(runningFromReadOnlyLocation)
    , m_systemScheme(systemScheme)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_assistantSession(model, PelmCore::SecureStore())
    , m_documents(std::make_unique<NotionDocumentCache>())
    , m_sheetState{model,
                   navigation,
                   {},
                   std::nullopt,
                   std::nullopt,
                   std::nullopt,
                   [this](Sheet sheet) { setShowing(sheet, true); },
                   m_assistantSession,
                   *m_documents}
{
    setObjectName(u"workspace-view"_s);
    setMinimumSize(minimumWindowSize);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_sidebar = new WorkspaceSidebar(model, navigation);
    root->addWidget(m_sidebar);
    root->addWidget(new HairlineRule(0.22, Qt::Vertical));

    auto *detail = new QVBoxLayout;
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    m_header = new WorkspaceHeader(model);
    detail->addWidget(m_header);
    detail->addWidget(new HairlineRule);
    // An unknown location counts as writable, so it brings no banner and `tabStops` has to allow
    // for its absence.
    if (m_runningFromReadOnlyLocation.value_or(false)) {
        m_banner = new ReadOnlyBanner(model);
        detail->addWidget(m_banner);
    }
    m_content = new AreaContent(model, navigation);
    // The only stretch in the column, so spare height goes to the page.
    detail->addWidget(m_content, 1);
    m_noticeBar = new NoticeBar(model);
    detail->addWidget(m_noticeBar);
    root->addLayout(detail, 1);

    // Kept out of the layouts, because the host lays itself over the whole window when it presents
    // a sheet. It measures from the header, which therefore has to exist by now.
    m_sheetHost = new SheetHost(m_header, this);

    QObject::connect(&model, &WorkspaceModel::changed, this, &WorkspaceView::modelChanged);
    QObject::connect(&navigation, &WorkspaceNavigation::showingFinderChanged, this, [this](bool showing) {
        // The sheets come first: the finder must leave the screen before the record picked in it
        // can open.
        syncSheets();
        if (!showing)
            finderClosed();
    });
    // After the new page's widgets come on screen, and after a closing finder gave the focus back.
    QObject::connect(&navigation, &WorkspaceNavigation::pageFocusRequested, this, [this] {
        QMetaObject::invokeMethod(this, &WorkspaceView::focusPage, Qt::QueuedConnection);
    });
    QObject::connect(m_header, &WorkspaceHeader::assistantRequested, this,
                     [this] { setShowing(Sheet::assistant, true); });
    QObject::connect(m_content, &AreaContent::sheetRequested, this, [this](Sheet sheet) {
        // Stored before the sheet is opened, since `setShowing` may build its view from this state
        // at once.
        m_sheetState.page = m_content->page();
        setShowing(sheet, true);
    });
    QObject::connect(m_content, &AreaContent::supportBriefRequested, this,
                     &WorkspaceView::presentSupportBrief);
    QObject::connect(m_content, &AreaContent::libraryPageRequested, this, &WorkspaceView::presentLibraryPage);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             applicationBecameActive();
                     });

    // The whole window is drawn again every minute; nothing else changes.
    m_minuteTimer = new QTimer(this);
    m_minuteTimer->setInterval(rerenderInterval);
    QObject::connect(m_minuteTimer, &QTimer::timeout, this, [this] {
        Q_EMIT clockTicked();
        m_sidebar->refreshTimeDependent();
        update();
    });
    m_minuteTimer->start();

    // `changed` reports only later changes, so what the model already holds is applied once here.
    syncNotice();
    applyAppearance();
}

// Left to Qt, these children would be deleted in the base class's destructor, after the members,
// `m_documents` among them, are gone.
WorkspaceView::~WorkspaceView()
{
    // The readers in sheets and pages give their documents back to the cache as they go, so they
    // go before it does.
    delete m_sheetHost;
    delete m_content;
}

void WorkspaceView::modelChanged(WorkspaceModel::Field field)
{
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // field is added.
    switch (field) {
    case WorkspaceModel::Field::area:
        m_content->sync();
        break;
    case WorkspaceModel::Field::notice:
        syncNotice();
        break;
    case WorkspaceModel::Field::editor:
    case WorkspaceModel::Field::meetingCapture:
    case WorkspaceModel::Field::selected:
        syncSheets();
        break;
    case WorkspaceModel::Field::verifiedIdentity:
        identityChanged();
        break;
    case WorkspaceModel::Field::appearance:
        applyAppearance();
        break;
    // Nothing in the window's own frame has to follow these at once; the snapshots, for one, are
    // read afresh when the application becomes active.
    case WorkspaceModel::Field::scope:
    case WorkspaceModel::Field::search:
    case WorkspaceModel::Field::statusFilter:
    case WorkspaceModel::Field::ownerFilter:
    case WorkspaceModel::Field::priorityFilter:
    case WorkspaceModel::Field::dueFilter:
    case WorkspaceModel::Field::workFocus:
    case WorkspaceModel::Field::planGrouping:
    case WorkspaceModel::Field::planLayout:
    case WorkspaceModel::Field::supportQueue:
    case WorkspaceModel::Field::projectFilter:
    case WorkspaceModel::Field::clientFilter:
    case WorkspaceModel::Field::supportSelection:
    case WorkspaceModel::Field::snapshots:
    case WorkspaceModel::Field::currentCollections:
    case WorkspaceModel::Field::syncing:
    case WorkspaceModel::Field::memberNames:
    case WorkspaceModel::Field::connectionMessage:
    case WorkspaceModel::Field::signInRoute:
    case WorkspaceModel::Field::demoPerson:
        break;
    }
}

void WorkspaceView::applyAppearance()
{
    // With no choice in the model, the scheme given to the constructor applies.
    const ColorScheme scheme = m_model.colorScheme().value_or(m_systemScheme);
    // Menus and tool tips are windows of their own: the whole application takes the palette.
    const QPalette palette = AppearancePalette::palette(scheme);
    QApplication::setPalette(palette);
    // Tool tips keep the palette they were first shown with unless told.
    QToolTip::setPalette(palette);
    setPalette(palette);
}

void WorkspaceView::syncNotice()
{
    const std::optional<QString> &notice = m_model.notice();
    if (notice)
        m_noticeBar->setNotice(*notice);
    // The text is set before the bar shows, so an earlier notice does not appear first.
    m_noticeBar->setVisible(notice.has_value());
}

// Tells whether the sheet is asked for, not whether it is on screen: one of higher precedence may
// cover it. `shownSheet` names the one presented.
bool WorkspaceView::isShowing(Sheet sheet) const
{
    return sheetDescriptor(sheet).request(m_sheetState).has_value();
}

void WorkspaceView::setShowing(Sheet sheet, bool showing)
{
    if (!showing) {
        dismissSheet(sheet);
        return;
    }
    // The sheets without a way to open them follow the model's requests.
    if (const SheetDescriptor &descriptor = sheetDescriptor(sheet); descriptor.open) {
        descriptor.open(m_sheetState);
        syncSheets();
    }
}

void WorkspaceView::presentSupportBrief(const WorkRecord &record)
{
    // The record goes in first, because the sheet may be built within `setShowing`.
    m_sheetState.briefRecord = record;
    setShowing(Sheet::supportBrief, true);
}

void WorkspaceView::presentLibraryPage(PelmWorkspacePage page)
{
    m_sheetState.libraryPage = page;
    setShowing(Sheet::libraryPage, true);
}

std::optional<WorkspaceView::Sheet> WorkspaceView::shownSheet() const
{
    if (!m_shownSheet)
        return std::nullopt;
    return m_shownSheet->sheet;
}

// The first descriptor with a key wins. If the second and the fourth both have one, the second is
// shown, and the fourth follows once the second is dismissed.
std::optional<WorkspaceView::ShownSheet> WorkspaceView::wantedSheet() const
{
    for (const SheetDescriptor &descriptor : sheetDescriptors()) {
        if (std::optional<QString> key = descriptor.request(m_sheetState))
            return ShownSheet{descriptor.sheet, *std::move(key)};
    }
    return std::nullopt;
}

void WorkspaceView::syncSheets()
{
    const std::optional<ShownSheet> wanted = wantedSheet();
    // Sheet and key both count: the same sheet with another key is built anew, while an unchanged
    // request keeps the view and what was typed in it.
    if (wanted == m_shownSheet)
        return;
    // Updated before the view is built, so a nested call during building or presenting compares
    // with the new value.
    const std::optional<ShownSheet> previous = std::exchange(m_shownSheet, wanted);
    if (wanted) {
        const SheetDescriptor &descriptor = sheetDescriptor(wanted->sheet);
        const auto dismiss = [this, sheet = wanted->sheet] { dismissSheet(sheet); };
        // Read once per presentation. Without a title, the host names the dialog by the view's
        // accessible name.
        const QString title = descriptor.title ? descriptor.title(m_sheetState) : QString();
        QWidget *view = descriptor.make(m_sheetState, title, dismiss);
        // SheetHost::place takes this as the wanted width and narrows it only for lack of room: a
        // width of 600 in a window 640 wide gives 640 - 2 * 24 = 592.
        view->setFixedWidth(descriptor.width);
        m_sheetHost->present(view, title, dismiss);
    } else {
        m_sheetHost->clear();
    }
    // A new key for the same sheet is a replacement, not a closing, so `closed` does not run then.
    if (previous && (!wanted || wanted->sheet != previous->sheet))
        sheetClosed(previous->sheet);
}

void WorkspaceView::dismissSheet(Sheet sheet)
{
    sheetDescriptor(sheet).dismiss(m_sheetState);
    // If the dismissal changed the model, `modelChanged` may have synced already; this call then
    // finds no difference. It is needed for requests held only in the sheet state.
    syncSheets();
}

void WorkspaceView::sheetClosed(Sheet sheet)
{
    // The timer has this view as its context, so a view destroyed in the meantime is not called.
    if (sheetDescriptor(sheet).closed)
        QTimer::singleShot(0, this, [this, sheet] { sheetDescriptor(sheet).closed(m_sheetState); });
}

void WorkspaceView::finderClosed()
{
    // The record picked in the finder opens once the finder has gone, in its current form.
    QTimer::singleShot(0, this, [this] {
        if (!m_sheetState.finderRecord)
            return;
        // Taken out of the state as it is read, so one pick opens once.
        const WorkRecord picked = *std::exchange(m_sheetState.finderRecord, std::nullopt);
        std::optional<WorkRecord> current;
        for (const WorkRecord &record : m_model.lists().personalWorkspace().records(m_model.scope())) {
            if (record.id == picked.id && record.collection == picked.collection) {
                current = record;
                break;
            }
        }
        // If the record is no longer among those of the current scope, `current` is empty and
        // nothing is selected.
        m_model.setSelected(current);
    });
}

void WorkspaceView::focusPage()
{
    // An open sheet keeps the keyboard.
    if (m_sheetHost->sheet())
        return;
    const QList<QWidget *> stops = tabStops();
    // The page left behind may still be on screen until it is deleted.
    const auto first = std::find_if(stops.begin(), stops.end(),
                                    [this](QWidget *stop) { return m_content->page()->isAncestorOf(stop); });
    // A keyboard move, so the control shows its focus ring.
    if (first != stops.end())
        (*first)->setFocus(Qt::ShortcutFocusReason);
}

void WorkspaceView::identityChanged()
{
    // Dropped so that `finderClosed`, which the closing finder sets off, has no record of the
    // previous identity to open.
    m_sheetState.finderRecord.reset();
    m_navigation.setShowingFinder(false);
}

void WorkspaceView::applicationBecameActive()
{
    if (m_model.isDemo())
        return;
    const QDateTime now = m_clock();
    for (const CollectionSnapshot &snapshot : m_model.snapshots()) {
        // A snapshot that was never updated counts as old. At exactly 900'000 ms, 15 minutes, the
        // data still passes; one millisecond more refreshes. One old snapshot is enough, since a
        // single refresh is asked for and the loop ends.
        if (!snapshot.updatedAt || snapshot.updatedAt->msecsTo(now) > activationRefreshAge) {
            m_model.refresh();
            return;
        }
    }
}

// Sorts the focus chain into regions and joins them in screen order, keeping the chain's order
// within each. A chain of sidebar, header, notice bar, page becomes sidebar, header, page, notice
// bar. Widgets outside the regions are left out.
QList<QWidget *> WorkspaceView::tabStops() const
{
    if (m_sheetHost->sheet())
        return m_sheetHost->tabStops();
    // Pages are made after the window around them, so the focus chain alone would put them last.
    const QList<QWidget *> regions{m_sidebar, m_header, m_banner, m_content, m_noticeBar};
    QList<QList<QWidget *>> byRegion(regions.size());
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        // A widget with a focus proxy is skipped, because focus given to it would land on the
        // proxy.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisible() ||
            widget->focusProxy())
            continue;
        for (qsizetype region = 0; region < regions.size(); ++region) {
            if (regions.at(region) && regions.at(region)->isAncestorOf(widget)) {
                byRegion[region].append(widget);
                break;
            }
        }
    }
    QList<QWidget *> stops;
    for (const QList<QWidget *> &region : std::as_const(byRegion))
        stops.append(region);
    return stops;
}

bool WorkspaceView::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    // Returning true tells Qt the key is dealt with, so it does not look for a stop of its own.
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Focus outside the stops gives -1 and enters at the first or, going back, the last. Otherwise
    // the step wraps: with five stops, forward from 4 is 5 % 5 = 0, and back from 0 is (0 + 4) % 5
    // = 4. Adding `count - 1` instead of subtracting 1 avoids a negative remainder.
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *stop = stops.at(target);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A control that scrolled out of sight comes into view as it takes focus.
    for (QWidget *ancestor = stop->parentWidget(); ancestor && ancestor != this;
         ancestor = ancestor->parentWidget()) {
        // The walk goes on to outer scroll areas, since the inner one may itself be out of sight.
        if (auto *scroll = qobject_cast<QScrollArea *>(ancestor))
            scroll->ensureWidgetVisible(stop);
    }
    return true;
}

void WorkspaceView::showEvent(QShowEvent *event)
{
    PelmSurface::showEvent(event);
    // A window can be shown many times, after being hidden for instance; the launch runs once.
    if (m_launched)
        return;
    m_launched = true;
    QTimer::singleShot(0, this, [this] { launch(); });
}

QCoro::Task<> WorkspaceView::launch()
{
    // The view may be destroyed while the refresh is awaited, so no member may be touched after it
    // until this pointer has been checked.
    QPointer<WorkspaceView> self(this);
    co_await m_model.refresh();
    if (!self)
        co_return;
    presentOnboardingIfNeeded();
}

// Runs after the first refresh, so the identity is read as that refresh left it. A demo, a
// completed onboarding, a verified identity or a stored binding each keeps the sheet away.
void WorkspaceView::presentOnboardingIfNeeded()
{
    if (m_model.isDemo())
        return;
    if (Settings().value(SettingKey::onboardingCompleted).toBool())
        return;
    if (m_model.verifiedIdentity())
        return;
    if (WorkspaceBindingStore().load())
        return;
    setShowing(Sheet::onboarding, true);
}

} // namespace Pelmora

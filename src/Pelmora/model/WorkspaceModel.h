#pragma once

#include "PelmCore/meetings/MeetingPrep.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/planning/PlanGrouping.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/model/DemoPerson.h"
#include "Pelmora/model/EditorRequest.h"
#include "Pelmora/model/MeetingCaptureRequest.h"
#include "Pelmora/model/PlanLayout.h"
#include "Pelmora/model/SupportQueue.h"
#include "Pelmora/model/WorkspaceArea.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Pelmora {

// The one observable workspace every view drives. It lives on the GUI thread and nothing in it is
// locked: its long operations are coroutines that suspend at each Notion call and resume here, so
// views and other operations run between their steps. Each published field has a getter and
// announces every change through `changed` with the field's name; views re-read what they show.
// Coroutines hold the model through a QPointer and stop at the first resumption that finds it gone.
class WorkspaceModel final : public QObject {
    Q_OBJECT

public:
    // The published fields, for `changed`.
    enum class Field {
        area,
        scope,
        search,
        statusFilter,
        ownerFilter,
        priorityFilter,
        dueFilter,
        workFocus,
        planGrouping,
        planLayout,
        supportQueue,
        projectFilter,
        clientFilter,
        supportSelection,
        snapshots,
        currentCollections,
        contentByID,
        contentErrors,
        currentContentIDs,
        contentLoading,
        contentCompleted,
        contentTotal,
        syncing,
        saving,
        connecting,
        notice,
        selected,
        editor,
        meetingCapture,
        memberNames,
        connectionMessage,
        appearance,
        verifiedIdentity,
        demoPerson
    };
    Q_ENUM(Field)

    // The filters' "no filter" values.
    static QString allStatuses() { return QStringLiteral("All statuses"); }
    static QString everyone() { return QStringLiteral("Everyone"); }
    static QString allPriorities() { return QStringLiteral("All priorities"); }

    // `cacheRoot` empty: the user's data folder's cache. `arguments`: the process's, for the area
    // to start on ("--contributions", "--support").
    WorkspaceModel(PelmCore::NotionService service, const QString &cacheRoot, const QStringList &arguments,
                   QObject *parent = nullptr);

    // Navigation and sheets.
    WorkspaceArea area() const { return m_area; }
    void setArea(WorkspaceArea area) { assign(m_area, area, Field::area); }
    PelmCore::WorkspaceScope scope() const { return m_scope; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search) { assign(m_search, search, Field::search); }
    const QString &statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &filter) { assign(m_statusFilter, filter, Field::statusFilter); }
    const QString &ownerFilter() const { return m_ownerFilter; }
    void setOwnerFilter(const QString &filter) { assign(m_ownerFilter, filter, Field::ownerFilter); }
    const QString &priorityFilter() const { return m_priorityFilter; }
    void setPriorityFilter(const QString &filter) { assign(m_priorityFilter, filter, Field::priorityFilter); }
    PelmCore::DueFilter dueFilter() const { return m_dueFilter; }
    void setDueFilter(PelmCore::DueFilter filter) { assign(m_dueFilter, filter, Field::dueFilter); }
    PelmCore::WorkFocus workFocus() const { return m_workFocus; }
    void setWorkFocus(PelmCore::WorkFocus focus) { assign(m_workFocus, focus, Field::workFocus); }
    PelmCore::PlanGrouping planGrouping() const { return m_planGrouping; }
    void setPlanGrouping(PelmCore::PlanGrouping grouping)
    {
        assign(m_planGrouping, grouping, Field::planGrouping);
    }
    PlanLayout planLayout() const { return m_planLayout; }
    void setPlanLayout(PlanLayout layout) { assign(m_planLayout, layout, Field::planLayout); }
    SupportQueue supportQueue() const { return m_supportQueue; }
    void setSupportQueue(SupportQueue queue) { assign(m_supportQueue, queue, Field::supportQueue); }
    const QString &projectFilter() const { return m_projectFilter; }
    void setProjectFilter(const QString &id) { assign(m_projectFilter, id, Field::projectFilter); }
    const QString &clientFilter() const { return m_clientFilter; }
    void setClientFilter(const QString &id) { assign(m_clientFilter, id, Field::clientFilter); }
    const std::optional<QString> &supportSelection() const { return m_supportSelection; }
    void setSupportSelection(const std::optional<QString> &id)
    {
        assign(m_supportSelection, id, Field::supportSelection);
    }
    const std::optional<PelmCore::WorkRecord> &selected() const { return m_selected; }
    void setSelected(const std::optional<PelmCore::WorkRecord> &record)
    {
        assign(m_selected, record, Field::selected);
    }
    const std::optional<EditorRequest> &editor() const { return m_editor; }
    void setEditor(const std::optional<EditorRequest> &request) { assign(m_editor, request, Field::editor); }
    const std::optional<MeetingCaptureRequest> &meetingCapture() const { return m_meetingCapture; }
    void setMeetingCapture(const std::optional<MeetingCaptureRequest> &request)
    {
        assign(m_meetingCapture, request, Field::meetingCapture);
    }

    void navigate(WorkspaceArea area);
    void setScope(PelmCore::WorkspaceScope scope);
    void clearSupportFilters();
    void presentEditor(const EditorRequest &request);
    void newSupport(const std::optional<PelmCore::WorkRecord> &linkedTo);
    void startMeeting(const std::optional<PelmCore::WorkRecord> &linkedTo);
    // The record detail has finished closing: what waited for it opens now, the editor first.
    void recordDetailDismissed();

    // Workspace state, written by the model's own operations.
    const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots() const
    {
        return m_snapshots;
    }
    const QSet<PelmCore::PelmCollection> &currentCollections() const { return m_currentCollections; }
    const QHash<QString, PelmCore::NotionPageContent> &contentByID() const { return m_contentByID; }
    const QHash<QString, QString> &contentErrors() const { return m_contentErrors; }
    const QSet<QString> &currentContentIDs() const { return m_currentContentIDs; }
    bool contentLoading() const { return m_contentLoading; }
    int contentCompleted() const { return m_contentCompleted; }
    int contentTotal() const { return m_contentTotal; }
    bool syncing() const { return m_syncing; }
    bool saving() const { return m_saving; }
    bool connecting() const { return m_connecting; }
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(const std::optional<QString> &notice) { assign(m_notice, notice, Field::notice); }
    // Notion user id -> name of the people work can be assigned to.
    const QHash<QString, QString> &memberNames() const { return m_memberNames; }
    const QString &connectionMessage() const { return m_connectionMessage; }
    const std::optional<PelmCore::NotionIdentity> &verifiedIdentity() const { return m_verifiedIdentity; }
    DemoPerson demoPerson() const { return m_demoPerson; }
    bool isDemo() const { return m_isDemo; }
    const QString &cacheRoot() const { return m_cacheRoot; }
    const PelmCore::NotionService &service() const { return m_service; }

    // "System", "Light" or "Dark" (any other text follows the system); kept in the user's settings.
    const QString &appearance() const { return m_appearance; }
    void setAppearance(const QString &appearance);
    // Light or dark when chosen, absent to follow the system.
    std::optional<ColorScheme> colorScheme() const;

    // The brand's enabled collections, in collection order.
    QList<PelmCore::PelmCollection> enabledCollections() const;

    // Refresh, preview data and accounts (WorkspaceModelRefresh.cpp, WorkspaceModelAccounts.cpp).
    // Reads every enabled collection for the verified identity and publishes them. While another
    // refresh runs it returns at once, and the running one reads once more when it ends.
    QCoro::Task<> refresh();
    // Preview mode only: the synthetic workspace as `person` sees it (absent: the current person).
    void loadDemo(std::optional<DemoPerson> person);

    // Guarded writes (WorkspaceModelWrites.cpp). One write at a time; each checks the signed-in
    // identity before and after writing and re-reads what it wrote before publishing it. `notice`
    // tells the outcome.
    // Creates a project or work item (`existing` absent) or edits `existing`. True when Notion
    // confirmed the write, and for an edit that changes nothing (nothing is sent then).
    QCoro::Task<bool> save(PelmCore::WorkDraft draft, std::optional<PelmCore::WorkRecord> existing);
    // Moves one of the current scope's work items to `status`; an unknown id or the same status
    // does nothing.
    QCoro::Task<> changeStatus(QString id, QString status);
    // Absent when nothing was written; a result whose `failure` is set was saved only in part.
    QCoro::Task<std::optional<PelmCore::MeetingCaptureResult>>
    recordMeeting(PelmCore::MeetingCapture capture);

    // Derived record lists, filters and search (WorkspaceModelLists.cpp). Read-only views of the
    // published state: each read gives what recomputing from the current state would give.
    // A record without status or priority is listed and filtered under this text.
    static QString unspecified() { return QStringLiteral("Unspecified"); }
    // The owner filter for records with no owner names and no owner ids.
    static QString unassigned() { return QStringLiteral("Unassigned"); }
    // Which loaded records concern the verified identity; empty for every scope without one.
    PelmCore::PersonalWorkspace personalWorkspace() const;
    // Snapshot records unfiltered; tasks without the machine-readable records.
    QList<PelmCore::WorkRecord> projects() const;
    QList<PelmCore::WorkRecord> clients() const;
    QList<PelmCore::WorkRecord> tasks() const;
    // Every enabled collection's records, machine-readable ones left out, whatever the scope.
    QList<PelmCore::WorkRecord> assistantRecords() const;
    // The current scope's records.
    QList<PelmCore::WorkRecord> workspaceTasks() const;
    QList<PelmCore::WorkRecord> activeTasks() const;
    QList<PelmCore::WorkRecord> blocked() const;
    QList<PelmCore::WorkRecord> overdue() const;
    QList<PelmCore::WorkRecord> activeProjects() const;
    QList<PelmCore::WorkRecord> support() const;
    QList<PelmCore::WorkRecord> openSupport() const;
    // Meetings, decisions, knowledge, documents and clients, where enabled.
    QList<PelmCore::WorkRecord> contextRecords() const;
    // The current area's records: its collection's, or the support requests in the support area.
    QList<PelmCore::WorkRecord> sourceRecords() const;
    // `sourceRecords` narrowed by queue, focus, filters and search, in priority order.
    QList<PelmCore::WorkRecord> visibleRecords() const;
    // The support requests of `queue` after the filters and the search, whatever the area.
    QList<PelmCore::WorkRecord> filteredSupport(SupportQueue queue) const;
    bool hasActiveFilters() const;
    // `hasActiveFilters` without the queue and the focus.
    bool hasSupportFilters() const;
    // The filter menus' choices, sorted by plain text.
    QStringList sourceOwners() const;
    QStringList sourceStatuses() const;
    // Enabled collections without a complete snapshot.
    int unavailableSources() const;
    // The records' own-field matches in search rank, then those found only in their current page
    // text and properties, by title. A blank query finds nothing.
    QList<PelmCore::WorkRecord> searchRecords(const QString &query,
                                              const QList<PelmCore::WorkRecord> &records) const;
    // The linked projects' and clients' titles, joined with " · ".
    QString contextNames(const PelmCore::WorkRecord &record) const;
    // The `memberNames` key of the verified identity, as stored.
    std::optional<QString> currentPersonID() const;
    PelmCore::MeetingPrep meetingPrep(const QStringList &projectIDs, const QStringList &clientIDs) const;
    QString identityName() const;
    QString workspaceTitle() const;
    // The lists' tests put exact snapshots, identity and page state in place through this
    // (tests/Pelmora/ModelLists), since no operation loads arbitrary records.
    friend class ModelListsState;

    // Page content and library lookups (WorkspaceModelContent.cpp).
    // The records whose Notion data is current for the verified account: the team view of the
    // enabled collections a refresh fetched for it that are still fresh. Empty without an account.
    QList<PelmCore::WorkRecord> libraryRecords() const;
    // The library records of one collection, in library order.
    QList<PelmCore::WorkRecord> libraryRows(PelmCore::PelmCollection collection) const;
    // The first library record of the record's collection that is the same page.
    std::optional<PelmCore::WorkRecord> currentLibraryRecord(const PelmCore::WorkRecord &record) const;
    // Whether the library holds this very record, every field equal: otherwise it is last-known.
    bool hasCurrentLibraryRecord(const PelmCore::WorkRecord &record) const;
    // A shared workspace page's text only while this run fetched it; a library record's text,
    // fetched or restored. Nothing without a verified account.
    std::optional<PelmCore::NotionPageContent> content(const QString &pageID) const;
    // Whether `content` gives text that this run fetched from Notion.
    bool contentIsCurrent(const QString &pageID) const;
    std::optional<QString> contentError(const QString &pageID) const;
    // The library record's own properties; none while its page failed and has no text.
    QList<PelmCore::NotionField> visibleNamedProperties(const PelmCore::WorkRecord &record) const;
    // The clock the library's freshness is judged by; the system clock unless a test sets one.
    void setLibraryClock(std::function<QDateTime()> clock) { m_libraryClock = std::move(clock); }

    // Sign-in, connection reload and links (WorkspaceModelSignIn.cpp).
    // Signs in through the helper's `ntn login` in the browser, then refreshes; returns before the
    // sign-in ends. In preview mode, while a sign-in runs or without a helper it only says why not.
    // (This hides QObject::connect inside the model: call that one qualified.)
    void connect();
    // Drops everything shown, takes a new service with the stored integration token and refreshes;
    // returns before the refresh ends.
    void reloadConnection();
    // Hands `url` to the user's default handler when it is present and the link policy allows it;
    // otherwise does nothing at all.
    void open(const std::optional<QUrl> &url) const;

    // What the sign-in, the reload and `open` reach outside the model; tests swap in a fake helper,
    // short times, an in-memory keychain and a recorder of the links that would open.
    struct Connector {
        // Where the helper may be installed, in the order they are tried.
        QStringList helperCandidates;
        std::chrono::milliseconds pollInterval{250};
        // From the sign-in's start to the request that ends it.
        std::chrono::milliseconds timeLimit{180'000};
        // Where the integration token is stored.
        PelmCore::SecureStore secrets;
        std::function<void(const QUrl &)> openURL;
    };
    // The helper's install places, the system keychain and the default browser.
    static Connector systemConnector();
    void setConnector(Connector connector) { m_connector = std::move(connector); }

Q_SIGNALS:
    void changed(WorkspaceModel::Field field);

private:
    // Account operations, shared by refresh, the writes and page-content loading.
    void useAccount(const PelmCore::NotionIdentity &identity);
    void forgetUnverifiedAccount();
    void markDisconnected(const QString &reason);
    // Stops page-content loading and drops the page texts, their errors and which collections are
    // current.
    void dropFetchedContent();
    // Clears the filters, the queue and the focus, and closes every sheet; what waited for a detail
    // to close is dropped.
    void resetFiltersAndSheets();
    // The connection messages that more than one operation shows.
    static QString attentionMessage();
    static QString accountChangedMessage();
    // Writes nothing unless `identity` is still the verified one.
    void saveCache(const PelmCore::CollectionSnapshot &snapshot, const PelmCore::NotionIdentity &identity);

    // Page-content loading, started only by refresh and stopped by refresh and the writes.
    // Reads the cached texts off the GUI thread; they show once read, unless loading was stopped or
    // the account changed meanwhile.
    QCoro::Task<> restoreCachedContent(PelmCore::NotionIdentity identity);
    void startContentLoading(const PelmCore::NotionIdentity &identity);
    void stopContentLoading(bool preserveCurrent);

    // Guarded writes.
    // The gate of every write: absent when it may not write (with its notice), else the identity
    // the write expects throughout, with `saving` set.
    QCoro::Task<std::optional<PelmCore::NotionIdentity>> beginWrite(PelmCore::NotionService service);
    void endWrite(const QString &notice);
    // Publishes a confirmed save's re-read (or the saved record merged into the last-known list)
    // and flags the record's page text; returns the save's notice.
    QString publishSave(const PelmCore::CollectionSnapshot &reread, const PelmCore::WorkRecord &saved,
                        const PelmCore::NotionIdentity &expected);
    // The same for one collection re-read after a meeting, with the records written to it.
    void publishMeetingReread(const PelmCore::CollectionSnapshot &reread,
                              const QList<PelmCore::WorkRecord> &saved,
                              const PelmCore::NotionIdentity &expected);

    // Refresh's account work with the cache read or written off the GUI thread: adopting an account
    // (as `useAccount`, its cache read aside first) and caching good reads (as `saveCache`); the
    // snapshots the reads replaced are let go on that thread too, as freeing thousands of records
    // would stall the GUI thread.
    QCoro::Task<> adoptAccount(PelmCore::NotionIdentity identity);
    void switchAccount(const PelmCore::NotionIdentity &identity,
                       QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> cached);
    QCoro::Task<> saveCaches(QList<PelmCore::CollectionSnapshot> snapshots, PelmCore::NotionIdentity identity,
                             QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> replaced);
    // Refresh: one pass of reads and publishing; the end of a pass whose identity check failed.
    QCoro::Task<> refreshOnce();
    void endWithoutReads(const PelmCore::NotionIdentityStatus &status);
    // A refresh asked for while one runs, to run once it ends.
    bool m_refreshRequested = false;

    // Sign-in: the rest of a started sign-in, from the helper's run to the refresh.
    QCoro::Task<> finishSignIn(QString helper);
    Connector m_connector = systemConnector();

    // Page-content loading and library lookups.
    std::optional<PelmCore::WorkRecord> currentLibraryRecord(const QString &pageID) const;
    // What `content` gives for a page that is the shared page `workspacePage`, else (with
    // `workspacePage` absent) the library's `record`.
    const PelmCore::NotionPageContent *shownContent(const std::optional<QString> &workspacePage,
                                                    const std::optional<PelmCore::WorkRecord> &record) const;
    QCoro::Task<> loadContent(QList<std::pair<QString, PelmCore::NotionPageSource>> targets,
                              PelmCore::NotionIdentity identity, int generation);
    bool contentRunIsCurrent(int generation, const PelmCore::NotionIdentity &identity) const;
    void endContentRun(int generation);
    std::function<QDateTime()> m_libraryClock;
    // Its tests stop a run and restore the cache directly.
    friend class ModelContentTests;

    // Derived lists: what they keep between reads until a published input changes. Made with the
    // model, so it hears of each change before any view that reads the lists again.
    struct ListCache;
    void startListCache();
    ListCache &listCache() const { return *m_listCache; }
    QList<PelmCore::WorkRecord> narrowed(int cacheKey, std::optional<SupportQueue> queue,
                                         std::optional<PelmCore::WorkFocus> focus) const;
    QList<qsizetype> pageTextMatches(const QStringList &tokens, const QList<PelmCore::WorkRecord> &records,
                                     const QSet<QString> &foundIDs) const;
    quint64 ensurePageTexts() const;
    void refoldPageTexts(ListCache &cache) const;
    std::shared_ptr<ListCache> m_listCache;

    // Refresh speed: what `assign` compares. Snapshots compare their read state first, so a new
    // read is told from the last one without comparing thousands of equal records.
    template <typename T, typename U>
    static bool sameValue(const T &member, const U &value)
    {
        return member == value;
    }
    static bool sameValue(const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &member,
                          const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &value);

    // Sets a published field and announces it, only when the value really changes.
    template <typename T, typename U>
    void assign(T &member, U &&value, Field field)
    {
        if (sameValue(member, value))
            return;
        member = std::forward<U>(value);
        Q_EMIT changed(field);
    }

    WorkspaceArea m_area = WorkspaceArea::overview;
    PelmCore::WorkspaceScope m_scope = PelmCore::WorkspaceScope::mine;
    QString m_search;
    QString m_statusFilter = allStatuses();
    QString m_ownerFilter = everyone();
    QString m_priorityFilter = allPriorities();
    PelmCore::DueFilter m_dueFilter = PelmCore::DueFilter::all;
    PelmCore::WorkFocus m_workFocus = PelmCore::WorkFocus::all;
    PelmCore::PlanGrouping m_planGrouping = PelmCore::PlanGrouping::status;
    PlanLayout m_planLayout = PlanLayout::board;
    SupportQueue m_supportQueue = SupportQueue::open;
    QString m_projectFilter;
    QString m_clientFilter;
    std::optional<QString> m_supportSelection;
    QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> m_snapshots;
    QSet<PelmCore::PelmCollection> m_currentCollections;
    QHash<QString, PelmCore::NotionPageContent> m_contentByID;
    QHash<QString, QString> m_contentErrors;
    QSet<QString> m_currentContentIDs;
    bool m_contentLoading = false;
    int m_contentCompleted = 0;
    int m_contentTotal = 0;
    bool m_syncing = false;
    bool m_saving = false;
    bool m_connecting = false;
    std::optional<QString> m_notice;
    std::optional<PelmCore::WorkRecord> m_selected;
    std::optional<EditorRequest> m_editor;
    std::optional<MeetingCaptureRequest> m_meetingCapture;
    std::optional<MeetingCaptureRequest> m_pendingMeeting;
    std::optional<EditorRequest> m_pendingEditor;
    QHash<QString, QString> m_memberNames;
    QString m_connectionMessage;
    QString m_appearance;
    PelmCore::NotionService m_service;
    const bool m_isDemo;
    const QString m_cacheRoot;
    std::optional<PelmCore::NotionIdentity> m_verifiedIdentity;
    DemoPerson m_demoPerson = DemoPerson::alex;
    // Raised by every stop of page-content loading, so a stopped run's late results are dropped.
    int m_contentGeneration = 0;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanGrouping.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/ColorScheme.h"
#include "Pelmora/model/ConnectionManager.h"
#include "Pelmora/model/DemoPerson.h"
#include "Pelmora/model/EditorRequest.h"
#include "Pelmora/model/FieldFilter.h"
#include "Pelmora/model/MeetingCaptureRequest.h"
#include "Pelmora/model/ModelCaches.h"
#include "Pelmora/model/ModelHost.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/PlanLayout.h"
#include "Pelmora/model/SignInRoute.h"
#include "Pelmora/model/SupportQueue.h"
#include "Pelmora/model/WorkspaceArea.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/model/WriteGate.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace Pelmora {

// The one observable workspace every view drives: navigation, sheets, the verified account and its
// records, and the refresh that reads them. It lives on the GUI thread and nothing in it is locked:
// its long operations are coroutines that suspend at each Notion call and resume here, so views and
// other operations run between their steps. Each published field has a getter and announces every
// change through `changed` with the field's name; views re-read what they show. Coroutines hold the
// model (or their part) through a QPointer and stop at the first resumption that finds it gone.
//
// The model owns its parts, each with its own signals: the derived lists (`lists`), the page texts
// (`content`), the guarded writes (`writes`) and the connection (`connection`). They reach the model
// only through ModelHost.
class WorkspaceModel final : public QObject, private ModelHost {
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
        syncing,
        notice,
        selected,
        editor,
        meetingCapture,
        memberNames,
        connectionMessage,
        appearance,
        verifiedIdentity,
        signInRoute,
        demoPerson
    };
    Q_ENUM(Field)

    // `cacheRoot` empty: the user's data folder's cache. `arguments`: the process's, for the area
    // to start on ("--contributions", "--support").
    WorkspaceModel(PelmCore::NotionService service, const QString &cacheRoot, const QStringList &arguments,
                   QObject *parent = nullptr);
    // Waits for a read of the cache started ahead that nothing took.
    ~WorkspaceModel() override;

    // Navigation and sheets.
    WorkspaceArea area() const { return m_area; }
    void setArea(WorkspaceArea area) { assign(m_area, area, Field::area); }
    PelmCore::WorkspaceScope scope() const { return m_scope; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search) { assign(m_search, search, Field::search); }
    const FieldFilter &statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const FieldFilter &filter) { assign(m_statusFilter, filter, Field::statusFilter); }
    const FieldFilter &ownerFilter() const { return m_ownerFilter; }
    void setOwnerFilter(const FieldFilter &filter) { assign(m_ownerFilter, filter, Field::ownerFilter); }
    const FieldFilter &priorityFilter() const { return m_priorityFilter; }
    void setPriorityFilter(const FieldFilter &filter)
    {
        assign(m_priorityFilter, filter, Field::priorityFilter);
    }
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
    // One collection's snapshot, when the workspace holds one.
    std::optional<PelmCore::CollectionSnapshot> snapshot(PelmCore::PelmCollection collection) const
    {
        if (const auto found = m_snapshots.constFind(collection); found != m_snapshots.cend())
            return *found;
        return std::nullopt;
    }
    const QSet<PelmCore::PelmCollection> &currentCollections() const { return m_currentCollections; }
    bool syncing() const { return m_syncing; }
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(const std::optional<QString> &notice) override { assign(m_notice, notice, Field::notice); }
    // Notion user id -> name of the people work can be assigned to.
    const QHash<QString, QString> &memberNames() const { return m_memberNames; }
    const QString &connectionMessage() const { return m_connectionMessage; }
    const std::optional<PelmCore::NotionIdentity> &verifiedIdentity() const { return m_verifiedIdentity; }
    // What the last identity check showed of the helper: whether its own sign-in can reach the
    // workspace or only an integration token can. Kept until the next check.
    SignInRoute signInRoute() const { return m_signInRoute; }
    DemoPerson demoPerson() const { return m_demoPerson; }
    bool isDemo() const { return m_isDemo; }
    const QString &cacheRoot() const { return m_cacheRoot; }
    // The offline copies under `cacheRoot`, unless a test swapped in others.
    const ModelCaches &caches() const { return m_caches; }
    void setCaches(ModelCaches caches) { m_caches = std::move(caches); }
    const PelmCore::NotionService &service() const { return m_service; }

    // "System", "Light" or "Dark" (any other text follows the system); kept in the user's settings.
    const QString &appearance() const { return m_appearance; }
    void setAppearance(const QString &appearance);
    // Light or dark when chosen, absent to follow the system.
    std::optional<ColorScheme> colorScheme() const;

    // The brand's enabled collections, in collection order.
    QList<PelmCore::PelmCollection> enabledCollections() const;

    // The model's parts.
    const WorkspaceLists &lists() const { return m_lists; }
    PageContentLoader &content() { return m_content; }
    const PageContentLoader &content() const { return m_content; }
    WriteGate &writes() { return m_writes; }
    ConnectionManager &connection() { return m_connection; }
    const ConnectionManager &connection() const { return m_connection; }

    // Refresh, preview data and accounts (WorkspaceModelRefresh.cpp, WorkspaceModelAccounts.cpp).
    // Reads every enabled collection for the verified identity and publishes them. While another
    // refresh runs it returns at once, and the running one reads once more when it ends.
    QCoro::Task<> refresh() override;
    // Held by a refresh while it runs. A refresh outlives its model until its helper answers, and
    // then stops: once the model is gone, this expires when nothing it started is left running.
    std::weak_ptr<const void> refreshRunning() const { return m_refreshRunning; }
    // Starts reading, on a worker, the offline copy of the account cached last, while the window
    // is built: when the first identity check names that account its records are at hand.
    // Nothing read here is shown before the helper has named the account, nor for any other one.
    // Does nothing in preview mode.
    void readCacheAhead();
    // Preview mode only: the synthetic workspace as `person` sees it (absent: the current person).
    void loadDemo(std::optional<DemoPerson> person);

    // For tests and benchmarks, which put exact records in place (no operation loads arbitrary
    // ones): each publishes and announces its field as the refresh does.
    void setSnapshotsForTests(QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> snapshots)
    {
        assign(m_snapshots, std::move(snapshots), Field::snapshots);
    }
    void setIdentityForTests(std::optional<PelmCore::NotionIdentity> identity)
    {
        assign(m_verifiedIdentity, std::move(identity), Field::verifiedIdentity);
    }
    void setCurrentCollectionsForTests(QSet<PelmCore::PelmCollection> collections)
    {
        assign(m_currentCollections, std::move(collections), Field::currentCollections);
    }
    void setMemberNamesForTests(QHash<QString, QString> names)
    {
        assign(m_memberNames, std::move(names), Field::memberNames);
    }
    // As a confirmed write publishes the re-read of the collection it wrote.
    void publishWrittenSnapshotForTests(const PelmCore::CollectionSnapshot &snapshot)
    {
        publishSnapshot(snapshot);
    }

Q_SIGNALS:
    void changed(WorkspaceModel::Field field);

private:
    // ModelHost: the account operations the parts use, and the published state they read.
    const WorkspaceModel &state() const override { return *this; }
    // Refresh's account work with the cache read or written off the GUI thread: adopting an account
    // (its cache read aside first) and caching good reads; the snapshots the reads replaced are let
    // go on that thread too, as freeing thousands of records would stall the GUI thread.
    QCoro::Task<> adoptAccount(PelmCore::NotionIdentity identity) override;
    QCoro::Task<> saveCaches(QList<PelmCore::CollectionSnapshot> snapshots, PelmCore::NotionIdentity identity,
                             QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> replaced) override;
    void forgetUnverifiedAccount() override;
    void markDisconnected(const QString &reason) override;
    void reconnect(PelmCore::NotionService service) override;
    void publishSnapshot(const PelmCore::CollectionSnapshot &snapshot) override;
    void setConnectionMessage(const QString &message) override;

    // The read started by readCacheAhead(), once it has ended; nothing when none was started or it
    // was taken already.
    QCoro::Task<std::optional<ModelCaches::AccountSnapshots>> takeCacheAhead();
    // Lets go of a read ahead that no account took, once it has ended.
    QCoro::Task<> releaseCacheAhead();
    void switchAccount(const PelmCore::NotionIdentity &identity,
                       QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> cached);
    // Stops page-content loading and drops the page texts, their errors and which collections are
    // current.
    void dropFetchedContent();
    // Clears the filters, the queue and the focus, and closes every sheet; what waited for a detail
    // to close is dropped.
    void resetFiltersAndSheets();

    // Refresh: one pass of reads and publishing; the end of a pass whose identity check failed.
    QCoro::Task<> refreshOnce();
    // Takes the sign-in route from what `checked`, the service of the identity check that just
    // ended, has learnt of its helper.
    void noteSignInRoute(const PelmCore::NotionService &checked);
    void endWithoutReads(const PelmCore::NotionIdentityStatus &status);
    // A refresh asked for while one runs, to run once it ends.
    bool m_refreshRequested = false;
    // How many times a write has published each collection's re-read: a refresh whose reads began
    // before a write's publish keeps the write's newer read of that collection.
    QHash<PelmCore::PelmCollection, quint64> m_writesPublished;
    std::shared_ptr<const void> m_refreshRunning = std::make_shared<const bool>();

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
    FieldFilter m_statusFilter;
    FieldFilter m_ownerFilter;
    FieldFilter m_priorityFilter;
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
    bool m_syncing = false;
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
    SignInRoute m_signInRoute = SignInRoute::browser;
    DemoPerson m_demoPerson = DemoPerson::alex;
    ModelCaches m_caches;
    std::optional<PelmCore::WorkerRun<std::optional<ModelCaches::AccountSnapshots>>> m_cacheAhead;

    // The parts, made after the state they read; the lists follow the page texts they listen to.
    PageContentLoader m_content{*this};
    WorkspaceLists m_lists{*this, m_content};
    WriteGate m_writes{*this, m_content, m_lists};
    ConnectionManager m_connection{*this};
};

} // namespace Pelmora

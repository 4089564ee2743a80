#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/platform/FreedMemory.h"
#include "Pelmora/model/ModelLog.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QPointer>

#include <memory>

namespace Pelmora {

using namespace PelmCore;

namespace {

// A large workspace's cache takes longer to read or write than the GUI thread may stall, so it is
// read and written on a thread of its own; the memory the files took is handed back once it ends.
WorkerRun<ModelCaches::Snapshots> startCacheLoad(const ModelCaches &caches, const NotionIdentity &identity)
{
    return startWorker<ModelCaches::Snapshots>(
        [load = caches.loadWorkspace, identity] { return load(identity); });
}

// The result: whether every snapshot was written. `replaced` is let go on the thread.
WorkerRun<bool> startCacheSave(const ModelCaches &caches, const QList<CollectionSnapshot> &snapshots,
                               const NotionIdentity &identity, ModelCaches::Snapshots replaced)
{
    auto held = std::make_shared<ModelCaches::Snapshots>(std::move(replaced));
    return startWorker<bool>([save = caches.saveWorkspace, snapshots, identity, held] {
        bool saved = true;
        for (const CollectionSnapshot &snapshot : snapshots) {
            if (!save(snapshot, identity))
                saved = false;
        }
        // The last reference to the replaced records goes here, after the refresh that read the
        // new ones, so their memory can go back with the files'.
        held->clear();
        return saved;
    });
}

WorkerRun<bool> startRelease(ModelCaches::AccountSnapshots unused)
{
    auto held = std::make_shared<ModelCaches::AccountSnapshots>(std::move(unused));
    return startWorker<bool>([held] {
        *held = {};
        return true;
    });
}

WorkerRun<std::optional<ModelCaches::AccountSnapshots>> startLatestCacheLoad(const ModelCaches &caches)
{
    return startWorker<std::optional<ModelCaches::AccountSnapshots>>(caches.loadLatestWorkspace);
}

// Lets go of snapshots read ahead for no account on a thread of their own, as freeing thousands of
// records would stall the GUI thread.
QCoro::Task<> letGo(ModelCaches::AccountSnapshots unused)
{
    const WorkerRun<bool> release = startRelease(std::move(unused));
    co_await workerFinished(release.thread.get());
    FreedMemory::returnToSystemLater();
}

} // namespace

WorkspaceModel::~WorkspaceModel()
{
    if (m_cacheAhead)
        m_cacheAhead->thread->wait();
}

void WorkspaceModel::readCacheAhead()
{
    if (m_isDemo || m_cacheAhead || !m_caches.loadLatestWorkspace)
        return;
    m_cacheAhead = startLatestCacheLoad(m_caches);
}

QCoro::Task<std::optional<ModelCaches::AccountSnapshots>> WorkspaceModel::takeCacheAhead()
{
    if (!m_cacheAhead)
        co_return std::nullopt;
    WorkerRun<std::optional<ModelCaches::AccountSnapshots>> ahead = std::move(*m_cacheAhead);
    m_cacheAhead.reset();
    co_await workerFinished(ahead.thread.get());
    co_return std::move(*ahead.result);
}

QCoro::Task<> WorkspaceModel::releaseCacheAhead()
{
    std::optional<ModelCaches::AccountSnapshots> unused = co_await takeCacheAhead();
    if (unused)
        co_await letGo(std::move(*unused));
}

QCoro::Task<> WorkspaceModel::adoptAccount(NotionIdentity identity)
{
    if (m_verifiedIdentity == identity)
        co_return;
    QPointer<WorkspaceModel> self(this);
    // A read started ahead serves only the account it read; any other is read now.
    std::optional<ModelCaches::AccountSnapshots> ahead = co_await takeCacheAhead();
    if (!self)
        co_return;
    ModelCaches::Snapshots cached;
    if (ahead && ahead->cacheKey == identity.cacheKey()) {
        cached = std::move(ahead->snapshots);
    } else {
        if (ahead)
            letGo(std::move(*ahead));
        const WorkerRun<ModelCaches::Snapshots> load = startCacheLoad(m_caches, identity);
        co_await workerFinished(load.thread.get());
        if (!self)
            co_return;
        cached = std::move(*load.result);
    }
    FreedMemory::returnToSystemLater();
    switchAccount(identity, std::move(cached));
}

void WorkspaceModel::switchAccount(const NotionIdentity &identity,
                                   QHash<PelmCollection, CollectionSnapshot> cached)
{
    // Someone may have adopted the account while its cache was being read.
    if (m_verifiedIdentity == identity)
        return;

    dropFetchedContent();
    assign(m_snapshots, QHash<PelmCollection, CollectionSnapshot>(), Field::snapshots);
    assign(m_memberNames, QHash<QString, QString>(), Field::memberNames);
    // Nothing the previous account filtered or opened carries over.
    resetFiltersAndSheets();

    // A workspace integration has no person of its own, so "My work" would be empty.
    assign(m_scope, identity.isWorkspaceBot() ? WorkspaceScope::team : WorkspaceScope::mine, Field::scope);
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(identity), Field::verifiedIdentity);
    assign(m_snapshots, std::move(cached), Field::snapshots);
    if (modelLog().isDebugEnabled()) {
        qsizetype records = 0;
        for (const CollectionSnapshot &snapshot : std::as_const(m_snapshots))
            records += snapshot.records.size();
        qCDebug(modelLog, "Signed-in account shown with %lld cached records", qlonglong(records));
    }
}

void WorkspaceModel::forgetUnverifiedAccount()
{
    dropFetchedContent();
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(), Field::verifiedIdentity);
    assign(m_snapshots, QHash<PelmCollection, CollectionSnapshot>(), Field::snapshots);
    assign(m_memberNames, QHash<QString, QString>(), Field::memberNames);
    resetFiltersAndSheets();
    assign(m_scope, WorkspaceScope::mine, Field::scope);
}

void WorkspaceModel::dropFetchedContent()
{
    m_content.dropContent();
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
}

void WorkspaceModel::markDisconnected(const QString &reason)
{
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
    m_content.forgetContent();

    // What is shown stays, but no collection counts as current and each carries the reason.
    QHash<PelmCollection, CollectionSnapshot> snapshots = m_snapshots;
    for (const PelmCollection collection : PelmCollection::allCases()) {
        const CollectionSnapshot earlier = m_snapshots.value(collection);
        CollectionSnapshot marker;
        marker.collection = collection;
        marker.records = earlier.records;
        marker.updatedAt = earlier.updatedAt;
        marker.error = reason;
        marker.complete = false;
        marker.stale = earlier.updatedAt.has_value();
        snapshots.insert(collection, marker);
    }
    assign(m_snapshots, std::move(snapshots), Field::snapshots);
    assign(m_connectionMessage, reason, Field::connectionMessage);
}

QCoro::Task<> WorkspaceModel::saveCaches(QList<CollectionSnapshot> snapshots, NotionIdentity identity,
                                         QHash<PelmCollection, CollectionSnapshot> replaced)
{
    if (snapshots.isEmpty() || m_verifiedIdentity != identity)
        co_return;
    QPointer<WorkspaceModel> self(this);
    const WorkerRun<bool> save = startCacheSave(m_caches, snapshots, identity, std::move(replaced));
    co_await workerFinished(save.thread.get());
    if (!self)
        co_return;
    FreedMemory::returnToSystemLater();
    if (!*save.result)
        setNotice(ModelMessages::sharedDataNotCached());
}

void WorkspaceModel::reconnect(NotionService service)
{
    dropFetchedContent();
    assign(m_snapshots, QHash<PelmCollection, CollectionSnapshot>(), Field::snapshots);
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(), Field::verifiedIdentity);
    setSelected(std::nullopt);
    m_service = std::move(service);
}

void WorkspaceModel::publishSnapshot(const CollectionSnapshot &snapshot)
{
    ++m_writesPublished[snapshot.collection];
    assign(m_snapshots, ModelValues::inserted(m_snapshots, snapshot.collection, snapshot), Field::snapshots);
}

void WorkspaceModel::setConnectionMessage(const QString &message)
{
    assign(m_connectionMessage, message, Field::connectionMessage);
}

} // namespace Pelmora

#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QCoro/QCoroThread>
#include <QPointer>

#include <memory>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// A large workspace's cache takes longer to read or write than the GUI thread may stall, so the
// refresh does it on a thread of its own.
WorkerRun<QHash<PelmCollection, CollectionSnapshot>> startCacheLoad(const WorkspaceCache &cache,
                                                                    const NotionIdentity &identity)
{
    return startWorker<QHash<PelmCollection, CollectionSnapshot>>(
        [cache, identity] { return cache.load(identity); });
}

// The result: whether every snapshot was written. `replaced` is let go on the thread.
WorkerRun<bool> startCacheSave(const WorkspaceCache &cache, const QList<CollectionSnapshot> &snapshots,
                               const NotionIdentity &identity,
                               QHash<PelmCollection, CollectionSnapshot> replaced)
{
    auto held = std::make_shared<QHash<PelmCollection, CollectionSnapshot>>(std::move(replaced));
    return startWorker<bool>([cache, snapshots, identity, held] {
        bool saved = true;
        for (const CollectionSnapshot &snapshot : snapshots) {
            if (!cache.save(snapshot, identity))
                saved = false;
        }
        held->clear();
        return saved;
    });
}

QString offlineCopyFailed()
{
    return u"Shared data loaded, but this Mac could not save an offline copy."_s;
}

} // namespace

void WorkspaceModel::useAccount(const NotionIdentity &identity)
{
    if (m_verifiedIdentity == identity)
        return;
    switchAccount(identity, WorkspaceCache(m_cacheRoot).load(identity));
}

QCoro::Task<> WorkspaceModel::adoptAccount(NotionIdentity identity)
{
    if (m_verifiedIdentity == identity)
        co_return;
    QPointer<WorkspaceModel> self(this);
    const WorkerRun<QHash<PelmCollection, CollectionSnapshot>> load =
        startCacheLoad(WorkspaceCache(m_cacheRoot), identity);
    auto finished = qCoro(load.thread.get());
    co_await finished.waitForFinished();
    if (!self)
        co_return;
    switchAccount(identity, std::move(*load.result));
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
    stopContentLoading(false);
    assign(m_contentByID, QHash<QString, NotionPageContent>(), Field::contentByID);
    assign(m_contentErrors, QHash<QString, QString>(), Field::contentErrors);
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
}

void WorkspaceModel::markDisconnected(const QString &reason)
{
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
    assign(m_contentByID, QHash<QString, NotionPageContent>(), Field::contentByID);
    assign(m_contentErrors, QHash<QString, QString>(), Field::contentErrors);
    assign(m_currentContentIDs, QSet<QString>(), Field::currentContentIDs);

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

void WorkspaceModel::saveCache(const CollectionSnapshot &snapshot, const NotionIdentity &identity)
{
    // A read that finishes after an account change must never land in the new account's cache.
    if (m_verifiedIdentity != identity)
        return;
    if (!WorkspaceCache(m_cacheRoot).save(snapshot, identity))
        setNotice(offlineCopyFailed());
}

QCoro::Task<> WorkspaceModel::saveCaches(QList<CollectionSnapshot> snapshots, NotionIdentity identity,
                                         QHash<PelmCollection, CollectionSnapshot> replaced)
{
    if (snapshots.isEmpty() || m_verifiedIdentity != identity)
        co_return;
    QPointer<WorkspaceModel> self(this);
    const WorkerRun<bool> save =
        startCacheSave(WorkspaceCache(m_cacheRoot), snapshots, identity, std::move(replaced));
    auto finished = qCoro(save.thread.get());
    co_await finished.waitForFinished();
    if (self && !*save.result)
        self->setNotice(offlineCopyFailed());
}

} // namespace Pelmora

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/TeamMember.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/PreviewDataset.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

#include <memory>
#include <utility>

namespace Pelmora {

using namespace PelmCore;

namespace {

bool isGood(const CollectionSnapshot &snapshot)
{
    return snapshot.complete && !snapshot.stale && !snapshot.error;
}

// What a collection shows after its read: a good read as it is; a failed one keeps the earlier
// records as last-known with the new error, so a failure never empties a list the user sees.
CollectionSnapshot published(const CollectionSnapshot &read, const std::optional<CollectionSnapshot> &earlier)
{
    if (isGood(read) || !earlier || earlier->records.isEmpty())
        return read;
    CollectionSnapshot kept;
    kept.collection = read.collection;
    kept.records = earlier->records;
    kept.updatedAt = earlier->updatedAt;
    kept.error = read.error;
    kept.complete = false;
    kept.stale = true;
    return kept;
}

QHash<QString, QString> namesByID(const QList<TeamMember> &members)
{
    QHash<QString, QString> names;
    for (const TeamMember &member : members)
        names.insert(member.id, member.name);
    return names;
}

} // namespace

QCoro::Task<> WorkspaceModel::refresh()
{
    // A refresh asked for meanwhile (a new sign-in, a reloaded connection) runs once the current
    // one ends, so what changed is read without another request; several asks make one run.
    if (m_syncing) {
        m_refreshRequested = true;
        co_return;
    }
    QPointer<WorkspaceModel> self(this);
    const std::shared_ptr<const void> running = m_refreshRunning;
    do {
        co_await refreshOnce();
        if (!self)
            co_return;
    } while (std::exchange(m_refreshRequested, false));
}

QCoro::Task<> WorkspaceModel::refreshOnce()
{
    assign(m_syncing, true, Field::syncing);
    m_content.stopContentLoading();
    // The previous snapshots stay on screen while the reads run, none of them current.
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
    m_content.dropContent();

    if (m_isDemo) {
        loadDemo(std::nullopt);
        assign(m_connectionMessage, ModelMessages::previewMode(), Field::connectionMessage);
        assign(m_syncing, false, Field::syncing);
        co_return;
    }

    QPointer<WorkspaceModel> self(this);
    const NotionService service = m_service;
    const QList<PelmCollection> collections = enabledCollections();

    const NotionIdentityStatus first = co_await service.identityStatus();
    if (!self)
        co_return;
    noteSignInRoute(service);
    if (first.kind() != NotionIdentityStatus::Kind::verified) {
        releaseCacheAhead();
        endWithoutReads(first);
        co_return;
    }
    const NotionIdentity expected = *first.identity();
    co_await adoptAccount(expected);
    if (!self)
        co_return;

    // One helper at a time; nothing is published until the identity has been checked again.
    const QHash<PelmCollection, quint64> writesBefore = m_writesPublished;
    QHash<PelmCollection, CollectionSnapshot> reads;
    for (const PelmCollection collection : collections) {
        CollectionSnapshot snapshot = co_await service.fetch(collection);
        if (!self)
            co_return;
        reads.insert(collection, std::move(snapshot));
    }
    const Result<QList<TeamMember>, PelmDataError> members = co_await service.members();
    if (!self)
        co_return;

    const NotionIdentityStatus second = co_await service.identityStatus();
    if (!self)
        co_return;
    noteSignInRoute(service);
    if (second.kind() != NotionIdentityStatus::Kind::verified) {
        endWithoutReads(second);
        co_return;
    }
    if (!(*second.identity() == expected)) {
        // The reads belong to the first account: show the new one's last-known records instead.
        co_await adoptAccount(*second.identity());
        if (!self)
            co_return;
        assign(m_connectionMessage, ModelMessages::accountChanged(), Field::connectionMessage);
        assign(m_syncing, false, Field::syncing);
        co_return;
    }
    if (m_verifiedIdentity != expected) {
        // The connection was reloaded or another account adopted while the reads ran: they are
        // not this model's any more, and the refresh asked for meanwhile reads again.
        assign(m_syncing, false, Field::syncing);
        co_return;
    }

    // Everything the views show is published in one pass, so none sees a half-published refresh;
    // the good reads are then cached off the GUI thread before the refresh ends.
    QHash<PelmCollection, CollectionSnapshot> snapshots = m_snapshots;
    QSet<PelmCollection> current;
    QList<CollectionSnapshot> good;
    for (const PelmCollection collection : collections) {
        // A write published its own re-read after this read began: that one is newer, and cached.
        if (m_writesPublished.value(collection) != writesBefore.value(collection)) {
            if (isGood(snapshots.value(collection)))
                current.insert(collection);
            continue;
        }
        const CollectionSnapshot read = reads.value(collection);
        snapshots.insert(collection, published(read, ModelValues::snapshotOf(snapshots, collection)));
        if (isGood(read)) {
            current.insert(collection);
            good.append(read);
        }
    }
    QHash<PelmCollection, CollectionSnapshot> replaced = m_snapshots;
    assign(m_snapshots, std::move(snapshots), Field::snapshots);
    assign(m_currentCollections, std::move(current), Field::currentCollections);
    if (members)
        assign(m_memberNames, namesByID(*members), Field::memberNames);
    assign(m_connectionMessage,
           m_lists.unavailableSources() == 0 ? ModelMessages::connected() : ModelMessages::attention(),
           Field::connectionMessage);

    // The cache is written while the cached page texts are read, both off the GUI thread. Page
    // texts load once the restored ones show, unless loading was stopped meanwhile. The refresh
    // ends only after the cache write, the model gone or not, so nothing of it runs on unseen.
    QCoro::Task<> caching = saveCaches(std::move(good), expected, std::move(replaced));
    const int generation = m_content.generation();
    co_await m_content.restoreCachedContent(expected);
    if (self && m_content.generation() == generation)
        m_content.startContentLoading(expected);
    co_await caching;
    if (!self)
        co_return;
    assign(m_syncing, false, Field::syncing);
}

void WorkspaceModel::noteSignInRoute(const NotionService &checked)
{
    assign(m_signInRoute,
           checked.transport()->needsIntegrationToken() ? SignInRoute::integrationToken
                                                        : SignInRoute::browser,
           Field::signInRoute);
}

bool WorkspaceModel::sameValue(const QHash<PelmCollection, CollectionSnapshot> &member,
                               const QHash<PelmCollection, CollectionSnapshot> &value)
{
    if (member.size() != value.size())
        return false;
    for (auto snapshot = value.cbegin(); snapshot != value.cend(); ++snapshot) {
        const auto earlier = member.constFind(snapshot.key());
        if (earlier == member.cend() || earlier->updatedAt != snapshot->updatedAt ||
            earlier->error != snapshot->error || earlier->complete != snapshot->complete ||
            earlier->stale != snapshot->stale || earlier->records.size() != snapshot->records.size())
            return false;
    }
    // The same read state: the full comparison decides (records that share their data compare at once).
    return member == value;
}

void WorkspaceModel::endWithoutReads(const NotionIdentityStatus &status)
{
    if (status.kind() == NotionIdentityStatus::Kind::disconnected) {
        markDisconnected(status.reason());
    } else {
        forgetUnverifiedAccount();
        assign(m_connectionMessage, status.reason(), Field::connectionMessage);
    }
    assign(m_syncing, false, Field::syncing);
}

void WorkspaceModel::loadDemo(std::optional<DemoPerson> person)
{
    if (!m_isDemo)
        return;
    if (person)
        assign(m_demoPerson, *person, Field::demoPerson);

    const NotionIdentity identity = m_demoPerson.identity();
    if (m_verifiedIdentity != identity) {
        // Another person (or the first load): nothing of the previous view carries over.
        m_content.dropContent();
        clearSupportFilters();
        setSupportQueue(SupportQueue::open);
        setWorkFocus(WorkFocus::all);
        assign(m_scope, WorkspaceScope::mine, Field::scope);
        setSelected(std::nullopt);
        setEditor(std::nullopt);
        m_pendingEditor.reset();
        setMeetingCapture(std::nullopt);
        m_pendingMeeting.reset();
    }
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(identity), Field::verifiedIdentity);

    PreviewDataset dataset =
        PreviewDataset::build(QDateTime::currentDateTime(), QTimeZone::systemTimeZone(),
                              PelmWorkspacePage(PelmWorkspacePage::commandCenter).pageID());
    assign(m_memberNames, std::move(dataset.memberNames), Field::memberNames);
    assign(m_snapshots, std::move(dataset.snapshots), Field::snapshots);
    QSet<PelmCollection> everyCollection;
    for (const PelmCollection collection : PelmCollection::allCases())
        everyCollection.insert(collection);
    assign(m_currentCollections, std::move(everyCollection), Field::currentCollections);
    m_content.showPreview(std::move(dataset.contentByID));
}

} // namespace Pelmora

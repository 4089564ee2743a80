#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/stores/NotionContentCache.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/PageIDs.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QCoro/QCoroThread>
#include <QPointer>
#include <QTimer>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Built outside the run's coroutine body, where GCC 12 mishandles string literals.
QString offlineCopyFailed()
{
    return u"Content loaded, but its offline copy could not be saved."_s;
}

// One page file per library record takes longer to read than the GUI thread may stall, so the
// cached texts are read on a thread of their own.
WorkerRun<QHash<QString, NotionPageContent>>
startContentLoad(const NotionContentCache &cache, QSet<QString> pageIDs, const NotionIdentity &identity)
{
    return startWorker<QHash<QString, NotionPageContent>>(
        [cache, pageIDs = std::move(pageIDs), identity] { return cache.load(pageIDs, identity); });
}

// Whether the library lists the record: the team view of PersonalWorkspace, every record but the
// machine-readable ones, taken without building its personal index (the library is read on every
// lookup, and by a refresh for thousands of records).
bool isListed(const WorkRecord &record)
{
    return !record.summary || !RecordHeaders::isLedgerSummary(*record.summary);
}

// The configured id of the first shared workspace page that is the same page; pages without an
// id name nothing.
std::optional<QString> workspacePageID(const QString &pageID)
{
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        const QString configured = page.pageID();
        if (!configured.isEmpty() && PageIDs::samePageID(configured, pageID))
            return configured;
    }
    return std::nullopt;
}

} // namespace

QList<WorkRecord> WorkspaceModel::libraryRecords() const
{
    if (!m_verifiedIdentity)
        return {};
    const QDateTime now = m_libraryClock ? m_libraryClock() : QDateTime::currentDateTime();
    QList<WorkRecord> records;
    for (const PelmCollection collection : enabledCollections()) {
        const auto snapshot = m_snapshots.constFind(collection);
        if (!m_currentCollections.contains(collection) || snapshot == m_snapshots.cend() ||
            !SourceFreshness::isCurrent(*snapshot, now))
            continue;
        for (const WorkRecord &record : snapshot->records) {
            if (isListed(record))
                records.append(record);
        }
    }
    return records;
}

QList<WorkRecord> WorkspaceModel::libraryRows(PelmCollection collection) const
{
    return ModelValues::recordsOf(libraryRecords(), collection);
}

std::optional<WorkRecord> WorkspaceModel::currentLibraryRecord(const WorkRecord &record) const
{
    for (const WorkRecord &candidate : libraryRecords()) {
        if (candidate.collection == record.collection && PageIDs::samePageID(candidate.id, record.id))
            return candidate;
    }
    return std::nullopt;
}

std::optional<WorkRecord> WorkspaceModel::currentLibraryRecord(const QString &pageID) const
{
    for (const WorkRecord &candidate : libraryRecords()) {
        if (PageIDs::samePageID(candidate.id, pageID))
            return candidate;
    }
    return std::nullopt;
}

bool WorkspaceModel::hasCurrentLibraryRecord(const WorkRecord &record) const
{
    const std::optional<WorkRecord> current = currentLibraryRecord(record);
    return current && *current == record;
}

const NotionPageContent *WorkspaceModel::shownContent(const std::optional<QString> &workspacePage,
                                                      const std::optional<WorkRecord> &record) const
{
    if (!m_verifiedIdentity)
        return nullptr;
    // A shared page shows only what this run fetched, never a cached or earlier copy.
    if (workspacePage) {
        const auto found = m_contentByID.constFind(*workspacePage);
        if (!m_currentContentIDs.contains(*workspacePage) || found == m_contentByID.cend())
            return nullptr;
        return &*found;
    }
    if (!record)
        return nullptr;
    const auto found = m_contentByID.constFind(record->id);
    if (found == m_contentByID.cend())
        return nullptr;
    return &*found;
}

std::optional<NotionPageContent> WorkspaceModel::content(const QString &pageID) const
{
    // The library is searched only for a page that is not a shared one.
    const std::optional<QString> configured = workspacePageID(pageID);
    const NotionPageContent *shown =
        shownContent(configured, configured ? std::nullopt : currentLibraryRecord(pageID));
    if (!shown)
        return std::nullopt;
    return *shown;
}

bool WorkspaceModel::contentIsCurrent(const QString &pageID) const
{
    const std::optional<QString> configured = workspacePageID(pageID);
    const std::optional<WorkRecord> record = currentLibraryRecord(pageID);
    if (!shownContent(configured, record))
        return false;
    // A library record's own id comes first, even for a shared page that is also in the library.
    return m_currentContentIDs.contains(record ? record->id : *configured);
}

std::optional<QString> WorkspaceModel::contentError(const QString &pageID) const
{
    const std::optional<WorkRecord> record = currentLibraryRecord(pageID);
    const auto found = m_contentErrors.constFind(record ? record->id : pageID);
    if (found == m_contentErrors.cend())
        return std::nullopt;
    return *found;
}

QList<NotionField> WorkspaceModel::visibleNamedProperties(const WorkRecord &record) const
{
    const std::optional<WorkRecord> current = currentLibraryRecord(record);
    if (!current)
        return {};
    if (m_contentErrors.contains(current->id) && !m_contentByID.contains(current->id))
        return {};
    return current->properties.value_or(QList<NotionField>());
}

QCoro::Task<> WorkspaceModel::restoreCachedContent(NotionIdentity identity)
{
    if (m_verifiedIdentity != identity)
        co_return;
    // Only library records: a shared workspace page shows nothing older than this run.
    QSet<QString> pageIDs;
    for (const WorkRecord &record : libraryRecords())
        pageIDs.insert(record.id);
    if (pageIDs.isEmpty())
        co_return;

    QPointer<WorkspaceModel> self(this);
    const int generation = m_contentGeneration;
    const WorkerRun<QHash<QString, NotionPageContent>> load =
        startContentLoad(NotionContentCache(m_cacheRoot), std::move(pageIDs), identity);
    auto finished = qCoro(load.thread.get());
    co_await finished.waitForFinished();
    if (!self || !self->contentRunIsCurrent(generation, identity))
        co_return;

    // Content already there (fetched meanwhile) is never replaced by the cached copy.
    QHash<QString, NotionPageContent> merged = self->m_contentByID;
    for (auto page = load.result->cbegin(); page != load.result->cend(); ++page) {
        if (!merged.contains(page.key()))
            merged.insert(page.key(), page.value());
    }
    self->assign(self->m_contentByID, std::move(merged), Field::contentByID);
}

void WorkspaceModel::startContentLoading(const NotionIdentity &identity)
{
    if (m_isDemo || m_verifiedIdentity != identity)
        return;

    // The run's targets are fixed here: a collection that ages out of the library during a long
    // run does not refuse the pages the run was started for.
    QList<std::pair<QString, NotionPageSource>> targets;
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        const QString pageID = page.pageID();
        if (!pageID.isEmpty())
            targets.append({pageID, page});
    }
    for (const WorkRecord &record : libraryRecords())
        targets.append({record.id, record.collection});

    assign(m_contentErrors, QHash<QString, QString>(), Field::contentErrors);
    assign(m_currentContentIDs, QSet<QString>(), Field::currentContentIDs);
    assign(m_contentTotal, int(targets.size()), Field::contentTotal);
    assign(m_contentCompleted, 0, Field::contentCompleted);
    assign(m_contentLoading, !targets.isEmpty(), Field::contentLoading);
    if (targets.isEmpty())
        return;

    // The run begins on a later turn of the event loop, after the caller has finished publishing;
    // the timer never fires once the model is gone.
    const int generation = m_contentGeneration;
    QTimer::singleShot(0, this, [this, targets = std::move(targets), identity, generation]() mutable {
        loadContent(std::move(targets), identity, generation);
    });
}

void WorkspaceModel::stopContentLoading(bool preserveCurrent)
{
    // A run that resumes after this sees another generation and applies nothing.
    ++m_contentGeneration;
    assign(m_contentLoading, false, Field::contentLoading);
    assign(m_contentCompleted, 0, Field::contentCompleted);
    assign(m_contentTotal, 0, Field::contentTotal);
    if (!preserveCurrent)
        assign(m_currentContentIDs, QSet<QString>(), Field::currentContentIDs);
}

bool WorkspaceModel::contentRunIsCurrent(int generation, const NotionIdentity &identity) const
{
    return m_contentGeneration == generation && m_verifiedIdentity == identity;
}

void WorkspaceModel::endContentRun(int generation)
{
    // A stopped run's state was cleared by the stop and may belong to a newer run by now.
    if (m_contentGeneration == generation)
        assign(m_contentLoading, false, Field::contentLoading);
}

QCoro::Task<> WorkspaceModel::loadContent(QList<std::pair<QString, NotionPageSource>> targets,
                                          NotionIdentity identity, int generation)
{
    QPointer<WorkspaceModel> self(this);
    for (const std::pair<QString, NotionPageSource> &target : targets) {
        const QString &pageID = target.first;
        if (!self->contentRunIsCurrent(generation, identity))
            break;

        const NotionService service = self->m_service;
        Result<NotionPageContent, PelmDataError> fetched =
            co_await service.fetchContent(pageID, target.second, identity);
        if (!self)
            co_return;
        if (!self->contentRunIsCurrent(generation, identity))
            break;

        if (fetched) {
            // Notion names the page in its own hyphenated form; any other page is refused.
            if (!PageIDs::samePageID(fetched->id, pageID))
                break;
            const NotionPageContent &page = *fetched;
            self->assign(self->m_contentByID, ModelValues::inserted(self->m_contentByID, pageID, page),
                         Field::contentByID);
            self->assign(self->m_currentContentIDs, ModelValues::inserted(self->m_currentContentIDs, pageID),
                         Field::currentContentIDs);
            if (!NotionContentCache(self->m_cacheRoot).save(page, identity))
                self->assign(self->m_contentErrors,
                             ModelValues::inserted(self->m_contentErrors, pageID, offlineCopyFailed()),
                             Field::contentErrors);
            self->assign(self->m_contentCompleted, self->m_contentCompleted + 1, Field::contentCompleted);
            continue;
        }

        // The page failed: it is this page's problem only while the account is still the run's.
        const QString problem = fetched.error().message();
        const NotionService checker = self->m_service;
        const NotionIdentityStatus status = co_await checker.identityStatus();
        if (!self)
            co_return;
        if (!self->contentRunIsCurrent(generation, identity))
            break;

        switch (status.kind()) {
        case NotionIdentityStatus::Kind::verified:
            if (*status.identity() == identity) {
                self->assign(self->m_contentByID, ModelValues::removed(self->m_contentByID, pageID),
                             Field::contentByID);
                self->assign(self->m_currentContentIDs,
                             ModelValues::removed(self->m_currentContentIDs, pageID),
                             Field::currentContentIDs);
                self->assign(self->m_contentErrors,
                             ModelValues::inserted(self->m_contentErrors, pageID, problem),
                             Field::contentErrors);
                self->assign(self->m_contentCompleted, self->m_contentCompleted + 1, Field::contentCompleted);
                continue;
            }
            self->useAccount(*status.identity());
            self->assign(self->m_connectionMessage, accountChangedMessage(), Field::connectionMessage);
            break;
        case NotionIdentityStatus::Kind::disconnected:
            self->markDisconnected(status.reason());
            break;
        case NotionIdentityStatus::Kind::unverified:
            self->forgetUnverifiedAccount();
            self->assign(self->m_connectionMessage, status.reason(), Field::connectionMessage);
            break;
        }
        break;
    }
    self->endContentRun(generation);
}

} // namespace Pelmora

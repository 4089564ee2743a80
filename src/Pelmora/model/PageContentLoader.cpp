#include "Pelmora/model/PageContentLoader.h"

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/ModelCaches.h"
#include "Pelmora/model/ModelHost.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QPointer>
#include <QTimer>

namespace Pelmora {

using namespace PelmCore;

namespace {

// One page file per library record takes longer to read than the GUI thread may stall, so the
// cached texts are read on a thread of their own; each fetched page is written there too.
WorkerRun<ModelCaches::Pages> startContentLoad(const ModelCaches &caches, QSet<QString> pageIDs,
                                               const NotionIdentity &identity)
{
    return startWorker<ModelCaches::Pages>([load = caches.loadContent, pageIDs = std::move(pageIDs),
                                            identity] { return load(pageIDs, identity); });
}

WorkerRun<bool> startContentSave(const ModelCaches &caches, const NotionPageContent &page,
                                 const NotionIdentity &identity)
{
    return startWorker<bool>([save = caches.saveContent, page, identity] { return save(page, identity); });
}

// Whether the library lists the record: the team view of PersonalWorkspace, every record but the
// machine-readable ones, taken without building its personal index (the library is read on every
// lookup, and by a refresh for thousands of records).
bool isListed(const WorkRecord &record)
{
    return !record.summary || !RecordHeaders::isLedgerSummary(*record.summary);
}

// The first library record of `model` at `now`, in library order, that `matches`; none is copied
// on the way, so a lookup costs no more than the records it passes. Valid until the snapshots change.
const WorkRecord *findLibraryRecord(const WorkspaceModel &model, const QDateTime &now,
                                    const std::function<bool(const WorkRecord &)> &matches)
{
    if (!model.verifiedIdentity())
        return nullptr;
    for (const PelmCollection collection : model.enabledCollections()) {
        const auto snapshot = model.snapshots().constFind(collection);
        if (!model.currentCollections().contains(collection) || snapshot == model.snapshots().cend() ||
            !SourceFreshness::isCurrent(*snapshot, now))
            continue;
        for (const WorkRecord &record : snapshot->records) {
            if (isListed(record) && matches(record))
                return &record;
        }
    }
    return nullptr;
}

// The configured id of the first shared workspace page that is the same page; pages without an
// id name nothing.
std::optional<QString> workspacePageID(const QString &pageID)
{
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        const QString configured = page.pageID();
        if (!configured.isEmpty() && NotionID(configured) == NotionID(pageID))
            return configured;
    }
    return std::nullopt;
}

} // namespace

PageContentLoader::PageContentLoader(ModelHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{}

void PageContentLoader::forEachLibraryRecord(const std::function<void(const WorkRecord &)> &visit) const
{
    findLibraryRecord(m_host.state(), libraryNow(), [&visit](const WorkRecord &record) {
        visit(record);
        return false;
    });
}

QList<WorkRecord> PageContentLoader::libraryRecords() const
{
    QList<WorkRecord> records;
    forEachLibraryRecord([&records](const WorkRecord &record) { records.append(record); });
    return records;
}

QList<WorkRecord> PageContentLoader::libraryRows(PelmCollection collection) const
{
    return ModelValues::recordsOf(libraryRecords(), collection);
}

QDateTime PageContentLoader::libraryNow() const
{
    return m_libraryClock ? m_libraryClock() : QDateTime::currentDateTime();
}

std::optional<WorkRecord> PageContentLoader::currentLibraryRecord(const WorkRecord &record) const
{
    const WorkRecord *found =
        findLibraryRecord(m_host.state(), libraryNow(), [&record](const WorkRecord &candidate) {
            return candidate.collection == record.collection && NotionID(candidate.id) == NotionID(record.id);
        });
    return found ? std::optional(*found) : std::nullopt;
}

std::optional<WorkRecord> PageContentLoader::currentLibraryRecord(const QString &pageID) const
{
    const WorkRecord *found =
        findLibraryRecord(m_host.state(), libraryNow(), [&pageID](const WorkRecord &candidate) {
            return NotionID(candidate.id) == NotionID(pageID);
        });
    return found ? std::optional(*found) : std::nullopt;
}

bool PageContentLoader::hasCurrentLibraryRecord(const WorkRecord &record) const
{
    const std::optional<WorkRecord> current = currentLibraryRecord(record);
    return current && *current == record;
}

const NotionPageContent *PageContentLoader::shownContent(const std::optional<QString> &workspacePage,
                                                         const std::optional<WorkRecord> &record) const
{
    if (!m_host.state().verifiedIdentity())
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

std::optional<NotionPageContent> PageContentLoader::content(const QString &pageID) const
{
    // The library is searched only for a page that is not a shared one.
    const std::optional<QString> configured = workspacePageID(pageID);
    const NotionPageContent *shown =
        shownContent(configured, configured ? std::nullopt : currentLibraryRecord(pageID));
    if (!shown)
        return std::nullopt;
    return *shown;
}

bool PageContentLoader::contentIsCurrent(const QString &pageID) const
{
    const std::optional<QString> configured = workspacePageID(pageID);
    const std::optional<WorkRecord> record = currentLibraryRecord(pageID);
    if (!shownContent(configured, record))
        return false;
    // A library record's own id comes first, even for a shared page that is also in the library.
    return m_currentContentIDs.contains(record ? record->id : *configured);
}

std::optional<QString> PageContentLoader::contentError(const QString &pageID) const
{
    const std::optional<WorkRecord> record = currentLibraryRecord(pageID);
    const auto found = m_contentErrors.constFind(record ? record->id : pageID);
    if (found == m_contentErrors.cend())
        return std::nullopt;
    return *found;
}

QList<NotionField> PageContentLoader::visibleNamedProperties(const WorkRecord &record) const
{
    const std::optional<WorkRecord> current = currentLibraryRecord(record);
    if (!current)
        return {};
    if (m_contentErrors.contains(current->id) && !m_contentByID.contains(current->id))
        return {};
    return current->properties.value_or(QList<NotionField>());
}

QCoro::Task<> PageContentLoader::restoreCachedContent(NotionIdentity identity)
{
    if (m_host.state().verifiedIdentity() != identity)
        co_return;
    // Only library records: a shared workspace page shows nothing older than this run.
    QSet<QString> pageIDs;
    forEachLibraryRecord([&pageIDs](const WorkRecord &record) { pageIDs.insert(record.id); });
    if (pageIDs.isEmpty())
        co_return;

    QPointer<PageContentLoader> self(this);
    const int generation = m_generation;
    const WorkerRun<ModelCaches::Pages> load =
        startContentLoad(m_host.state().caches(), std::move(pageIDs), identity);
    co_await workerFinished(load.thread.get());
    if (!self || !self->runIsCurrent(generation, identity))
        co_return;

    // Content already there (fetched meanwhile) is never replaced by the cached copy.
    QHash<QString, NotionPageContent> merged = self->m_contentByID;
    for (auto page = load.result->cbegin(); page != load.result->cend(); ++page) {
        if (!merged.contains(page.key()))
            merged.insert(page.key(), page.value());
    }
    self->assign(self->m_contentByID, std::move(merged), &PageContentLoader::pagesChanged);
}

void PageContentLoader::startContentLoading(const NotionIdentity &identity)
{
    if (m_host.state().isDemo() || m_host.state().verifiedIdentity() != identity)
        return;

    // The run's targets are fixed here: a collection that ages out of the library during a long
    // run does not refuse the pages the run was started for.
    QList<std::pair<QString, NotionPageSource>> targets;
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        const QString pageID = page.pageID();
        if (!pageID.isEmpty())
            targets.append({pageID, page});
    }
    forEachLibraryRecord([&targets](const WorkRecord &record) {
        targets.append({record.id, record.collection});
    });

    assign(m_contentErrors, QHash<QString, QString>(), &PageContentLoader::pageErrorsChanged);
    assign(m_currentContentIDs, QSet<QString>(), &PageContentLoader::currentPagesChanged);
    assign(m_contentTotal, int(targets.size()), &PageContentLoader::progressChanged);
    assign(m_contentCompleted, 0, &PageContentLoader::progressChanged);
    assign(m_contentLoading, !targets.isEmpty(), &PageContentLoader::loadingChanged);
    if (targets.isEmpty())
        return;

    // The run begins on a later turn of the event loop, after the caller has finished publishing;
    // the timer never fires once the loader is gone.
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, targets = std::move(targets), identity, generation]() mutable {
        loadContent(std::move(targets), identity, generation);
    });
}

void PageContentLoader::stopContentLoading(bool preserveCurrent)
{
    // A run that resumes after this sees another generation and applies nothing.
    ++m_generation;
    assign(m_contentLoading, false, &PageContentLoader::loadingChanged);
    assign(m_contentCompleted, 0, &PageContentLoader::progressChanged);
    assign(m_contentTotal, 0, &PageContentLoader::progressChanged);
    if (!preserveCurrent)
        assign(m_currentContentIDs, QSet<QString>(), &PageContentLoader::currentPagesChanged);
}

bool PageContentLoader::runIsCurrent(int generation, const NotionIdentity &identity) const
{
    return m_generation == generation && m_host.state().verifiedIdentity() == identity;
}

void PageContentLoader::endRun(int generation)
{
    // A stopped run's state was cleared by the stop and may belong to a newer run by now.
    if (m_generation == generation)
        assign(m_contentLoading, false, &PageContentLoader::loadingChanged);
}

QCoro::Task<> PageContentLoader::loadContent(QList<std::pair<QString, NotionPageSource>> targets,
                                             NotionIdentity identity, int generation)
{
    QPointer<PageContentLoader> self(this);
    for (const std::pair<QString, NotionPageSource> &target : targets) {
        const QString &pageID = target.first;
        if (!self->runIsCurrent(generation, identity))
            break;

        const NotionService service = self->m_host.state().service();
        Result<NotionPageContent, PelmDataError> fetched =
            co_await service.fetchContent(pageID, target.second, identity);
        if (!self)
            co_return;
        if (!self->runIsCurrent(generation, identity))
            break;

        if (fetched) {
            // Notion names the page in its own hyphenated form; any other page is refused.
            if (NotionID(fetched->id) != NotionID(pageID))
                break;
            const NotionPageContent &page = *fetched;
            self->insert(self->m_contentByID, pageID, page, &PageContentLoader::pagesChanged);
            self->insert(self->m_currentContentIDs, pageID, &PageContentLoader::currentPagesChanged);
            // The offline copy is written off the GUI thread; its outcome counts only for this run.
            const WorkerRun<bool> save = startContentSave(self->m_host.state().caches(), page, identity);
            co_await workerFinished(save.thread.get());
            if (!self)
                co_return;
            if (!self->runIsCurrent(generation, identity))
                break;
            if (!*save.result)
                self->insert(self->m_contentErrors, pageID, ModelMessages::contentNotCached(),
                             &PageContentLoader::pageErrorsChanged);
            self->assign(self->m_contentCompleted, self->m_contentCompleted + 1,
                         &PageContentLoader::progressChanged);
            continue;
        }

        // The page failed: it is this page's problem only while the account is still the run's.
        const QString problem = fetched.error().message();
        const NotionService checker = self->m_host.state().service();
        const NotionIdentityStatus status = co_await checker.identityStatus();
        if (!self)
            co_return;
        if (!self->runIsCurrent(generation, identity))
            break;

        if (status.kind() == NotionIdentityStatus::Kind::verified && *status.identity() == identity) {
            self->remove(self->m_contentByID, pageID, &PageContentLoader::pagesChanged);
            self->remove(self->m_currentContentIDs, pageID, &PageContentLoader::currentPagesChanged);
            self->insert(self->m_contentErrors, pageID, problem, &PageContentLoader::pageErrorsChanged);
            self->assign(self->m_contentCompleted, self->m_contentCompleted + 1,
                         &PageContentLoader::progressChanged);
            continue;
        }
        co_await self->accountLost(status);
        if (!self)
            co_return;
        break;
    }
    self->endRun(generation);
}

QCoro::Task<> PageContentLoader::accountLost(NotionIdentityStatus status)
{
    switch (status.kind()) {
    case NotionIdentityStatus::Kind::verified: {
        QPointer<PageContentLoader> self(this);
        co_await m_host.adoptAccount(*status.identity());
        if (self)
            m_host.setConnectionMessage(ModelMessages::accountChanged());
        break;
    }
    case NotionIdentityStatus::Kind::disconnected:
        m_host.markDisconnected(status.reason());
        break;
    case NotionIdentityStatus::Kind::unverified:
        m_host.forgetUnverifiedAccount();
        m_host.setConnectionMessage(status.reason());
        break;
    }
}

void PageContentLoader::dropContent()
{
    stopContentLoading(false);
    assign(m_contentByID, QHash<QString, NotionPageContent>(), &PageContentLoader::pagesChanged);
    assign(m_contentErrors, QHash<QString, QString>(), &PageContentLoader::pageErrorsChanged);
}

void PageContentLoader::forgetContent()
{
    assign(m_contentByID, QHash<QString, NotionPageContent>(), &PageContentLoader::pagesChanged);
    assign(m_contentErrors, QHash<QString, QString>(), &PageContentLoader::pageErrorsChanged);
    assign(m_currentContentIDs, QSet<QString>(), &PageContentLoader::currentPagesChanged);
}

void PageContentLoader::recordWritten(const QString &recordID)
{
    stopContentLoading(true);
    remove(m_currentContentIDs, recordID, &PageContentLoader::currentPagesChanged);
    if (m_contentByID.contains(recordID))
        insert(m_contentErrors, recordID, ModelMessages::sharedRecordChanged(),
               &PageContentLoader::pageErrorsChanged);
}

void PageContentLoader::showPreview(QHash<QString, NotionPageContent> content)
{
    const QList<QString> pageIDs = content.keys();
    assign(m_contentByID, std::move(content), &PageContentLoader::pagesChanged);
    assign(m_currentContentIDs, QSet<QString>(pageIDs.cbegin(), pageIDs.cend()),
           &PageContentLoader::currentPagesChanged);
    assign(m_contentTotal, 2, &PageContentLoader::progressChanged);
    assign(m_contentCompleted, 2, &PageContentLoader::progressChanged);
}

void PageContentLoader::setContentForTests(QHash<QString, NotionPageContent> content)
{
    assign(m_contentByID, std::move(content), &PageContentLoader::pagesChanged);
}

void PageContentLoader::setContentErrorsForTests(QHash<QString, QString> errors)
{
    assign(m_contentErrors, std::move(errors), &PageContentLoader::pageErrorsChanged);
}

} // namespace Pelmora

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
    if (!self || self->m_generation != generation || self->m_host.state().verifiedIdentity() != identity)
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
    QList<Target> targets;
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        const QString pageID = page.pageID();
        if (!pageID.isEmpty())
            targets.append({pageID, page, std::nullopt, std::nullopt});
    }
    QHash<PelmCollection, QDateTime> listedAt;
    const QHash<PelmCollection, CollectionSnapshot> &snapshots = m_host.state().snapshots();
    for (auto snapshot = snapshots.cbegin(); snapshot != snapshots.cend(); ++snapshot) {
        if (snapshot->updatedAt)
            listedAt.insert(snapshot.key(), *snapshot->updatedAt);
    }
    forEachLibraryRecord([&targets, &listedAt](const WorkRecord &record) {
        const auto read = listedAt.constFind(record.collection);
        targets.append({record.id, record.collection, record.lastEditedAt,
                        read == listedAt.cend() ? std::nullopt : std::optional(*read)});
    });

    // The run is in place before it is announced, so a write told of then finds it.
    const int total = int(targets.size());
    const int generation = m_generation;
    if (total > 0)
        m_run = Run{.identity = identity, .generation = generation, .targets = std::move(targets)};
    assign(m_contentErrors, QHash<QString, QString>(), &PageContentLoader::pageErrorsChanged);
    assign(m_currentContentIDs, QSet<QString>(), &PageContentLoader::currentPagesChanged);
    assign(m_contentTotal, total, &PageContentLoader::progressChanged);
    assign(m_contentCompleted, 0, &PageContentLoader::progressChanged);
    assign(m_contentLoading, total > 0, &PageContentLoader::loadingChanged);
    if (total == 0)
        return;

    // The run begins on a later turn of the event loop, after the caller has finished publishing;
    // the timer never fires once the loader is gone.
    QTimer::singleShot(0, this, [this, generation] { loadContent(generation); });
}

void PageContentLoader::stopContentLoading()
{
    // A run that resumes after this sees another generation and applies nothing.
    ++m_generation;
    m_run.reset();
    assign(m_contentLoading, false, &PageContentLoader::loadingChanged);
    assign(m_contentCompleted, 0, &PageContentLoader::progressChanged);
    assign(m_contentTotal, 0, &PageContentLoader::progressChanged);
    assign(m_currentContentIDs, QSet<QString>(), &PageContentLoader::currentPagesChanged);
}

void PageContentLoader::pauseContentLoading()
{
    m_paused = true;
    ++m_pauses;
    // The write's own runs come between: the next page checks the account first.
    if (m_run)
        m_run->lastCheck.reset();
}

void PageContentLoader::resumeContentLoading()
{
    m_paused = false;
    if (!m_run || !m_run->parked)
        return;
    m_run->parked = false;
    // Goes on from a later turn, as a run begins, once the write has finished publishing; a run no
    // longer current ends there.
    const int generation = m_run->generation;
    QTimer::singleShot(0, this, [this, generation] { loadContent(generation); });
}

bool PageContentLoader::runIsCurrent(int generation) const
{
    return m_generation == generation && m_run && m_run->generation == generation &&
           m_host.state().verifiedIdentity() == m_run->identity;
}

void PageContentLoader::endRun(int generation)
{
    // A stopped run's state was cleared by the stop and may belong to a newer run by now.
    if (m_generation != generation)
        return;
    m_run.reset();
    assign(m_contentLoading, false, &PageContentLoader::loadingChanged);
}

void PageContentLoader::countCompleted(int pages)
{
    assign(m_contentCompleted, m_contentCompleted + pages, &PageContentLoader::progressChanged);
}

void PageContentLoader::takeProvenTargets()
{
    Run &run = *m_run;
    int proven = 0;
    while (run.next < run.targets.size()) {
        const Target &target = run.targets.at(run.next);
        const auto copy = m_contentByID.constFind(target.pageID);
        if (copy == m_contentByID.cend() || !copy->isCurrentFor(target.listedLastEditedAt))
            break;
        // The refresh's read of the collection proved the text current: that read is its check.
        if (target.listedAt && *target.listedAt > copy->checkedAt)
            m_contentByID[target.pageID].checkedAt = *target.listedAt;
        m_currentContentIDs.insert(target.pageID);
        ++run.next;
        ++proven;
    }
    // Announced once for the whole stretch: after a refresh with nothing edited it is every record.
    if (proven == 0)
        return;
    Q_EMIT pagesChanged();
    Q_EMIT currentPagesChanged();
    countCompleted(proven);
}

QCoro::Task<> PageContentLoader::loadContent(int generation)
{
    QPointer<PageContentLoader> self(this);
    while (self->runIsCurrent(generation)) {
        if (self->m_paused) {
            // A write goes first; the resume goes on from here.
            self->m_run->parked = true;
            co_return;
        }
        self->takeProvenTargets();
        Run &run = *self->m_run;
        if (run.next == run.targets.size())
            break;
        const Target target = run.targets.at(run.next++);
        const QString &pageID = target.pageID;
        run.reading = true;
        run.readingWritten = false;
        const quint64 pauses = self->m_pauses;

        const NotionService service = self->m_host.state().service();
        Result<PageContentRead, PelmDataError> fetched = co_await service.fetchContent(
            pageID, target.source, run.identity, std::exchange(run.lastCheck, std::nullopt));
        if (!self)
            co_return;
        if (!self->runIsCurrent(generation))
            break;
        self->m_run->reading = false;
        const bool written = std::exchange(self->m_run->readingWritten, false);

        if (fetched) {
            if (self->m_pauses == pauses)
                self->m_run->lastCheck = fetched->lastCheck;
            // Notion names the page in its own hyphenated form; any other page is refused.
            if (NotionID(fetched->content.id) != NotionID(pageID))
                break;
            if (written) {
                // The text may be older than the write; the page is read again at the end of the run.
                self->countCompleted(1);
                continue;
            }
            const NotionPageContent &page = fetched->content;
            self->insert(self->m_contentByID, pageID, page, &PageContentLoader::pagesChanged);
            self->insert(self->m_currentContentIDs, pageID, &PageContentLoader::currentPagesChanged);
            self->remove(self->m_contentErrors, pageID, &PageContentLoader::pageErrorsChanged);
            // The offline copy is written off the GUI thread; its outcome counts only for this run.
            const WorkerRun<bool> save =
                startContentSave(self->m_host.state().caches(), page, self->m_run->identity);
            co_await workerFinished(save.thread.get());
            if (!self)
                co_return;
            if (!self->runIsCurrent(generation))
                break;
            // A write meanwhile has flagged the text as older than the record; that stands.
            if (!*save.result && self->m_currentContentIDs.contains(pageID))
                self->insert(self->m_contentErrors, pageID, ModelMessages::contentNotCached(),
                             &PageContentLoader::pageErrorsChanged);
            self->countCompleted(1);
            continue;
        }

        // The page failed: it is this page's problem only while the account is still the run's.
        const QString problem = fetched.error().message();
        const NotionIdentity identity = self->m_run->identity;
        const NotionService checker = self->m_host.state().service();
        const NotionIdentityStatus status = co_await checker.identityStatus();
        if (!self)
            co_return;
        if (!self->runIsCurrent(generation))
            break;

        if (status.kind() == NotionIdentityStatus::Kind::verified && *status.identity() == identity) {
            self->remove(self->m_contentByID, pageID, &PageContentLoader::pagesChanged);
            self->remove(self->m_currentContentIDs, pageID, &PageContentLoader::currentPagesChanged);
            self->insert(self->m_contentErrors, pageID, problem, &PageContentLoader::pageErrorsChanged);
            self->countCompleted(1);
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
    stopContentLoading();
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
    remove(m_currentContentIDs, recordID, &PageContentLoader::currentPagesChanged);
    if (m_contentByID.contains(recordID))
        insert(m_contentErrors, recordID, ModelMessages::sharedRecordChanged(),
               &PageContentLoader::pageErrorsChanged);
    if (!m_run || m_run->generation != m_generation)
        return;

    // A run still going reads the page again: where the run has yet to reach it, as it stands in
    // the run, without counting its copy as current; otherwise once more at the end.
    Run &run = *m_run;
    std::optional<NotionPageSource> source;
    bool ahead = false;
    for (qsizetype index = 0; index < run.targets.size(); ++index) {
        Target &target = run.targets[index];
        if (target.pageID != recordID)
            continue;
        source = target.source;
        if (index >= run.next) {
            target.listedLastEditedAt.reset();
            ahead = true;
        } else if (run.reading && index == run.next - 1) {
            run.readingWritten = true;
        }
    }
    if (!source || ahead)
        return;
    run.targets.append({recordID, *source, std::nullopt, std::nullopt});
    assign(m_contentTotal, m_contentTotal + 1, &PageContentLoader::progressChanged);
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

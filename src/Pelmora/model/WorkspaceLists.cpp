#include "Pelmora/model/WorkspaceLists.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/SearchIndex.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/model/ListFilters.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/PageTextIndex.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QDateTime>
#include <QStringMatcher>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <numeric>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Contribution, evidence and coverage records: data for other parts of the app, not work.
bool isMachineReadable(const WorkRecord &record)
{
    return record.summary && RecordHeaders::isLedgerSummary(*record.summary);
}

template <typename Keep>
QList<WorkRecord> kept(const QList<WorkRecord> &records, Keep keep)
{
    QList<WorkRecord> result;
    // Room for all at once: growing a list of records moves them each time.
    result.reserve(records.size());
    for (const WorkRecord &record : records) {
        if (keep(record))
            result.append(record);
    }
    return result;
}

quint8 queueBit(SupportQueue queue)
{
    return quint8(1U << queue.value());
}

bool distinctIDs(const QList<WorkRecord> &records)
{
    QSet<QString> seen;
    seen.reserve(records.size());
    for (const WorkRecord &record : records) {
        if (seen.contains(record.id))
            return false;
        seen.insert(record.id);
    }
    return true;
}

QStringList sortedDistinct(QSet<QString> texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return PlainTextOrder::less(a, b); });
    return sorted;
}

} // namespace

// A source list's search texts: its records' own fields folded, and the keys of their page texts.
// Made on the list's first search and kept until its records change.
struct WorkspaceLists::SearchTexts {
    std::optional<SearchIndex> fields;
    QStringList pageKeys;
};

// A source list with what every narrowing of it on one day shares.
struct WorkspaceLists::Ranking {
    QString day;
    QList<WorkRecord> source;
    std::shared_ptr<SearchTexts> texts = std::make_shared<SearchTexts>();
    // Positions in `source`, in priority order: the order of any part of it is this order's part.
    std::vector<qsizetype> order;
    // Each support request's queues, a bit for each; empty for other sources.
    QList<quint8> queues;
    bool uniqueIDs = true;
};

// One narrowed list before its search, with the last search made in it.
struct WorkspaceLists::Narrowing {
    quint64 generation = 0;
    QString day;
    QList<WorkRecord> source;
    std::shared_ptr<SearchTexts> texts;
    QList<quint8> queues;
    // The positions in `source` of what the focus and the filters keep, in its order.
    QList<qsizetype> filtered;
    // The same in priority order.
    QList<qsizetype> ordered;
    bool uniqueIDs = true;
    QStringList lastTokens;
    quint64 lastPageTexts = 0;
    // Positions in `filtered` of what the last search found.
    QList<qsizetype> lastFound;
    // The last search's text and what it found, as positions in `source` in priority order.
    std::optional<QString> search;
    QList<qsizetype> found;
    // The unsearched list, made on its first read: a page reads it on every publish.
    std::optional<QList<WorkRecord>> unsearched;
};

// The personal workspace's records in the scope with their search texts, made on the finder's first
// search.
struct WorkspaceLists::WorkspaceSearch {
    QList<WorkRecord> records;
    SearchTexts texts;
    bool uniqueIDs = true;
};

// What the lists keep between reads. The personal view and the scope's lists hold until the
// snapshots, the identity or the scope change. Each source list's priority order and support
// queues hold until then or the day turns, so a change of queue, filter or search only narrows
// them again. The narrowed lists hold until an input other than the search and the support queue
// changes or the day turns, the only way time enters them.
struct WorkspaceLists::ListCache {
    std::optional<PersonalWorkspace> personal;
    std::optional<QList<WorkRecord>> scopeRecords;
    std::optional<QList<WorkRecord>> scopeTasks;
    std::optional<QList<WorkRecord>> support;
    std::optional<WorkspaceSearch> workspaceSearch;
    quint64 generation = 1;
    // The support requests, and each collection's records in the scope, under `ranking`'s keys.
    QHash<int, Ranking> rankings;
    // The current area's list outside the support area, and the support requests of every queue.
    Narrowing visible;
    Narrowing supportRequests;

    void recordsChanged()
    {
        scopeRecords.reset();
        scopeTasks.reset();
        support.reset();
        workspaceSearch.reset();
        rankings.clear();
        ++generation;
    }
};

WorkspaceLists::WorkspaceLists(const WorkspaceModel &model, const PageContentLoader &content, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_content(content)
    , m_cache(std::make_unique<ListCache>())
    , m_pageTexts(std::make_unique<PageTextIndex>(model, content))
{
    QObject::connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        using Field = WorkspaceModel::Field;
        switch (field) {
        case Field::snapshots:
        case Field::verifiedIdentity:
            m_cache->personal.reset();
            m_cache->recordsChanged();
            pageTextsOutdated();
            Q_EMIT recordsChanged();
            break;
        case Field::scope:
            m_cache->recordsChanged();
            Q_EMIT recordsChanged();
            break;
        case Field::currentCollections:
            pageTextsOutdated();
            Q_EMIT pageTextsChanged();
            break;
        case Field::area:
        case Field::statusFilter:
        case Field::ownerFilter:
        case Field::priorityFilter:
        case Field::dueFilter:
        case Field::workFocus:
        case Field::projectFilter:
        case Field::clientFilter:
            ++m_cache->generation;
            break;
        case Field::search:
        case Field::planGrouping:
        case Field::planLayout:
        case Field::supportQueue:
        case Field::supportSelection:
        case Field::syncing:
        case Field::notice:
        case Field::selected:
        case Field::editor:
        case Field::meetingCapture:
        case Field::memberNames:
        case Field::connectionMessage:
        case Field::appearance:
        case Field::signInRoute:
        case Field::demoPerson:
            break;
        }
    });
    m_gatherTimer.setSingleShot(true);
    m_gatherTimer.setInterval(std::chrono::seconds(1));
    QObject::connect(&m_gatherTimer, &QTimer::timeout, this, [this] { m_pageTexts->ensure(); });
    const auto pageInputChanged = [this] {
        pageTextsOutdated();
        Q_EMIT pageTextsChanged();
    };
    QObject::connect(&content, &PageContentLoader::pagesChanged, this, pageInputChanged);
    QObject::connect(&content, &PageContentLoader::pageErrorsChanged, this, pageInputChanged);
    QObject::connect(&content, &PageContentLoader::currentPagesChanged, this, pageInputChanged);
}

WorkspaceLists::~WorkspaceLists() = default;

// A content run brings a page every fraction of a second and each gathering reads the whole library,
// so the texts are gathered again at most once a second, after a publish as after new pages, and
// folded on workers: the first search after them seldom waits, and a search before the gathering
// gathers them itself.
void WorkspaceLists::pageTextsOutdated()
{
    m_pageTexts->invalidate();
    if (!m_gatherTimer.isActive())
        m_gatherTimer.start();
}

PersonalWorkspace WorkspaceLists::personalWorkspace() const
{
    return personal();
}

const PersonalWorkspace &WorkspaceLists::personal() const
{
    ListCache &cache = *m_cache;
    if (!cache.personal) {
        QList<WorkRecord> records;
        for (const PelmCollection collection : PelmCollection::allCases()) {
            const auto snapshot = m_model.snapshots().constFind(collection);
            if (snapshot != m_model.snapshots().cend())
                records.append(snapshot->records);
        }
        cache.personal.emplace(m_model.verifiedIdentity(), std::move(records));
    }
    return *cache.personal;
}

QList<WorkRecord> WorkspaceLists::projects() const
{
    return m_model.snapshots().value(PelmCollection::projects).records;
}

QList<WorkRecord> WorkspaceLists::clients() const
{
    return m_model.snapshots().value(PelmCollection::clients).records;
}

QList<WorkRecord> WorkspaceLists::tasks() const
{
    return kept(m_model.snapshots().value(PelmCollection::tasks).records,
                [](const WorkRecord &record) { return !isMachineReadable(record); });
}

QList<WorkRecord> WorkspaceLists::assistantRecords() const
{
    // Each record is copied once, into a list sized for all of them: the assistant reads this list
    // on every pass of its tools.
    const QList<PelmCollection> collections = m_model.enabledCollections();
    qsizetype total = 0;
    for (const PelmCollection collection : collections)
        total += m_model.snapshots().value(collection).records.size();
    QList<WorkRecord> records;
    records.reserve(total);
    for (const PelmCollection collection : collections) {
        const auto snapshot = m_model.snapshots().constFind(collection);
        if (snapshot == m_model.snapshots().cend())
            continue;
        for (const WorkRecord &record : snapshot->records) {
            if (!isMachineReadable(record))
                records.append(record);
        }
    }
    return records;
}

QList<WorkRecord> WorkspaceLists::scopeRecords() const
{
    ListCache &cache = *m_cache;
    if (!cache.scopeRecords)
        cache.scopeRecords = personal().records(m_model.scope());
    return *cache.scopeRecords;
}

QList<WorkRecord> WorkspaceLists::workspaceTasks() const
{
    ListCache &cache = *m_cache;
    if (!cache.scopeTasks)
        cache.scopeTasks = kept(scopeRecords(), [](const WorkRecord &record) {
            return record.collection == PelmCollection::tasks;
        });
    return *cache.scopeTasks;
}

QList<WorkRecord> WorkspaceLists::activeTasks() const
{
    return kept(workspaceTasks(), [](const WorkRecord &record) { return !Planning::isFinished(record); });
}

QList<WorkRecord> WorkspaceLists::blocked() const
{
    return kept(activeTasks(), [](const WorkRecord &record) { return record.status == u"Blocked"; });
}

QList<WorkRecord> WorkspaceLists::overdue() const
{
    const DueFilter::Days days =
        DueFilter::Days::at(QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    return kept(activeTasks(), [&days](const WorkRecord &record) {
        return DueFilter(DueFilter::overdue).matches(record, days);
    });
}

QList<WorkRecord> WorkspaceLists::activeProjects() const
{
    return kept(ModelValues::recordsOf(scopeRecords(), PelmCollection::projects),
                [](const WorkRecord &record) { return !Planning::isFinished(record); });
}

QList<WorkRecord> WorkspaceLists::support() const
{
    ListCache &cache = *m_cache;
    if (!cache.support)
        cache.support = kept(scopeRecords(), WorkSupport::isSupport);
    return *cache.support;
}

QList<WorkRecord> WorkspaceLists::openSupport() const
{
    return kept(support(), [](const WorkRecord &record) { return !Planning::isFinished(record); });
}

QList<WorkRecord> WorkspaceLists::contextRecords() const
{
    return kept(scopeRecords(), [](const WorkRecord &record) {
        // The brand is read last: reading it copies the whole configuration.
        const PelmCollection collection = record.collection;
        return (collection == PelmCollection::meetings || collection == PelmCollection::decisions ||
                collection == PelmCollection::knowledge || collection == PelmCollection::documents ||
                collection == PelmCollection::clients) &&
               collection.isEnabled();
    });
}

QList<WorkRecord> WorkspaceLists::sourceRecords() const
{
    if (m_model.area() == WorkspaceArea::support)
        return support();
    const std::optional<PelmCollection> collection = m_model.area().collection();
    if (!collection)
        return {};
    return ModelValues::recordsOf(scopeRecords(), *collection);
}

QList<WorkRecord> WorkspaceLists::visibleRecords() const
{
    if (m_model.area() == WorkspaceArea::support)
        return filteredSupport(m_model.supportQueue());
    std::optional<WorkFocus> focus;
    if (m_model.area() == WorkspaceArea::plan)
        focus = m_model.workFocus();
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    Narrowing &narrowing = narrowed(m_cache->visible, false, focus, now, zone);
    if (!narrowing.uniqueIDs)
        return searchedWithRepeatedIDs(narrowing, std::nullopt, now, zone);
    const bool unsearched = TextFolding::trimmed(m_model.search()).isEmpty();
    if (unsearched && narrowing.unsearched)
        return *narrowing.unsearched;
    QList<WorkRecord> records;
    const QList<qsizetype> found = searched(narrowing);
    records.reserve(found.size());
    for (const qsizetype position : found)
        records.append(narrowing.source.at(position));
    if (unsearched)
        narrowing.unsearched = records;
    return records;
}

QList<WorkRecord> WorkspaceLists::filteredSupport(SupportQueue queue) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    Narrowing &narrowing = narrowed(m_cache->supportRequests, true, std::nullopt, now, zone);
    if (!narrowing.uniqueIDs)
        return searchedWithRepeatedIDs(narrowing, queue, now, zone);
    QList<WorkRecord> records;
    const quint8 bit = queueBit(queue);
    for (const qsizetype position : searched(narrowing)) {
        if (narrowing.queues.at(position) & bit)
            records.append(narrowing.source.at(position));
    }
    return records;
}

QHash<SupportQueue, qsizetype> WorkspaceLists::supportCounts() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    Narrowing &narrowing = narrowed(m_cache->supportRequests, true, std::nullopt, now, zone);
    QHash<SupportQueue, qsizetype> counts;
    for (const SupportQueue queue : SupportQueue::allCases())
        counts.insert(queue, 0);
    if (!narrowing.uniqueIDs) {
        for (const SupportQueue queue : SupportQueue::allCases())
            counts[queue] = searchedWithRepeatedIDs(narrowing, queue, now, zone).size();
        return counts;
    }
    for (const qsizetype position : searched(narrowing)) {
        const quint8 queues = narrowing.queues.at(position);
        for (const SupportQueue queue : SupportQueue::allCases())
            counts[queue] += queues & queueBit(queue) ? 1 : 0;
    }
    return counts;
}

// The source list as the narrowings share it: the support requests with their queues, or the
// current area's collection in the scope.
const WorkspaceLists::Ranking &WorkspaceLists::ranking(bool supportRequests, const QString &day,
                                                       const QDateTime &now, const QTimeZone &zone) const
{
    std::optional<PelmCollection> collection;
    if (!supportRequests)
        collection = m_model.area().collection();
    // The support requests under -1, an area without a collection under -2.
    Ranking &ranking = m_cache->rankings[supportRequests ? -1 : collection ? int(collection->value()) : -2];
    if (ranking.day == day)
        return ranking;
    // A new day orders the same records anew; their texts stay as they are.
    std::shared_ptr<SearchTexts> texts = std::move(ranking.texts);
    ranking = {};
    ranking.texts = std::move(texts);
    ranking.day = day;
    if (supportRequests)
        ranking.source = support();
    else if (collection)
        ranking.source = ModelValues::recordsOf(scopeRecords(), *collection);
    ranking.order = WorkspaceInsights::prioritizedOrder(ranking.source, now, zone);
    if (supportRequests) {
        const DueFilter::Days days = DueFilter::Days::at(now, zone);
        ranking.queues.reserve(ranking.source.size());
        for (const WorkRecord &record : std::as_const(ranking.source)) {
            quint8 queues = 0;
            for (const SupportQueue queue : SupportQueue::allCases())
                queues |= ListFilters::inQueue(record, queue, days) ? queueBit(queue) : 0;
            ranking.queues.append(queues);
        }
    }
    ranking.uniqueIDs = distinctIDs(ranking.source);
    return ranking;
}

// Focus and filters in that order, then the priority order. What they keep and its priority order
// are kept for the keystrokes and queue changes that follow.
WorkspaceLists::Narrowing &WorkspaceLists::narrowed(Narrowing &narrowing, bool supportRequests,
                                                    std::optional<WorkFocus> focus, const QDateTime &now,
                                                    const QTimeZone &zone) const
{
    const QString day = DayString::of(now, zone) % u' ' % QString::fromUtf8(zone.id());
    if (narrowing.generation == m_cache->generation && narrowing.day == day)
        return narrowing;
    narrowing = {};
    narrowing.generation = m_cache->generation;
    narrowing.day = day;
    const Ranking &source = ranking(supportRequests, day, now, zone);
    narrowing.source = source.source;
    narrowing.texts = source.texts;
    narrowing.queues = source.queues;

    const ListFilters filters = ListFilters::of(m_model, projects(), now, zone);
    QList<bool> keep(source.source.size(), false);
    for (qsizetype position = 0; position < source.source.size(); ++position) {
        const WorkRecord &record = source.source.at(position);
        if (focus && !focus->matches(record, now, zone))
            continue;
        if (!filters.matches(record))
            continue;
        keep[position] = true;
        narrowing.filtered.append(position);
    }
    for (const qsizetype position : source.order) {
        if (keep.at(position))
            narrowing.ordered.append(position);
    }
    // A part of a list whose ids are distinct has distinct ids; any other part is checked.
    narrowing.uniqueIDs = source.uniqueIDs;
    if (!narrowing.uniqueIDs) {
        QSet<QString> seen;
        narrowing.uniqueIDs = true;
        for (const qsizetype position : std::as_const(narrowing.filtered)) {
            const QString &id = narrowing.source.at(position).id;
            if (seen.contains(id)) {
                narrowing.uniqueIDs = false;
                break;
            }
            seen.insert(id);
        }
    }
    return narrowing;
}

const WorkspaceLists::SearchTexts &WorkspaceLists::indexed(SearchTexts &texts,
                                                           const QList<WorkRecord> &records) const
{
    if (!texts.fields) {
        texts.fields.emplace(records, projects(), clients());
        texts.pageKeys.reserve(records.size());
        for (const WorkRecord &record : records)
            texts.pageKeys.append(PageTextIndex::key(record));
    }
    return texts;
}

// The model's search in a narrowed list whose ids are distinct: positions in its source in priority
// order. The same search is answered from the last one, and a search that only lengthens the last
// one looks only at what that one found. Distinct ids make a record found exactly when its position
// is, so no ids are compared.
QList<qsizetype> WorkspaceLists::searched(Narrowing &narrowing) const
{
    const QString search = TextFolding::trimmed(m_model.search());
    if (search.isEmpty())
        return narrowing.ordered;
    const QStringList tokens = WorkspaceInsights::queryTokens(search);
    if (tokens.isEmpty())
        return {};

    const quint64 pageTexts = m_pageTexts->ensure();
    if (narrowing.search == search && narrowing.lastPageTexts == pageTexts)
        return narrowing.found;
    // Whatever holds every word of the new search held every word of the last one when each of those
    // is part of a new word.
    const bool narrowsLast =
        narrowing.lastPageTexts == pageTexts && !narrowing.lastTokens.isEmpty() &&
        std::all_of(narrowing.lastTokens.cbegin(), narrowing.lastTokens.cend(),
                    [&tokens](const QString &last) {
                        return std::any_of(tokens.cbegin(), tokens.cend(),
                                           [&last](const QString &token) { return token.contains(last); });
                    });
    QList<qsizetype> candidates;
    if (narrowsLast) {
        candidates = narrowing.lastFound;
    } else {
        candidates.resize(narrowing.filtered.size());
        std::iota(candidates.begin(), candidates.end(), 0);
    }

    const SearchTexts &texts = indexed(*narrowing.texts, narrowing.source);
    // The records' own fields first; the page texts only for what those do not find.
    const std::vector<QStringMatcher> matchers = SearchIndex::matchers(tokens);
    std::vector<bool> found(std::size_t(narrowing.source.size()), false);
    narrowing.lastFound.clear();
    for (const qsizetype candidate : std::as_const(candidates)) {
        const qsizetype position = narrowing.filtered.at(candidate);
        if (texts.fields->rank(position, matchers) < 0 &&
            !m_pageTexts->holdsAll(texts.pageKeys.at(position), matchers))
            continue;
        found[std::size_t(position)] = true;
        narrowing.lastFound.append(candidate);
    }
    narrowing.lastTokens = tokens;
    narrowing.lastPageTexts = pageTexts;
    narrowing.search = search;
    narrowing.found.clear();
    for (const qsizetype position : std::as_const(narrowing.ordered)) {
        if (found[std::size_t(position)])
            narrowing.found.append(position);
    }
    return narrowing.found;
}

// A narrowed list where an id repeats, in `queue` when given: only distinct ids make a part of the
// order the order of the part, so its search is put in priority order anew.
QList<WorkRecord> WorkspaceLists::searchedWithRepeatedIDs(const Narrowing &narrowing,
                                                          std::optional<SupportQueue> queue,
                                                          const QDateTime &now, const QTimeZone &zone) const
{
    const quint8 bit = queue ? queueBit(*queue) : 0;
    const auto inQueue = [&](qsizetype position) { return !queue || (narrowing.queues.at(position) & bit); };
    const QString search = TextFolding::trimmed(m_model.search());
    if (search.isEmpty()) {
        QList<WorkRecord> records;
        for (const qsizetype position : narrowing.ordered) {
            if (inQueue(position))
                records.append(narrowing.source.at(position));
        }
        return records;
    }
    QList<WorkRecord> part;
    for (const qsizetype position : narrowing.filtered) {
        if (inQueue(position))
            part.append(narrowing.source.at(position));
    }
    return WorkspaceInsights::prioritized(searchRecords(search, part), now, zone);
}

bool WorkspaceLists::hasSupportFilters() const
{
    return !TextFolding::trimmed(m_model.search()).isEmpty() || !m_model.statusFilter().isAny() ||
           !m_model.ownerFilter().isAny() || !m_model.priorityFilter().isAny() ||
           m_model.dueFilter() != DueFilter::all || !m_model.projectFilter().isEmpty() ||
           !m_model.clientFilter().isEmpty();
}

bool WorkspaceLists::hasActiveFilters() const
{
    return hasSupportFilters() ||
           (m_model.area() == WorkspaceArea::support && m_model.supportQueue() != SupportQueue::open) ||
           (m_model.area() == WorkspaceArea::plan && m_model.workFocus() != WorkFocus::all);
}

QStringList WorkspaceLists::sourceOwners() const
{
    QSet<QString> owners;
    for (const WorkRecord &record : sourceRecords()) {
        for (const QString &owner : record.owners)
            owners.insert(owner);
    }
    return sortedDistinct(std::move(owners));
}

QList<FieldFilter> WorkspaceLists::sourceStatuses() const
{
    QSet<QString> statuses;
    bool someWithout = false;
    for (const WorkRecord &record : sourceRecords()) {
        if (record.status)
            statuses.insert(*record.status);
        else
            someWithout = true;
    }
    QList<FieldFilter> filters;
    for (const QString &status : sortedDistinct(std::move(statuses)))
        filters.append(FieldFilter::of(status));
    if (someWithout)
        filters.append(FieldFilter::without());
    return filters;
}

int WorkspaceLists::unavailableSources() const
{
    const QList<PelmCollection> enabled = m_model.enabledCollections();
    return int(std::count_if(enabled.cbegin(), enabled.cend(), [this](PelmCollection collection) {
        const auto snapshot = m_model.snapshots().constFind(collection);
        return snapshot == m_model.snapshots().cend() || !snapshot->complete;
    }));
}

QList<WorkRecord> WorkspaceLists::searchRecords(const QString &query, const QList<WorkRecord> &records) const
{
    const QStringList tokens = WorkspaceInsights::queryTokens(query);
    if (tokens.isEmpty())
        return {};
    QList<WorkRecord> found = WorkspaceInsights::search(query, records, projects(), clients());
    QSet<QString> foundIDs;
    for (const WorkRecord &record : std::as_const(found))
        foundIDs.insert(record.id);
    for (const qsizetype position : m_pageTexts->matches(tokens, records, foundIDs))
        found.append(records.at(position));
    return found;
}

WorkspaceLists::FoundRecords WorkspaceLists::searchWorkspace(const QString &query, qsizetype limit) const
{
    const QStringList tokens = WorkspaceInsights::queryTokens(query);
    if (tokens.isEmpty())
        return {};
    std::optional<WorkspaceSearch> &search = m_cache->workspaceSearch;
    if (!search) {
        search.emplace();
        search->records = personal().records(m_model.scope());
        search->uniqueIDs = distinctIDs(search->records);
    }
    const QList<WorkRecord> &records = search->records;
    const SearchTexts &texts = indexed(search->texts, records);

    FoundRecords found;
    const std::vector<qsizetype> own = texts.fields->search(tokens, limit);
    std::vector<bool> leftOut(std::size_t(records.size()), false);
    for (const qsizetype position : own) {
        if (found.first.size() < limit)
            found.first.append(records.at(position));
        leftOut[std::size_t(position)] = true;
    }
    // The page texts leave out every record that shares an id with one found by its own fields.
    if (!search->uniqueIDs) {
        QSet<QString> foundIDs;
        for (const qsizetype position : own)
            foundIDs.insert(records.at(position).id);
        for (qsizetype position = 0; position < records.size(); ++position)
            leftOut[std::size_t(position)] = foundIDs.contains(records.at(position).id);
    }
    const QList<qsizetype> inPages =
        m_pageTexts->matches(tokens, records, texts.pageKeys, leftOut, limit - found.first.size());
    for (const qsizetype position : inPages) {
        if (found.first.size() == limit)
            break;
        found.first.append(records.at(position));
    }
    found.count = qsizetype(own.size()) + inPages.size();
    return found;
}

QString WorkspaceLists::contextNames(const WorkRecord &record) const
{
    const auto titleOf = [](const QList<WorkRecord> &records, const QString &id) -> std::optional<QString> {
        const NotionID linked(id);
        for (const WorkRecord &candidate : records) {
            if (NotionID(candidate.id) == linked)
                return candidate.title;
        }
        return std::nullopt;
    };
    QStringList names;
    const QList<WorkRecord> projectRecords = projects();
    for (const QString &id : record.projectIDs)
        names.append(titleOf(projectRecords, id).value_or(ModelMessages::linkedProject()));
    const QList<WorkRecord> clientRecords = clients();
    for (const QString &id : record.clientIDs)
        names.append(titleOf(clientRecords, id).value_or(ModelMessages::linkedClient()));
    return names.join(u" · "_s);
}

std::optional<QString> WorkspaceLists::currentPersonID() const
{
    if (!m_model.verifiedIdentity())
        return std::nullopt;
    const NotionID id = m_model.verifiedIdentity()->notionID();
    // Keys in different forms of one id are one person; the lowest key answers, so the answer is
    // stable.
    std::optional<QString> match;
    for (auto member = m_model.memberNames().cbegin(); member != m_model.memberNames().cend(); ++member) {
        if (NotionID(member.key()) == id && (!match || PlainTextOrder::less(member.key(), *match)))
            match = member.key();
    }
    return match;
}

MeetingPrep WorkspaceLists::meetingPrep(const QStringList &projectIDs, const QStringList &clientIDs) const
{
    return MeetingPrep::prepare(projectIDs, clientIDs, tasks(),
                                m_model.snapshots().value(PelmCollection::meetings).records,
                                m_model.snapshots().value(PelmCollection::decisions).records,
                                QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
}

QString WorkspaceLists::identityName() const
{
    if (m_model.verifiedIdentity() && m_model.verifiedIdentity()->name()) {
        const QString name = TextFolding::trimmed(*m_model.verifiedIdentity()->name());
        if (!name.isEmpty())
            return name;
    }
    return ModelMessages::notionMember();
}

QString WorkspaceLists::workspaceTitle() const
{
    switch (m_model.scope().value()) {
    case WorkspaceScope::mine:
        return ModelMessages::myWorkspace();
    case WorkspaceScope::relevant:
        return ModelMessages::relevantToMe();
    case WorkspaceScope::team:
        return ModelMessages::teamWorkspace();
    }
    return {};
}

} // namespace Pelmora

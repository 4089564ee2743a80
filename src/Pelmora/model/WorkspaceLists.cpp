#include "Pelmora/model/WorkspaceLists.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/model/ListFilters.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/PageTextIndex.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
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
    for (const WorkRecord &record : records) {
        if (keep(record))
            result.append(record);
    }
    return result;
}

QStringList sortedDistinct(QSet<QString> texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return PlainTextOrder::less(a, b); });
    return sorted;
}

} // namespace

// What the lists keep between reads. The personal view holds until the snapshots or the identity
// change. The narrowed lists hold until an input other than the search changes or the day turns, the
// only way time enters them.
struct WorkspaceLists::ListCache {
    // One narrowed list before its search, with the last search made in it.
    struct Narrowing {
        quint64 generation = 0;
        QString day;
        QList<WorkRecord> filtered;
        // `filtered` in priority order; the order of any part of it when no id repeats.
        QList<WorkRecord> ordered;
        bool uniqueIDs = true;
        QStringList lastTokens;
        quint64 lastPageTexts = 0;
        // Positions in `filtered` of what the last search found.
        QList<qsizetype> lastFound;
    };

    std::optional<PersonalWorkspace> personal;
    quint64 generation = 1;
    // Visible records under -1, each support queue's under its value.
    QHash<int, Narrowing> narrowings;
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
            m_pageTexts->invalidate();
            ++m_cache->generation;
            Q_EMIT recordsChanged();
            break;
        case Field::scope:
            ++m_cache->generation;
            Q_EMIT recordsChanged();
            break;
        case Field::currentCollections:
            m_pageTexts->invalidate();
            Q_EMIT pageTextsChanged();
            break;
        case Field::area:
        case Field::statusFilter:
        case Field::ownerFilter:
        case Field::priorityFilter:
        case Field::dueFilter:
        case Field::workFocus:
        case Field::supportQueue:
        case Field::projectFilter:
        case Field::clientFilter:
            ++m_cache->generation;
            break;
        default:
            break;
        }
    });
    const auto pageInputChanged = [this] {
        m_pageTexts->invalidate();
        Q_EMIT pageTextsChanged();
    };
    QObject::connect(&content, &PageContentLoader::pagesChanged, this, pageInputChanged);
    QObject::connect(&content, &PageContentLoader::pageErrorsChanged, this, pageInputChanged);
    QObject::connect(&content, &PageContentLoader::currentPagesChanged, this, pageInputChanged);
}

WorkspaceLists::~WorkspaceLists() = default;

PersonalWorkspace WorkspaceLists::personalWorkspace() const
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

QList<WorkRecord> WorkspaceLists::workspaceTasks() const
{
    return ModelValues::recordsOf(personalWorkspace().records(m_model.scope()), PelmCollection::tasks);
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
    return kept(
        ModelValues::recordsOf(personalWorkspace().records(m_model.scope()), PelmCollection::projects),
        [](const WorkRecord &record) { return !Planning::isFinished(record); });
}

QList<WorkRecord> WorkspaceLists::support() const
{
    return kept(workspaceTasks(), WorkSupport::isSupport);
}

QList<WorkRecord> WorkspaceLists::openSupport() const
{
    return kept(support(), [](const WorkRecord &record) { return !Planning::isFinished(record); });
}

QList<WorkRecord> WorkspaceLists::contextRecords() const
{
    return kept(personalWorkspace().records(m_model.scope()), [](const WorkRecord &record) {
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
    return ModelValues::recordsOf(personalWorkspace().records(m_model.scope()), *collection);
}

QList<WorkRecord> WorkspaceLists::visibleRecords() const
{
    std::optional<SupportQueue> queue;
    std::optional<WorkFocus> focus;
    if (m_model.area() == WorkspaceArea::support)
        queue = m_model.supportQueue();
    if (m_model.area() == WorkspaceArea::plan)
        focus = m_model.workFocus();
    return narrowed(-1, queue, focus);
}

QList<WorkRecord> WorkspaceLists::filteredSupport(SupportQueue queue) const
{
    return narrowed(queue.value(), queue, std::nullopt);
}

// Queue, focus, filters and search in that order, then the priority order. The list before its
// search and its priority order are kept for the keystrokes that follow, and a search that only
// lengthens the last one looks only at what that one found.
QList<WorkRecord> WorkspaceLists::narrowed(int cacheKey, std::optional<SupportQueue> queue,
                                           std::optional<WorkFocus> focus) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString day = DayString::of(now, zone) % u' ' % QString::fromUtf8(zone.id());

    ListCache &cache = *m_cache;
    ListCache::Narrowing &narrowing = cache.narrowings[cacheKey];
    if (narrowing.generation != cache.generation || narrowing.day != day) {
        narrowing = {};
        narrowing.generation = cache.generation;
        narrowing.day = day;

        const ListFilters filters = ListFilters::of(m_model, projects(), now, zone);

        for (const WorkRecord &record : cacheKey < 0 ? sourceRecords() : support()) {
            if (queue && !ListFilters::inQueue(record, *queue, now, zone))
                continue;
            if (focus && !focus->matches(record, now, zone))
                continue;
            if (filters.matches(record))
                narrowing.filtered.append(record);
        }
        narrowing.ordered = WorkspaceInsights::prioritized(narrowing.filtered, now, zone);
        QSet<QString> seen;
        for (const WorkRecord &record : std::as_const(narrowing.filtered)) {
            if (seen.contains(record.id)) {
                narrowing.uniqueIDs = false;
                break;
            }
            seen.insert(record.id);
        }
    }

    const QString search = TextFolding::trimmed(m_model.search());
    if (search.isEmpty())
        return narrowing.ordered;
    // Only distinct ids make a part of the order the order of the part.
    if (!narrowing.uniqueIDs)
        return WorkspaceInsights::prioritized(searchRecords(search, narrowing.filtered), now, zone);
    const QStringList tokens = WorkspaceInsights::queryTokens(search);
    if (tokens.isEmpty())
        return {};

    // Whatever holds every word of the new search held every word of the last one when each of those
    // is part of a new word.
    const quint64 pageTexts = m_pageTexts->ensure();
    const bool narrowsLast =
        narrowing.lastPageTexts == pageTexts && !narrowing.lastTokens.isEmpty() &&
        std::all_of(narrowing.lastTokens.cbegin(), narrowing.lastTokens.cend(),
                    [&tokens](const QString &last) {
                        return std::any_of(tokens.cbegin(), tokens.cend(),
                                           [&last](const QString &token) { return token.contains(last); });
                    });
    QList<qsizetype> candidates;
    QList<WorkRecord> part;
    if (narrowsLast) {
        candidates = narrowing.lastFound;
        part.reserve(candidates.size());
        for (const qsizetype position : std::as_const(candidates))
            part.append(narrowing.filtered.at(position));
    } else {
        candidates.resize(narrowing.filtered.size());
        std::iota(candidates.begin(), candidates.end(), 0);
        part = narrowing.filtered;
    }

    const QList<WorkRecord> hits = WorkspaceInsights::search(search, part, projects(), clients());
    QSet<QString> foundIDs;
    foundIDs.reserve(part.size());
    for (const WorkRecord &record : hits)
        foundIDs.insert(record.id);
    for (const qsizetype position : m_pageTexts->matches(tokens, part, foundIDs))
        foundIDs.insert(part.at(position).id);

    narrowing.lastTokens = tokens;
    narrowing.lastPageTexts = pageTexts;
    narrowing.lastFound.clear();
    for (const qsizetype position : std::as_const(candidates)) {
        if (foundIDs.contains(narrowing.filtered.at(position).id))
            narrowing.lastFound.append(position);
    }
    return kept(narrowing.ordered,
                [&foundIDs](const WorkRecord &record) { return foundIDs.contains(record.id); });
}

bool WorkspaceLists::hasSupportFilters() const
{
    return !TextFolding::trimmed(m_model.search()).isEmpty() ||
           m_model.statusFilter() != WorkspaceModel::allStatuses() ||
           m_model.ownerFilter() != WorkspaceModel::everyone() ||
           m_model.priorityFilter() != WorkspaceModel::allPriorities() ||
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

QStringList WorkspaceLists::sourceStatuses() const
{
    QSet<QString> statuses;
    for (const WorkRecord &record : sourceRecords())
        statuses.insert(record.status.value_or(unspecified()));
    return sortedDistinct(std::move(statuses));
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

QString WorkspaceLists::contextNames(const WorkRecord &record) const
{
    const auto titleOf = [](const QList<WorkRecord> &records, const QString &id) -> std::optional<QString> {
        for (const WorkRecord &candidate : records) {
            if (candidate.id == id)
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
    const QString id = m_model.verifiedIdentity()->id().toString(QUuid::WithoutBraces).toLower();
    // Keys differing only in case are one person; the lowest key answers, so the answer is stable.
    std::optional<QString> match;
    for (auto member = m_model.memberNames().cbegin(); member != m_model.memberNames().cend(); ++member) {
        if (member.key().compare(id, Qt::CaseInsensitive) == 0 &&
            (!match || PlainTextOrder::less(member.key(), *match)))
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

/*
 * Answers a model's tool calls from the records that were loaded when the object was made. A
 * call's JSON arguments lead to a search, a lookup by id or the totals, and the result goes back
 * as JSON text cut to a limit. The records of each collection and the task order are worked out at
 * first need and kept; the order holds positions in m_records, so that list must not change
 * afterwards. Owner names are the exception: they are looked up in the workspace at each call.
 */
#include "Pelmora/assistant/WorkspaceTools.h"

#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/RecordHeaders.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

using namespace PelmCore;

namespace {

constexpr int defaultLimit = 12;
constexpr int maximumLimit = 20;
constexpr qsizetype fullSummaryLimit = 1200;
constexpr qsizetype propertyLimit = 20;
constexpr qsizetype attentionLimit = 8;

// The workspace's assistant records, each collection-and-id once, first occurrence kept.
QList<WorkRecord> uniqueRecords(QList<WorkRecord> records)
{
    // The collection is part of the key, so a task and a project with the same id both stay.
    QSet<std::pair<int, QString>> seen;
    seen.reserve(records.size());
    // Duplicates are rare: the list is kept as it is until the first one turns up.
    qsizetype kept = 0;
    // Kept records slide forward over the skipped ones. With ids A, B, A, C in one collection, the
    // second A is passed over while kept stands at 2, C moves from place 3 to 2, and the list is
    // cut to 3.
    for (qsizetype at = 0; at < records.size(); ++at) {
        const std::pair<int, QString> key{int(records.at(at).collection.value()), records.at(at).id};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (kept != at)
            records[kept] = records.at(at);
        ++kept;
    }
    records.resize(kept);
    return records;
}

// The arguments as an object; anything but a JSON object counts as an empty one.
QJsonObject argumentsOf(const AIToolCall &call)
{
    return QJsonDocument::fromJson(call.arguments.toUtf8()).object();
}

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

// Each condition adds 0 or 1, and the counts overlap: one open task that is blocked, overdue and
// without an owner raises all four task counts. Records of other collections than projects and
// tasks count nowhere.
void WorkspaceTools::Counts::add(const QList<WorkRecord> &records, const DueFilter::Days &days)
{
    const DueFilter overdueFilter = DueFilter::overdue;
    for (const WorkRecord &record : records) {
        // A record with a ledger summary is left out before any count sees it.
        if (record.summary && RecordHeaders::isLedgerSummary(*record.summary))
            continue;
        const bool open = !Planning::isFinished(record);
        if (record.collection == PelmCollection::projects) {
            activeProjects += open;
        } else if (record.collection == PelmCollection::tasks) {
            openWork += open;
            // An absent status equals no text, so it does not count as blocked. The comparison
            // minds letter case.
            blocked += open && record.status == u"Blocked"_s;
            overdue += overdueFilter.matches(record, days);
            // An owner known only by name or only by id is enough to make the task assigned.
            unassigned += open && record.owners.isEmpty() && record.ownerIDs.isEmpty();
        }
    }
}

// The time is taken once, so the overdue count and the task order go by the same moment however
// late they are asked for.
WorkspaceTools::WorkspaceTools(const WorkspaceModel &workspace)
    : m_workspace(workspace)
    , m_now(QDateTime::currentDateTime())
    , m_records(uniqueRecords(workspace.lists().assistantRecords()))
{}

const QList<WorkRecord> &WorkspaceTools::recordsOf(PelmCollection collection) const
{
    // A collection without records is stored as an empty list, so it too is gathered only once.
    auto found = m_byCollection.find(collection);
    if (found == m_byCollection.end()) {
        QList<WorkRecord> records;
        std::copy_if(m_records.cbegin(), m_records.cend(), std::back_inserter(records),
                     [collection](const WorkRecord &record) { return record.collection == collection; });
        found = m_byCollection.insert(collection, std::move(records));
    }
    return *found;
}

QList<WorkRecord> WorkspaceTools::prioritizedTasks(qsizetype count) const
{
    // Sorting all records keeps the tasks in the order sorting the tasks alone gives (the sort is
    // stable and each record's key is its own), without copying the tasks out first.
    if (!m_taskOrder) {
        // Set even when there turn out to be no tasks, so the sort is not repeated on the next
        // call.
        m_taskOrder.emplace();
        for (const qsizetype position :
             WorkspaceInsights::prioritizedOrder(m_records, m_now, QTimeZone::systemTimeZone())) {
            if (m_records.at(position).collection == PelmCollection::tasks)
                m_taskOrder->push_back(position);
        }
    }
    QList<WorkRecord> tasks;
    for (const qsizetype position : *m_taskOrder) {
        // The count is applied here and not to the stored order, so a request for 8 tasks and one
        // for 12 share a single sort.
        if (tasks.size() == count)
            break;
        tasks.append(m_records.at(position));
    }
    return tasks;
}

const QList<AIToolDefinition> &WorkspaceTools::definitions()
{
    // The names must match those compared in run and activity. The schemas only tell the model
    // what to send, so the arguments are checked again when they are read. The 20 written in the
    // search texts repeats maximumLimit and has to change with it.
    static const QList<AIToolDefinition> tools{
        {u"search_work"_s,
         u"Search loaded projects, tasks, clients, meetings, decisions, knowledge, and documents by text. Returns at most 20 compact records."_s,
         uR"({"type":"object","properties":{"query":{"type":"string","description":"Words to match in titles, notes, status, owners, projects, or clients."},"limit":{"type":"integer","minimum":1,"maximum":20}},"required":["query"]})"_s},
        {u"get_work_item"_s, u"Read one loaded workspace record by its exact ID."_s,
         uR"({"type":"object","properties":{"id":{"type":"string"}},"required":["id"]})"_s},
        {u"workspace_summary"_s,
         u"Count active projects, open work, blocked items, overdue items, and unassigned work from the loaded snapshot."_s,
         uR"({"type":"object","properties":{}})"_s},
        {u"propose_work_item"_s,
         u"Propose a new task or project for the user to approve. This does not write; the app shows a confirmation card."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},"kind":{"type":"string","enum":["task","project"]},"status":{"type":"string"},"priority":{"type":"string","enum":["P0","P1","P2","P3"]},"due_date":{"type":"string","description":"YYYY-MM-DD"},"summary":{"type":"string"},"project_id":{"type":"string"},"client_id":{"type":"string"}},"required":["title","kind"]})"_s}};
    return tools;
}

QString WorkspaceTools::activity(const AIToolCall &call)
{
    if (call.name == "search_work"_L1)
        return u"Searching the loaded workspace"_s;
    if (call.name == "get_work_item"_L1)
        return u"Reading a workspace record"_s;
    if (call.name == "workspace_summary"_L1)
        return u"Checking workspace totals"_s;
    if (call.name == "propose_work_item"_L1)
        return u"Preparing a change for approval"_s;
    return u"Checking the workspace"_s;
}

QString WorkspaceTools::json(const QJsonValue &value)
{
    const QString text = QString::fromUtf8(JsonWriter::write(value));
    // Never more characters than UTF-16 units, so a short text needs no count.
    if (text.size() <= resultLimit || Graphemes::count(text) <= resultLimit)
        return text;
    // The ellipsis comes on top of the limit, and the cut falls wherever the limit does, even
    // inside a value.
    return Graphemes::prefix(text, resultLimit) + u"…"_s;
}

QString WorkspaceTools::error(const QString &message)
{
    // Written through QJsonDocument so that quotes in the message are escaped; the message may
    // hold a tool name as the model sent it.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact));
}

QString WorkspaceTools::run(const AIToolCall &call) const
{
    const QJsonObject arguments = argumentsOf(call);
    if (call.name == "search_work"_L1) {
        const QJsonValue limit = arguments.value(u"limit"_s);
        const double wanted = limit.toDouble();
        const bool whole = limit.isDouble() && std::isfinite(wanted) && std::trunc(wanted) == wanted;
        // A limit of 5 stays 5, 50 becomes 20 and 0 becomes 1; 2.5, the text "5" or no limit at
        // all gives 12. The clamp comes before the conversion, since a double outside the range of
        // int has no defined result.
        const int clamped = whole ? int(std::clamp(wanted, 1.0, double(maximumLimit))) : defaultLimit;
        return search(arguments.value(u"query"_s).toString(), clamped);
    }
    if (call.name == "get_work_item"_L1) {
        const QJsonValue id = arguments.value(u"id"_s);
        return id.isString() ? get(id.toString()) : error(u"Missing record ID."_s);
    }
    if (call.name == "workspace_summary"_L1)
        return summary();
    // A call to propose_work_item ends here too, as this method does not run it.
    return error(u"Unknown tool "_s + call.name + u"."_s);
}

QString WorkspaceTools::search(const QString &query, int limit) const
{
    // A blank query is answered with the tasks that come first in priority order, not with an
    // empty result.
    const QList<WorkRecord> found =
        TextFolding::trimmed(query).isEmpty()
            ? prioritizedTasks(limit)
            : WorkspaceInsights::search(query, m_records, recordsOf(PelmCollection::projects),
                                        recordsOf(PelmCollection::clients));
    QJsonArray results;
    // QList::first needs a length within the list, hence the smaller of the limit and the number
    // found.
    for (const WorkRecord &record : found.first(std::min<qsizetype>(limit, found.size())))
        results.append(compact(record));
    return json(results);
}

QString WorkspaceTools::get(const QString &id) const
{
    // Compared as NotionID on both sides, as the proposal's ids are. If two collections hold the
    // same id, the record that comes first in m_records is returned.
    const NotionID asked(id);
    for (const WorkRecord &record : m_records) {
        if (NotionID(record.id) == asked)
            return json(full(record));
    }
    return error(u"No loaded record with that ID."_s);
}

QString WorkspaceTools::summary() const
{
    Counts counts;
    // The days are worked out from the stored time in the system's time zone, the same pair the
    // task order uses.
    counts.add(m_records, DueFilter::Days::at(m_now, QTimeZone::systemTimeZone()));
    QJsonArray attention;
    for (const WorkRecord &record : prioritizedTasks(attentionLimit))
        attention.append(compact(record));
    return json(QJsonObject{{u"activeProjects"_s, counts.activeProjects},
                            {u"openWork"_s, counts.openWork},
                            {u"blocked"_s, counts.blocked},
                            {u"overdue"_s, counts.overdue},
                            {u"unassigned"_s, counts.unassigned},
                            {u"worstAttention"_s, attention}});
}

// Absent values are written as empty strings, so the model finds the same keys in each record and
// need not tell a missing key from an empty one.
QJsonObject WorkspaceTools::compact(const WorkRecord &record, qsizetype summaryLimit) const
{
    return {{u"id"_s, record.id},
            {u"title"_s, record.title},
            {u"kind"_s, record.collection.rawValue()},
            {u"status"_s, record.status.value_or(QString())},
            {u"priority"_s, record.priority.value_or(QString())},
            {u"owners"_s, ownerNames(record)},
            {u"due"_s, record.dueDate.value_or(QString())},
            {u"projectIDs"_s, textArray(record.projectIDs)},
            {u"clientIDs"_s, textArray(record.clientIDs)},
            {u"summary"_s, Graphemes::prefix(record.summary.value_or(QString()), summaryLimit)},
            {u"url"_s, record.url ? record.url->toString(QUrl::FullyEncoded) : QString()}};
}

QJsonObject WorkspaceTools::full(const WorkRecord &record) const
{
    // Starts from the compact form with room for 1,200 characters of summary, then adds at most 20
    // properties. A record without properties gets an empty array.
    QJsonObject object = compact(record, fullSummaryLimit);
    QJsonArray properties;
    const QList<NotionField> fields = record.properties.value_or(QList<NotionField>());
    for (const NotionField &field : fields.first(std::min(propertyLimit, fields.size())))
        properties.append(QJsonObject{{u"name"_s, field.name}, {u"value"_s, field.value}});
    object.insert(u"properties"_s, properties);
    return object;
}

// Ids are turned into names where the workspace knows the member; an unknown id is left out. The
// record's own owner names join them, and since one person may come in both ways, duplicates are
// removed. Sorting makes the order independent of where a name came from.
QJsonArray WorkspaceTools::ownerNames(const WorkRecord &record) const
{
    QStringList names;
    for (const QString &id : record.ownerIDs) {
        const auto member = m_workspace.memberNames().constFind(id);
        if (member != m_workspace.memberNames().cend())
            names.append(*member);
    }
    names += record.owners;
    names.removeDuplicates();
    names.sort();
    return textArray(names);
}

} // namespace Pelmora

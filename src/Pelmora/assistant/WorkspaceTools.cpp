#include "Pelmora/assistant/WorkspaceTools.h"

#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/NotionID.h"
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

QList<WorkRecord> recordsOf(const QList<WorkRecord> &records, PelmCollection collection)
{
    QList<WorkRecord> found;
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(found),
                 [collection](const WorkRecord &record) { return record.collection == collection; });
    return found;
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

WorkspaceTools::Counts WorkspaceTools::Counts::of(const QList<WorkRecord> &records, const QDateTime &now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    Counts counts;
    for (const WorkRecord &record : records) {
        const bool open = !Planning::isFinished(record);
        if (record.collection == PelmCollection::projects) {
            counts.activeProjects += open;
        } else if (record.collection == PelmCollection::tasks) {
            counts.openWork += open;
            counts.blocked += open && record.status == u"Blocked"_s;
            counts.overdue += Planning::isOverdue(record, now, zone);
            counts.unassigned += open && record.owners.isEmpty() && record.ownerIDs.isEmpty();
        }
    }
    return counts;
}

WorkspaceTools::WorkspaceTools(const WorkspaceModel &workspace)
    : m_workspace(workspace)
{}

const QList<AIToolDefinition> &WorkspaceTools::definitions()
{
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
    return Graphemes::prefix(text, resultLimit) + u"…"_s;
}

QString WorkspaceTools::error(const QString &message)
{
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
        const int clamped = whole ? int(std::clamp(wanted, 1.0, double(maximumLimit))) : defaultLimit;
        return search(arguments.value(u"query"_s).toString(), clamped);
    }
    if (call.name == "get_work_item"_L1) {
        const QJsonValue id = arguments.value(u"id"_s);
        return id.isString() ? get(id.toString()) : error(u"Missing record ID."_s);
    }
    if (call.name == "workspace_summary"_L1)
        return summary();
    return error(u"Unknown tool "_s + call.name + u"."_s);
}

QString WorkspaceTools::search(const QString &query, int limit) const
{
    const QList<WorkRecord> all = records();
    const QList<WorkRecord> found =
        TextFolding::trimmed(query).isEmpty()
            ? WorkspaceInsights::prioritized(recordsOf(all, PelmCollection::tasks),
                                             QDateTime::currentDateTime(), QTimeZone::systemTimeZone())
            : WorkspaceInsights::search(query, all, recordsOf(all, PelmCollection::projects),
                                        recordsOf(all, PelmCollection::clients));
    QJsonArray results;
    for (const WorkRecord &record : found.first(std::min<qsizetype>(limit, found.size())))
        results.append(compact(record));
    return json(results);
}

QString WorkspaceTools::get(const QString &id) const
{
    const std::optional<QString> key = NotionID::uuidKey(id);
    for (const WorkRecord &record : records()) {
        if (record.id == id || (key && NotionID::uuidKey(record.id) == key))
            return json(full(record));
    }
    return error(u"No loaded record with that ID."_s);
}

QString WorkspaceTools::summary() const
{
    const QList<WorkRecord> all = records();
    const QDateTime now = QDateTime::currentDateTime();
    const Counts counts = Counts::of(all, now);
    const QList<WorkRecord> tasks = WorkspaceInsights::prioritized(recordsOf(all, PelmCollection::tasks), now,
                                                                   QTimeZone::systemTimeZone());
    QJsonArray attention;
    for (const WorkRecord &record : tasks.first(std::min(attentionLimit, tasks.size())))
        attention.append(compact(record));
    return json(QJsonObject{{u"activeProjects"_s, counts.activeProjects},
                            {u"openWork"_s, counts.openWork},
                            {u"blocked"_s, counts.blocked},
                            {u"overdue"_s, counts.overdue},
                            {u"unassigned"_s, counts.unassigned},
                            {u"worstAttention"_s, attention}});
}

QList<WorkRecord> WorkspaceTools::records() const
{
    QList<WorkRecord> unique;
    QSet<QString> seen;
    for (const WorkRecord &record : m_workspace.lists().assistantRecords()) {
        const QString key = record.collection.rawValue() + u':' + record.id;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.append(record);
    }
    return unique;
}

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
    QJsonObject object = compact(record, fullSummaryLimit);
    QJsonArray properties;
    const QList<NotionField> fields = record.properties.value_or(QList<NotionField>());
    for (const NotionField &field : fields.first(std::min(propertyLimit, fields.size())))
        properties.append(QJsonObject{{u"name"_s, field.name}, {u"value"_s, field.value}});
    object.insert(u"properties"_s, properties);
    return object;
}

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

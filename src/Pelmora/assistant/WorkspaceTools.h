#pragma once

#include "PelmCore/assistant/AIToolCall.h"
#include "PelmCore/assistant/AIToolDefinition.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace Pelmora {

class WorkspaceModel;

// The tools the assistant offers the model, and the three read-only ones run over the records the
// workspace has loaded: never a Notion call, a refresh or a write. Every result is JSON text; a
// problem is an object with the single member "error", never a failure.
class WorkspaceTools final {
public:
    // A result longer than this many characters is cut and ends with "…".
    static constexpr qsizetype resultLimit = 18000;

    // The open, active, blocked, overdue and unassigned counts the summary and the system prompt
    // give.
    struct Counts {
        int activeProjects = 0;
        int openWork = 0;
        int blocked = 0;
        int overdue = 0;
        int unassigned = 0;

        // Counts the projects and tasks among `records`; machine-readable ledger records are left
        // out. `days` is today's day, worked out once for many records.
        void add(const QList<PelmCore::WorkRecord> &records, const PelmCore::DueFilter::Days &days);
    };

    // The tools over the workspace's records as they are now, gathered once: a tools value serves
    // only while the workspace publishes no other records (the engine lets it go when it does).
    explicit WorkspaceTools(const WorkspaceModel &workspace);

    // search_work, get_work_item, workspace_summary and propose_work_item, with their schemas.
    static const QList<PelmCore::AIToolDefinition> &definitions();
    // The progress line shown while the call runs.
    static QString activity(const PelmCore::AIToolCall &call);
    // Compact JSON with sorted keys, cut to `resultLimit` characters and "…" when longer.
    static QString json(const QJsonValue &value);
    static QString error(const QString &message);

    // Runs one of the three read-only tools by its exact name; any other name is an error object.
    QString run(const PelmCore::AIToolCall &call) const;
    QString search(const QString &query, int limit) const;
    QString get(const QString &id) const;
    QString summary() const;

private:
    // The records of one collection, gathered on first use.
    const QList<PelmCore::WorkRecord> &recordsOf(PelmCore::PelmCollection collection) const;
    // The first `count` tasks in priority order; the order is worked out once, over positions.
    QList<PelmCore::WorkRecord> prioritizedTasks(qsizetype count) const;
    QJsonObject compact(const PelmCore::WorkRecord &record, qsizetype summaryLimit = 320) const;
    QJsonObject full(const PelmCore::WorkRecord &record) const;
    QJsonArray ownerNames(const PelmCore::WorkRecord &record) const;

    const WorkspaceModel &m_workspace;
    const QDateTime m_now;
    // The workspace's assistant records, each collection-and-id once, first occurrence kept.
    const QList<PelmCore::WorkRecord> m_records;
    mutable QHash<PelmCore::PelmCollection, QList<PelmCore::WorkRecord>> m_byCollection;
    // Positions of the tasks in `m_records`, in priority order.
    mutable std::optional<std::vector<qsizetype>> m_taskOrder;
};

} // namespace Pelmora

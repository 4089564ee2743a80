#pragma once

#include "PelmCore/assistant/AIToolCall.h"
#include "PelmCore/assistant/AIToolDefinition.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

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

        static Counts of(const QList<PelmCore::WorkRecord> &records, const QDateTime &now);
    };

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
    // The workspace's assistant records, each collection-and-id once, first occurrence kept.
    QList<PelmCore::WorkRecord> records() const;
    QJsonObject compact(const PelmCore::WorkRecord &record, qsizetype summaryLimit = 320) const;
    QJsonObject full(const PelmCore::WorkRecord &record) const;
    QJsonArray ownerNames(const PelmCore::WorkRecord &record) const;

    const WorkspaceModel &m_workspace;
};

} // namespace Pelmora

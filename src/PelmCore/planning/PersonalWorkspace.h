#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/WorkRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// Which loaded records concern the signed-in person, and why. Built once from the verified
// identity and every loaded record; afterwards each question is a set or map lookup, because
// record rows ask for a reason on every draw.
class PersonalWorkspace final {
public:
    PersonalWorkspace(std::optional<NotionIdentity> identity, QList<WorkRecord> records);

    const std::optional<NotionIdentity> &identity() const { return m_identity; }

    // In input order; empty for every scope without an identity. Contribution and evidence
    // records are never listed.
    QList<WorkRecord> records(WorkspaceScope scope) const;
    // "Assigned to you", "Owned by you", "Project you work on: …" or "Client you work with: …".
    std::optional<QString> reason(const WorkRecord &record) const;

private:
    std::optional<QString> reason(const WorkRecord &record, const QString &recordKey) const;

    std::optional<NotionIdentity> m_identity;
    QList<WorkRecord> m_visibleRecords;
    // The record key of each visible record, at the same index.
    QStringList m_visibleRecordKeys;
    QSet<QString> m_visibleRecordIDs;
    QSet<QString> m_ownedRecordIDs;
    QSet<NotionID> m_projectIDs;
    QSet<NotionID> m_clientIDs;
    QHash<NotionID, QString> m_projectTitles;
    QHash<NotionID, QString> m_clientTitles;
};

} // namespace PelmCore

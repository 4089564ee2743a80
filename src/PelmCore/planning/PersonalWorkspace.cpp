#include "PelmCore/planning/PersonalWorkspace.h"

#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/RecordHeaders.h"

#include <algorithm>

namespace PelmCore {

namespace {

bool isLedgerRecord(const WorkRecord &record)
{
    return record.summary && RecordHeaders::isLedgerSummary(*record.summary);
}

// The same page id in two collections names two records.
QString recordKey(const WorkRecord &record)
{
    return record.collection.rawValue() % u':' % NotionID(record.id).key();
}

// The text for the first candidate id among `ids`: the record's own id when it is itself a project
// (or client), otherwise its relations in order. A project is never matched by its own project
// relations, nor a client by its own client relations.
std::optional<QString> linkReason(const QString &ownID, const QStringList &linkedIDs, bool isOwnID,
                                  const QSet<NotionID> &ids, const QHash<NotionID, QString> &titles,
                                  QStringView prefix, QStringView unknownTitle)
{
    const auto textFor = [&](const QString &candidate) -> std::optional<QString> {
        const NotionID id(candidate);
        if (!ids.contains(id))
            return std::nullopt;
        const auto title = titles.constFind(id);
        return prefix % (title != titles.constEnd() ? QStringView(*title) : unknownTitle);
    };
    if (isOwnID)
        return textFor(ownID);
    for (const QString &candidate : linkedIDs) {
        if (auto text = textFor(candidate))
            return text;
    }
    return std::nullopt;
}

// Two visible records with one id: the first one's title stands.
void insertFirst(QHash<NotionID, QString> &titles, const NotionID &id, const QString &title)
{
    if (!titles.contains(id))
        titles.insert(id, title);
}

} // namespace

PersonalWorkspace::PersonalWorkspace(std::optional<NotionIdentity> identity, QList<WorkRecord> records)
    : m_identity(std::move(identity))
{
    m_visibleRecords.reserve(records.size());
    for (WorkRecord &record : records) {
        if (!isLedgerRecord(record))
            m_visibleRecords.append(std::move(record));
    }
    m_visibleRecordKeys.reserve(m_visibleRecords.size());
    for (const WorkRecord &record : std::as_const(m_visibleRecords)) {
        m_visibleRecordKeys.append(recordKey(record));
        m_visibleRecordIDs.insert(m_visibleRecordKeys.constLast());
    }
    if (!m_identity)
        return;

    const NotionID identityID = m_identity->notionID();
    const auto isOwned = [&identityID](const WorkRecord &record) {
        // The identity's id is a UUID, so only an owner id that is one can match it, whatever its
        // form; a spaced or made-up id and the owner names never do.
        return std::any_of(record.ownerIDs.cbegin(), record.ownerIDs.cend(),
                           [&identityID](const QString &ownerID) { return NotionID(ownerID) == identityID; });
    };

    QList<const WorkRecord *> owned;
    for (qsizetype i = 0; i < m_visibleRecords.size(); ++i) {
        const WorkRecord &record = m_visibleRecords.at(i);
        if (!isOwned(record))
            continue;
        owned.append(&record);
        m_ownedRecordIDs.insert(m_visibleRecordKeys.at(i));
    }

    for (const WorkRecord *record : std::as_const(owned)) {
        if (record->collection == PelmCollection::projects)
            m_projectIDs.insert(NotionID(record->id));
        for (const QString &projectID : record->projectIDs)
            m_projectIDs.insert(NotionID(projectID));
    }

    for (const WorkRecord *record : std::as_const(owned)) {
        if (record->collection == PelmCollection::clients)
            m_clientIDs.insert(NotionID(record->id));
        for (const QString &clientID : record->clientIDs)
            m_clientIDs.insert(NotionID(clientID));
    }
    // Clients of the projects the person works on count; projects of those clients do not.
    for (const WorkRecord &record : std::as_const(m_visibleRecords)) {
        if (record.collection != PelmCollection::projects || !m_projectIDs.contains(NotionID(record.id)))
            continue;
        for (const QString &clientID : record.clientIDs)
            m_clientIDs.insert(NotionID(clientID));
    }

    for (const WorkRecord &record : std::as_const(m_visibleRecords)) {
        if (record.collection == PelmCollection::projects)
            insertFirst(m_projectTitles, NotionID(record.id), record.title);
        else if (record.collection == PelmCollection::clients)
            insertFirst(m_clientTitles, NotionID(record.id), record.title);
    }
}

QList<WorkRecord> PersonalWorkspace::records(WorkspaceScope scope) const
{
    if (!m_identity)
        return {};
    if (scope == WorkspaceScope::team)
        return m_visibleRecords;

    QList<WorkRecord> selected;
    for (qsizetype i = 0; i < m_visibleRecords.size(); ++i) {
        const QString &key = m_visibleRecordKeys.at(i);
        const bool included = scope == WorkspaceScope::mine ? m_ownedRecordIDs.contains(key)
                                                            : reason(m_visibleRecords.at(i), key).has_value();
        if (included)
            selected.append(m_visibleRecords.at(i));
    }
    return selected;
}

std::optional<QString> PersonalWorkspace::reason(const WorkRecord &record) const
{
    if (!m_identity || isLedgerRecord(record))
        return std::nullopt;
    return reason(record, recordKey(record));
}

std::optional<QString> PersonalWorkspace::reason(const WorkRecord &record, const QString &recordKey) const
{
    if (!m_identity || !m_visibleRecordIDs.contains(recordKey))
        return std::nullopt;
    if (m_ownedRecordIDs.contains(recordKey)) {
        return record.collection == PelmCollection::tasks ? QStringLiteral("Assigned to you")
                                                          : QStringLiteral("Owned by you");
    }
    if (auto text = linkReason(record.id, record.projectIDs, record.collection == PelmCollection::projects,
                               m_projectIDs, m_projectTitles, u"Project you work on: ", u"Linked project"))
        return text;
    return linkReason(record.id, record.clientIDs, record.collection == PelmCollection::clients, m_clientIDs,
                      m_clientTitles, u"Client you work with: ", u"Linked client");
}

} // namespace PelmCore

#include "PelmCore/markup/NotionRelationDisplay.h"

#include "PelmCore/records/NotionID.h"

namespace PelmCore::NotionRelationDisplay {

std::optional<QString> canonicalID(QStringView id)
{
    return NotionID::uuidKey(id);
}

std::optional<WorkRecord> record(QStringView pageID, const QList<WorkRecord> &records)
{
    const std::optional<QString> key = canonicalID(pageID);
    if (!key)
        return std::nullopt;
    for (const WorkRecord &record : records) {
        if (canonicalID(record.id) == key)
            return record;
    }
    return std::nullopt;
}

} // namespace PelmCore::NotionRelationDisplay

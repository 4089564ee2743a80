/*
 * Finds a page's record by a linear scan, comparing ids as NotionID values rather than text, and
 * returns a copy of the match.
 */
#include "PelmCore/markup/NotionRelationDisplay.h"

#include "PelmCore/records/NotionID.h"

namespace PelmCore::NotionRelationDisplay {

std::optional<WorkRecord> record(QStringView pageID, const QList<WorkRecord> &records)
{
    const NotionID page(pageID.toString());
    if (!page.isUUID())
        return std::nullopt;
    for (const WorkRecord &record : records) {
        if (NotionID(record.id) == page)
            return record;
    }
    return std::nullopt;
}

} // namespace PelmCore::NotionRelationDisplay

#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QStringView>

#include <optional>

// How page ids from page text and relation properties meet the loaded records.
namespace PelmCore::NotionRelationDisplay {

// The first record, in list order, that is the page `pageID` names. Only a Notion id names a page
// here: a text that is not one matches nothing, not even a record with that very id.
std::optional<WorkRecord> record(QStringView pageID, const QList<WorkRecord> &records);

} // namespace PelmCore::NotionRelationDisplay

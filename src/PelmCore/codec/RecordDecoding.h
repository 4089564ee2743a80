#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/json/JsonNode.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/PelmDataError.h"
#include "PelmCore/records/TeamMember.h"
#include "PelmCore/records/WorkRecord.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore::RecordDecoding {

// One Notion page (a query row or a page read back after a write) as a record of `collection`.
// The only place that knows which property of which collection feeds which field. Refuses a page
// of another data source, and one without a valid id, well-formed properties or a non-empty
// title; anything else that is missing or ill-shaped just leaves its field empty.
Result<WorkRecord, PelmDataError> parseRecord(const QJsonObject &page, PelmCollection collection);
Result<WorkRecord, PelmDataError> parseRecord(const JsonNode &page, PelmCollection collection);

// The plain text of a title or rich-text property, untrimmed; absent for no property and for
// the empty text.
std::optional<QString> text(const QJsonValue &property);

// The people of a people property in order; a person without a name is "Team member", one
// without an id is left out.
QList<TeamMember> people(const QJsonValue &property);

// The page ids of a relation property in Notion's order and form.
QStringList relationIDs(const QJsonValue &property);

} // namespace PelmCore::RecordDecoding

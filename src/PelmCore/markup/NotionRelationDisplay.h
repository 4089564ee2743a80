#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How page ids from page text and relation properties meet the loaded records.
namespace PelmCore::NotionRelationDisplay {

// The id without its hyphens, lower-cased, when that is exactly 32 hexadecimal digits; nothing is
// trimmed. Two ids name the same page only when both have this form and it is equal.
std::optional<QString> canonicalID(QStringView id);

// The first record, in list order, whose id has the same canonical id; none for an id without one.
std::optional<WorkRecord> record(QStringView pageID, const QList<WorkRecord> &records);

} // namespace PelmCore::NotionRelationDisplay

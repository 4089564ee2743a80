#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/json/JsonNode.h"
#include "PelmCore/json/JsonTree.h"
#include "PelmCore/records/PelmDataError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore::NotionJson {

// Every helper answer is one JSON object. Bytes that do not parse fail with the parser's own
// description; a value that is not an object, or Notion's error object, fails with "Notion
// returned an unreadable response." (Notion's own error text is never shown).
Result<QJsonObject, PelmDataError> jsonObject(const QByteArray &answer);

// The same answer as a tree, for the large ones: read by the fast reader when it is strict JSON;
// otherwise Qt's parser decides, and what it accepts is read in the form Qt writes it back.
Result<JsonTree, PelmDataError> jsonTree(const QByteArray &answer);

// The shapes Notion's answers must have before their members are read.
bool isArrayOfObjects(const QJsonValue &value);
bool isArrayOfObjects(const JsonNode &value);
// The object when every member of it is an object (a page's "properties", say).
std::optional<QJsonObject> objectOfObjects(const QJsonValue &value);

// The new page's id from a create answer; a missing or malformed id means the write cannot be
// read back.
Result<QString, PelmDataError> createdPageID(const QByteArray &answer);

} // namespace PelmCore::NotionJson

#pragma once

#include "PelmDataError.h"
#include "Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringView>

namespace PelmCore::NotionJson {

// Every helper answer is one JSON object. Bytes that do not parse fail with the parser's own
// description; a value that is not an object, or Notion's error object, fails with "Notion
// returned an unreadable response." (Notion's own error text is never shown).
Result<QJsonObject, PelmDataError> jsonObject(const QByteArray &answer);

// A Notion id: 32 hexadecimal digits, either case, once every "-" is removed.
bool validID(QStringView text);

} // namespace PelmCore::NotionJson

#pragma once

#include "PelmCore/json/JsonNode.h"
#include "PelmCore/records/NotionField.h"
#include "PelmCore/records/NotionPageSource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore::PropertyDecoding {

// The longest text a field shows, in characters; a longer one is cut to this many.
constexpr qsizetype maximumCharacters = 100'000;

// One page property as Notion gives it ({"type": t, t: value, …}) as display text. Never fails:
// a value of the wrong shape still shows what it can and is marked incomplete. Notion cuts title,
// rich-text, people and relation lists at 25 items, so such a list counts as whole only when
// `authoritativeExpanded` says it was read to its end.
NotionField notionField(const QString &name, const QJsonObject &property, bool authoritativeExpanded);
NotionField notionField(const QString &name, const JsonNode &property, bool authoritativeExpanded);

// A property read item by item from the page-property endpoint: `items` are the item objects of
// every answer page in order, `complete` whether the paging reached its end.
NotionField notionField(const QString &name, const QString &kind, const QJsonArray &items, bool complete);

// Whether a page's "parent" object puts it where `source` says it must live; `pageID` is the id
// that was asked for. Reads the current brand; a source the brand does not configure owns nothing.
bool allowedParent(const QJsonObject &parent, const NotionPageSource &source, QStringView pageID);

// A property id made safe as one segment of a request path: letters, digits and "-._~" stay,
// everything else is percent-encoded; an id already holding "%" must be well encoded and is kept.
// No result for a broken escape, an empty id, or one that would read as "." or "..".
std::optional<QString> encodedPropertyID(QStringView id);

} // namespace PelmCore::PropertyDecoding

/*
 * Turns the bytes of an answer into readable JSON or an error, so that callers get a checked
 * object instead of raw text. Small answers go through Qt's parser in jsonObject; jsonTree tries
 * the tree reader first and falls back on jsonObject when that one refuses. createdPageID builds
 * on jsonObject too, while the shape checks take values that were already parsed. No state is kept
 * between calls.
 */
#include "PelmCore/codec/NotionJson.h"

#include "PelmCore/codec/CodecMessages.h"
#include "PelmCore/json/JsonSyntax.h"
#include "PelmCore/records/NotionID.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace PelmCore::NotionJson {

namespace {

PelmDataError unreadable()
{
    return PelmDataError::invalidResponse(CodecMessages::unreadableResponse());
}

} // namespace

Result<QJsonObject, PelmDataError> jsonObject(const QByteArray &answer)
{
    // Qt reads these as text; strict JSON, and so every text this app shows, never carries them.
    if (JsonSyntax::hasRawControlCharacter(answer.constData(), answer.constData() + answer.size()))
        return unreadable();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return PelmDataError::invalidResponse(parseError.errorString());
    // An array at the top gives an empty object here, so `kind` is undefined and the isObject()
    // test below has to refuse it.
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QLatin1String("object"));
    if (!document.isObject() || (kind.isString() && kind.toString() == QLatin1String("error")))
        return unreadable();
    return object;
}

Result<JsonTree, PelmDataError> jsonTree(const QByteArray &answer)
{
    std::optional<JsonTree> tree = JsonTree::parse(answer);
    if (!tree) {
        const Result<QJsonObject, PelmDataError> object = jsonObject(answer);
        if (!object)
            return object.error();
        // Qt's own output is parsed again so that callers get a JsonTree whichever reader accepted
        // the answer.
        tree = JsonTree::parse(QJsonDocument(*object).toJson(QJsonDocument::Compact));
        if (!tree)
            return unreadable();
    }
    const JsonNode root = tree->root();
    if (!root.isObject() || root.value(QLatin1String("object")).isText(QLatin1String("error")))
        return unreadable();
    return std::move(*tree);
}

bool isArrayOfObjects(const QJsonValue &value)
{
    // An empty array passes, since no item breaks the rule; a missing or null value does not.
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue &item) { return item.isObject(); });
}

bool isArrayOfObjects(const JsonNode &value)
{
    if (!value.isArray())
        return false;
    for (const JsonNode item : value) {
        if (!item.isObject())
            return false;
    }
    return true;
}

std::optional<QJsonObject> objectOfObjects(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (!std::all_of(object.begin(), object.end(), [](const QJsonValue &item) { return item.isObject(); }))
        return std::nullopt;
    return object;
}

Result<QString, PelmDataError> createdPageID(const QByteArray &answer)
{
    const Result<QJsonObject, PelmDataError> created = jsonObject(answer);
    if (!created)
        return created.error();
    const QJsonValue id = created->value(QLatin1String("id"));
    // The id is only checked through NotionID; the caller gets the text exactly as the answer
    // spelt it.
    if (!id.isString() || !NotionID(id.toString()).isUUID())
        return PelmDataError::readbackFailed();
    return id.toString();
}

} // namespace PelmCore::NotionJson

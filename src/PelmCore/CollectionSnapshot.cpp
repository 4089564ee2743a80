/*
 * Writes a collection snapshot as a JSON object and reads one back. Reading is all or nothing:
 * once the value is not an object, the collection is unknown or a field's reader reports failure,
 * the caller gets no snapshot instead of a partly filled one.
 */
#include "CollectionSnapshot.h"

#include "RecordJson.h"
#include "StoredDate.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject CollectionSnapshot::toJson() const
{
    QJsonObject object{
        {u"collection"_s, collection.rawValue()},
        {u"records"_s, RecordJson::recordArray(records)},
        {u"complete"_s, complete},
        {u"stale"_s, stale},
    };
    // An unset date or error leaves its key out of the object; no null is written for it.
    if (updatedAt)
        object.insert(u"updatedAt"_s, StoredDate::toJson(*updatedAt));
    if (error)
        object.insert(u"error"_s, *error);
    return object;
}

std::optional<CollectionSnapshot> CollectionSnapshot::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    QString collectionText;
    if (!RecordJson::readText(object, "collection"_L1, collectionText))
        return std::nullopt;
    const std::optional<PelmCollection> collection = PelmCollection::fromRawValue(collectionText);
    if (!collection)
        return std::nullopt;

    CollectionSnapshot snapshot;
    snapshot.collection = *collection;
    if (!RecordJson::readRecords(object, "records"_L1, snapshot.records) ||
        !RecordJson::readOptionalText(object, "error"_L1, snapshot.error) ||
        !RecordJson::readBool(object, "complete"_L1, snapshot.complete) ||
        !RecordJson::readBool(object, "stale"_L1, snapshot.stale))
        return std::nullopt;

    // A missing or null date means a snapshot without one, while a date that is present but
    // unreadable rejects the whole snapshot.
    const QJsonValue updatedAt = object.value("updatedAt"_L1);
    if (!updatedAt.isUndefined() && !updatedAt.isNull()) {
        snapshot.updatedAt = StoredDate::fromJson(updatedAt);
        if (!snapshot.updatedAt)
            return std::nullopt;
    }
    return snapshot;
}

} // namespace PelmCore

/*
 * Writes a snapshot as a JSON object and reads it back under the same field names, giving either a
 * whole snapshot or none.
 */
#include "PelmCore/records/CollectionSnapshot.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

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
    // An absent time or error leaves its key out instead of writing null.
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
    JsonFieldReader reader(value.toObject());

    const std::optional<PelmCollection> collection =
        PelmCollection::fromRawValue(reader.string("collection"));
    // A name that matches no collection refuses the snapshot before its records are read.
    if (!collection)
        return std::nullopt;

    CollectionSnapshot snapshot;
    snapshot.collection = *collection;
    snapshot.records = reader.records<WorkRecord>("records");
    snapshot.error = reader.optionalString("error");
    snapshot.complete = reader.boolean("complete");
    snapshot.stale = reader.boolean("stale");
    snapshot.updatedAt = reader.optionalDate("updatedAt");
    // Field failures gather in the reader, so this check must come after the last read to cover
    // them all.
    if (reader.failed())
        return std::nullopt;
    return snapshot;
}

} // namespace PelmCore

/*
 * Turns a workspace binding into JSON and back, with the same key names in both directions, so a
 * renamed key must change in both. Reading gathers the fields first and asks once, at the end,
 * whether any failed.
 */
#include "PelmCore/brand/WorkspaceBinding.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

QJsonObject WorkspaceBinding::toJson() const
{
    QJsonObject collectionsObject;
    for (auto it = collections.begin(); it != collections.end(); ++it) {
        collectionsObject.insert(
            it.key(), QJsonObject{{u"dataSourceID"_s, it->dataSourceID}, {u"databaseID"_s, it->databaseID}});
    }
    QJsonObject pagesObject;
    for (auto it = workspacePages.begin(); it != workspacePages.end(); ++it)
        pagesObject.insert(it.key(), QJsonObject{{u"id"_s, it->id}, {u"title"_s, it->title}});

    QJsonObject object{
        {u"schemaVersion"_s, schemaVersion},
        {u"collections"_s, collectionsObject},
        {u"workspacePages"_s, pagesObject},
        {u"savedAt"_s, StoredDate::toJson(savedAt)},
    };
    // An absent name leaves the key out instead of writing null.
    if (workspaceName)
        object.insert(u"workspaceName"_s, *workspaceName);
    return object;
}

std::optional<WorkspaceBinding> WorkspaceBinding::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;

    JsonFieldReader reader(value.toObject());
    WorkspaceBinding binding;
    binding.schemaVersion = reader.integer("schemaVersion");
    binding.workspaceName = reader.optionalString("workspaceName");
    binding.collections = reader.map<BrandCollectionConfig>("collections", [](JsonFieldReader &entry) {
        // The values fill the struct by position. Both are strings, so reordering the members of
        // BrandCollectionConfig would swap the two identifiers without a compile error.
        return BrandCollectionConfig{entry.string("dataSourceID"), entry.string("databaseID")};
    });
    binding.workspacePages = reader.map<BrandPageConfig>("workspacePages", [](JsonFieldReader &entry) {
        return BrandPageConfig{entry.string("id"), entry.string("title")};
    });
    binding.savedAt = reader.date("savedAt");
    // The fields above may be incomplete after a failure, so the binding must not be used before
    // this check.
    if (reader.failed())
        return std::nullopt;
    return binding;
}

} // namespace PelmCore

#pragma once

#include "PelmCore/brand/BrandConfig.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace PelmCore {

// This Mac's own mapping of the shared collections and workspace pages to Notion identifiers,
// laid over the brand so one build can point at each user's data sources.
struct WorkspaceBinding {
    // Only version 1 is understood.
    int schemaVersion = 1;
    // The Notion workspace's name as shown when the binding was made.
    std::optional<QString> workspaceName;
    // Keyed by collection raw value ("projects", "tasks", …); any key is carried along.
    QMap<QString, BrandCollectionConfig> collections;
    // Keyed by workspace page raw value.
    QMap<QString, BrandPageConfig> workspacePages;
    QDateTime savedAt;

    QJsonObject toJson() const;
    // Every key but "workspaceName" is required; a value of the wrong type fails the whole read.
    static std::optional<WorkspaceBinding> fromJson(const QJsonValue &value);

    friend bool operator==(const WorkspaceBinding &, const WorkspaceBinding &) = default;
};

} // namespace PelmCore

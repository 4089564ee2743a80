#pragma once

#include <QString>

#include <optional>

namespace PelmCore {

// One data source found by the workspace search, offered when collections are mapped.
struct NotionDataSource {
    // As Notion gave it, not normalised.
    QString id;
    QString databaseID;
    // Plain text; "Untitled database" when Notion gave no title.
    QString title;
    std::optional<QString> url;

    friend bool operator==(const NotionDataSource &, const NotionDataSource &) = default;
};

} // namespace PelmCore

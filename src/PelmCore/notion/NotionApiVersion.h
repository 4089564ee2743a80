#pragma once

namespace PelmCore::NotionApiVersion {

// The version of Notion's API whose answers the decoders read: the first with data sources. Every
// helper run names it, so Notion's answers keep this shape whatever the latest version is.
inline constexpr char pinned[] = "2025-09-03";

} // namespace PelmCore::NotionApiVersion

#pragma once

#include <QString>
#include <QUrl>

namespace PelmCore::NotionWeb {

// Root of Notion's web application; database links are this followed by the 32-digit id.
inline constexpr char baseAddress[] = "https://www.notion.so/";
// Page links: this followed by the 32-digit page id.
inline constexpr char pageLinkBase[] = "https://www.notion.so/p/";

// `base` followed by `id` without its hyphens; Notion's web base address when the id is empty or
// cannot stand in a link path, so callers always get a link.
QUrl link(const char *base, const QString &id);

} // namespace PelmCore::NotionWeb

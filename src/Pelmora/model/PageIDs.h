#pragma once

#include <QString>
#include <QStringView>

namespace Pelmora::PageIDs {

// Whether two texts name the same Notion page. An id's page-id form is the id without its hyphens,
// lower-cased, when that is 32 hexadecimal digits. Two ids with that form match on it; an id with
// it never matches a text without it; two texts without it match when equal once trimmed and
// lower-cased.
bool samePageID(QStringView left, QStringView right);

// The key under which two ids name the same page, as `samePageID` decides: the page-id form, or
// (marked apart, so it never meets that form) the trimmed, lower-cased text.
QString pageKey(QStringView id);

} // namespace Pelmora::PageIDs

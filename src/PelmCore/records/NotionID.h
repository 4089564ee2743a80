#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore::NotionID {

// The 32 lower-case hexadecimal digits of an id once its hyphens are removed, or absent when the
// id is not a UUID in that form. Nothing is trimmed: an id with white space around it has no key.
std::optional<QString> uuidKey(QStringView id);

// The form in which page ids from records, relations and the signed-in identity are compared:
// the UUID key when there is one, otherwise the id trimmed and lower-cased with its hyphens kept.
QString normalized(QStringView id);

} // namespace PelmCore::NotionID

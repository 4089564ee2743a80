#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/CollectionSchema.h"
#include "PelmCore/records/PelmDataError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace PelmCore {

class WorkChange;
struct WorkDraft;

// Turns typed values into the property values of a Notion page write and refuses values Notion
// would misread or the company's collections do not offer. Every refusal is an invalid edit whose
// message the user sees. Member order of the objects carries no meaning and they hold no numbers,
// so any JSON serialiser writes an equivalent body.
namespace WriteProperties {

// The kind of page list a people or relation value holds; its raw text is the value's key.
enum class IdsKind { people, relation };

// The text trimmed of white space and line breaks; refused when longer than 2,000 user-perceived
// characters, or empty unless `allowEmpty`.
Result<QString, PelmDataError> validatedText(QStringView text, const QString &name, bool allowEmpty);

// A title value holding one text item; `text` is already validated.
QJsonObject titleProperty(const QString &text);

// A date value of an exact "yyyy-MM-dd" calendar day, written unchanged.
Result<QJsonObject, PelmDataError> dateProperty(const QString &day);

// A people or relation value of valid Notion ids naming pairwise different pages or people (one
// written in two forms is given twice), in the given order and written unchanged.
Result<QJsonObject, PelmDataError> idsProperty(const QStringList &ids, IdsKind kind);

// A rich-text value of the validated notes text; an empty text empties the property.
Result<QJsonObject, PelmDataError> richText(QStringView text);

// A select value of one of the options the schema currently offers for the property `name`;
// absent exactly when `value` is.
Result<std::optional<QJsonObject>, PelmDataError> option(const std::optional<QString> &value,
                                                         const QString &name, const CollectionSchema &schema);

// The properties of an edit: only the fields it sets. Empty when it sets none.
Result<QJsonObject, PelmDataError> propertiesForChange(const WorkChange &change,
                                                       const CollectionSchema &schema);

// The properties of a new record: always its title, owners and client links (and project links
// of a work item), plus the fields it sets.
Result<QJsonObject, PelmDataError> propertiesForDraft(const WorkDraft &draft, const CollectionSchema &schema);

} // namespace WriteProperties

} // namespace PelmCore

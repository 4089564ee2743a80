/*
 * Builds the property values of a Notion page write from an edit or from a draft of a new record.
 * The two entry points at the end go through the fields in a fixed order: one helper checks and
 * encodes each value, and another stores it in the object or hands back the error. The first
 * refusal ends the walk and the half-filled object is dropped, so a caller gets a complete set or
 * an error. Nothing is kept between calls; the allowed select options come from the schema passed
 * in.
 */
#include "PelmCore/codec/WriteProperties.h"

#include "PelmCore/codec/CodecMessages.h"
#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/WorkChange.h"
#include "PelmCore/records/WorkDraft.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <algorithm>

namespace PelmCore::WriteProperties {

using namespace Qt::StringLiterals;

namespace {

// Counted in user-perceived characters after trimming: exactly 2,000 pass, and surrounding spaces
// do not count against the limit.
constexpr qsizetype maximumTextLength = 2000;

// The property names of the two editable collections; tasks have their own, every other
// collection takes the project names.
struct PropertyNames {
    // Only these four names vary by collection. Status, Priority, Notes, Project Relation and Work
    // Type are written as literals in both entry points, so renaming one of those means changing
    // it in each place that uses it.
    QString title;
    QString owners;
    QString date;
    QString clients;
};

PropertyNames namesFor(PelmCollection collection)
{
    if (collection == PelmCollection::tasks)
        return {u"Task"_s, u"Assignee"_s, u"Due Date"_s, u"Client Relation"_s};
    return {u"Project"_s, u"Owner"_s, u"Target Date"_s, u"Client"_s};
}

QString kindText(IdsKind kind)
{
    // Besides being the key of the value, this text goes into the message for refused ids.
    return kind == IdsKind::people ? u"people"_s : u"relation"_s;
}

// Shared by edits and drafts so that both refuse a work type outside tasks with the same message.
PelmDataError workTypeOnProject()
{
    return PelmDataError::invalidEdit(CodecMessages::workTypeOnProject());
}

// Stores the select value of an optional option under `name`; nothing when the value is absent.
std::optional<PelmDataError> addOption(QJsonObject &properties, const std::optional<QString> &value,
                                       const QString &name, const CollectionSchema &schema)
{
    Result<std::optional<QJsonObject>, PelmDataError> encoded = option(value, name, schema);
    if (!encoded)
        return encoded.error();
    // Success has two forms here: a value to store, or none because the field was not set. The
    // second must add no key at all.
    if (encoded.value())
        properties.insert(name, *encoded.value());
    return std::nullopt;
}

// The value was already checked and encoded when the argument was built; on an error `properties`
// stays untouched.
std::optional<PelmDataError> addEncoded(QJsonObject &properties, const QString &name,
                                        const Result<QJsonObject, PelmDataError> &encoded)
{
    if (!encoded)
        return encoded.error();
    properties.insert(name, encoded.value());
    return std::nullopt;
}

} // namespace

Result<QString, PelmDataError> validatedText(QStringView text, const QString &name, bool allowEmpty)
{
    // Trimming comes first so that both tests judge the text that will be written: three spaces
    // count as empty. Callers must go on with the returned text, not with their own.
    QString trimmed = TextFolding::trimmed(text);
    if ((trimmed.isEmpty() && !allowEmpty) || Graphemes::count(trimmed) > maximumTextLength)
        return PelmDataError::invalidEdit(CodecMessages::textLength(name));
    return trimmed;
}

QJsonObject titleProperty(const QString &text)
{
    const QJsonObject item{{u"text"_s, QJsonObject{{u"content"_s, text}}}};
    return {{u"title"_s, QJsonArray{item}}};
}

Result<QJsonObject, PelmDataError> dateProperty(const QString &day)
{
    // The parsed date is used only as a test, so "2025-02-30" is refused while a real day goes out
    // as the caller's own string.
    if (!DayString::toDate(day))
        return PelmDataError::invalidEdit(CodecMessages::invalidDate());
    return QJsonObject{{u"date"_s, QJsonObject{{u"start"_s, day}}}};
}

Result<QJsonObject, PelmDataError> idsProperty(const QStringList &ids, IdsKind kind)
{
    const QString key = kindText(kind);
    // The same person or page written twice, in whatever form, is one id given twice.
    QSet<NotionID> distinct;
    // This first pass refuses the whole list before any item is built. A malformed id and a
    // repeated one get the same message, and a malformed one never enters the set.
    for (const QString &id : ids) {
        const NotionID notionID(id);
        if (!notionID.isUUID() || distinct.contains(notionID))
            return PelmDataError::invalidEdit(CodecMessages::duplicateIDs(key));
        distinct.insert(notionID);
    }

    // An empty list passes the check and gives an empty array, a value that clears the property;
    // that differs from leaving the property out.
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{u"id"_s, id}});
    return QJsonObject{{key, items}};
}

Result<QJsonObject, PelmDataError> richText(QStringView text)
{
    const Result<QString, PelmDataError> notes = validatedText(text, u"Notes"_s, true);
    if (!notes)
        return notes.error();
    // Empty notes, including notes of white space alone, become an empty array instead of a text
    // item without content.
    QJsonArray items;
    if (!notes.value().isEmpty())
        items.append(QJsonObject{{u"text"_s, QJsonObject{{u"content"_s, notes.value()}}}});
    return QJsonObject{{u"rich_text"_s, items}};
}

Result<std::optional<QJsonObject>, PelmDataError> option(const std::optional<QString> &value,
                                                         const QString &name, const CollectionSchema &schema)
{
    if (!value)
        return std::optional<QJsonObject>();
    // Canonically equivalent spellings are the same option; case, spaces and accents still count.
    const QString wanted = value->normalized(QString::NormalizationForm_C);
    // A property the schema does not list yields an empty list, so a set value is refused for it.
    const QStringList offered = schema.options.value(name);
    // An accented letter stored as one code point matches the same letter stored as base plus
    // combining mark, but "done" does not match "Done".
    const bool current = std::any_of(offered.cbegin(), offered.cend(), [&](const QString &each) {
        return each.normalized(QString::NormalizationForm_C) == wanted;
    });
    if (!current) {
        return PelmDataError::invalidEdit(CodecMessages::notAnOption(*value, name));
    }
    return std::optional<QJsonObject>(QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, *value}}}});
}

// A field the edit does not set adds no key, and Notion leaves properties missing from an update
// as they are. The branches below therefore keep apart "not set" and "set to empty".
Result<QJsonObject, PelmDataError> propertiesForChange(const WorkChange &change,
                                                       const CollectionSchema &schema)
{
    const bool isTask = change.collection() == PelmCollection::tasks;
    const PropertyNames names = namesFor(change.collection());
    QJsonObject properties;

    // An edit may leave the title out, but a title it sets cannot be blank.
    if (change.title) {
        const Result<QString, PelmDataError> title = validatedText(*change.title, u"Title"_s, false);
        if (!title)
            return title.error();
        properties.insert(names.title, titleProperty(title.value()));
    }
    // Must be settled before the date is written: the branch below looks at the clear flag first
    // and would silently drop the new day.
    if (change.clearDueDate && change.dueDate)
        return PelmDataError::invalidEdit(CodecMessages::dueDateConflict());
    if (auto failed = addOption(properties, change.status, u"Status"_s, schema))
        return *failed;
    if (auto failed = addOption(properties, change.priority, u"Priority"_s, schema))
        return *failed;
    // A set but empty list removes the owners; an unset one leaves them alone.
    if (change.ownerIDs) {
        if (auto failed =
                addEncoded(properties, names.owners, idsProperty(*change.ownerIDs, IdsKind::people)))
            return *failed;
    }
    if (change.clearDueDate) {
        // Clearing takes an explicit null, since a missing key would keep the old date.
        properties.insert(names.date, QJsonObject{{u"date"_s, QJsonValue(QJsonValue::Null)}});
    } else if (change.dueDate) {
        if (auto failed = addEncoded(properties, names.date, dateProperty(*change.dueDate)))
            return *failed;
    }
    if (change.summary) {
        if (auto failed = addEncoded(properties, u"Notes"_s, richText(*change.summary)))
            return *failed;
    }
    // Outside tasks an empty list is accepted and writes nothing; only real links are refused, as
    // a project cannot hang under another.
    if (change.projectIDs) {
        if (isTask) {
            if (auto failed = addEncoded(properties, u"Project Relation"_s,
                                         idsProperty(*change.projectIDs, IdsKind::relation)))
                return *failed;
        } else if (!change.projectIDs->isEmpty()) {
            return PelmDataError::invalidEdit(CodecMessages::projectAsTaskChild());
        }
    }
    if (change.clientIDs) {
        if (auto failed =
                addEncoded(properties, names.clients, idsProperty(*change.clientIDs, IdsKind::relation)))
            return *failed;
    }
    // The collection is tested before the option, so a project gets the work type message even
    // when the value is not on offer.
    if (change.workType) {
        if (!isTask)
            return workTypeOnProject();
        if (auto failed = addOption(properties, change.workType, u"Work Type"_s, schema))
            return *failed;
    }
    return properties;
}

// Follows the same order as an edit, but title, owners and client links are not optional in a
// draft and are written each time.
Result<QJsonObject, PelmDataError> propertiesForDraft(const WorkDraft &draft, const CollectionSchema &schema)
{
    const bool isTask = draft.collection == PelmCollection::tasks;
    const PropertyNames names = namesFor(draft.collection);
    QJsonObject properties;

    const Result<QString, PelmDataError> title = validatedText(draft.title, u"Title"_s, false);
    if (!title)
        return title.error();
    properties.insert(names.title, titleProperty(title.value()));
    if (auto failed = addOption(properties, draft.status, u"Status"_s, schema))
        return *failed;
    if (auto failed = addOption(properties, draft.priority, u"Priority"_s, schema))
        return *failed;
    // Without owners this still writes an empty people list, unlike an edit, where the key can be
    // missing.
    if (auto failed = addEncoded(properties, names.owners, idsProperty(draft.ownerIDs, IdsKind::people)))
        return *failed;
    // There is no clear flag to weigh here: a new record without a due date simply gets no date
    // key.
    if (draft.dueDate) {
        if (auto failed = addEncoded(properties, names.date, dateProperty(*draft.dueDate)))
            return *failed;
    }
    if (draft.summary) {
        if (auto failed = addEncoded(properties, u"Notes"_s, richText(*draft.summary)))
            return *failed;
    }
    // A project has no project links; its draft's ids are neither checked nor written.
    if (isTask) {
        if (auto failed = addEncoded(properties, u"Project Relation"_s,
                                     idsProperty(draft.projectIDs, IdsKind::relation)))
            return *failed;
    }
    if (auto failed = addEncoded(properties, names.clients, idsProperty(draft.clientIDs, IdsKind::relation)))
        return *failed;
    if (draft.workType) {
        if (!isTask)
            return workTypeOnProject();
        if (auto failed = addOption(properties, draft.workType, u"Work Type"_s, schema))
            return *failed;
    }
    return properties;
}

} // namespace PelmCore::WriteProperties

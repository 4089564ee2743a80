/*
 * Encodes a capture's meeting, decisions and follow-ups as property objects, one builder for each
 * kind of record. A builder feeds a PropertyList that either yields the complete object or the
 * first refusal. What depends on the meeting's own page comes in a second step: once the meeting
 * is written, withSourceLink() extends a decision's properties and withMeeting() a follow-up's.
 * The meeting's date and its project and client links are read from the capture, so the drafts
 * need not carry them.
 */
#include "PelmCore/meetings/MeetingProperties.h"

#include "PelmCore/codec/WriteProperties.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/meetings/ActionItemDraft.h"
#include "PelmCore/meetings/DecisionDraft.h"
#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/meetings/MeetingMessages.h"
#include "PelmCore/records/RecordJson.h"
#include "PelmCore/records/WorkRecord.h"

#include <optional>

namespace PelmCore::MeetingProperties {

using namespace Qt::StringLiterals;
using WriteProperties::IdsKind;

namespace {

// Collects property values in table order; after the first refusal nothing more is added and the
// refusal is the result.
class PropertyList final {
public:
    // Keeps a reference to the schema, which must therefore outlive the list; the builders below
    // hold their list as a local.
    explicit PropertyList(const CollectionSchema &schema)
        : m_schema(schema)
    {}

    void add(const QString &name, const Result<QJsonObject, PelmDataError> &value)
    {
        // The order of calls decides which refusal is reported: with both a bad title and a bad
        // date, the title's wins because it is added first.
        if (m_refusal)
            return;
        if (!value)
            m_refusal = value.error();
        else
            m_properties.insert(name, value.value());
    }

    void addTitle(const QString &name, const QString &text, const QString &fieldName)
    {
        // The text returned by the validation is what gets encoded, not the raw input. A failure
        // goes through add(), which drops it if an earlier refusal is held.
        const Result<QString, PelmDataError> title = WriteProperties::validatedText(text, fieldName, false);
        if (!title)
            add(name, title.error());
        else
            add(name, WriteProperties::titleProperty(title.value()));
    }

    // An absent value adds nothing.
    void addOption(const QString &name, const std::optional<QString> &value)
    {
        if (m_refusal)
            return;
        const Result<std::optional<QJsonObject>, PelmDataError> encoded =
            WriteProperties::option(value, name, m_schema);
        // There are three outcomes: a refusal is kept, an encoded option is inserted, and a
        // success without a value leaves the property out.
        if (!encoded)
            m_refusal = encoded.error();
        else if (encoded.value())
            m_properties.insert(name, *encoded.value());
    }

    void addLinks(const MeetingCapture &capture)
    {
        add(u"Project Relation"_s, WriteProperties::idsProperty(capture.projectIDs, IdsKind::relation));
        add(u"Client Relation"_s, WriteProperties::idsProperty(capture.clientIDs, IdsKind::relation));
    }

    Result<QJsonObject, PelmDataError> result() const
    {
        // Properties gathered before a refusal are discarded, so a caller does not receive a
        // partial object.
        if (m_refusal)
            return *m_refusal;
        return m_properties;
    }

private:
    const CollectionSchema &m_schema;
    QJsonObject m_properties;
    std::optional<PelmDataError> m_refusal;
};

QJsonObject urlProperty(const QString &link)
{
    // The link is wrapped as given; meeting() trims it first, and withSourceLink() passes it
    // through RecordJson::linkText.
    return {{u"url"_s, link}};
}

bool isBlank(const QString &text)
{
    return TextFolding::trimmed(text).isEmpty();
}

} // namespace

Result<QJsonObject, PelmDataError> meeting(const MeetingCapture &capture, const CollectionSchema &meetings)
{
    PropertyList properties(meetings);
    properties.addTitle(u"Meeting"_s, capture.title, MeetingMessages::meetingNameField());
    properties.add(u"Date"_s, WriteProperties::dateProperty(capture.date));
    // Fixed options go through the same schema-based encoder as typed ones, so a collection
    // without "Held" can refuse the whole meeting.
    properties.addOption(u"Status"_s, u"Held"_s);
    properties.add(u"Owner"_s, WriteProperties::idsProperty(capture.ownerIDs, IdsKind::people));
    properties.addLinks(capture);
    properties.addOption(u"Type"_s, capture.type);
    // Trimmed just as in the capture's link check, so whitespace alone adds no property.
    const QString notesLink = TextFolding::trimmed(capture.notesURL);
    if (!notesLink.isEmpty())
        properties.add(u"Recording or Notes"_s, urlProperty(notesLink));
    // Only the test trims; the encoder receives the text as typed.
    if (!isBlank(capture.nextAction))
        properties.add(u"Next Action"_s, WriteProperties::richText(capture.nextAction));
    return properties.result();
}

Result<QJsonObject, PelmDataError> decision(const DecisionDraft &decision, const MeetingCapture &capture,
                                            const CollectionSchema &decisions)
{
    PropertyList properties(decisions);
    properties.addTitle(u"Decision"_s, decision.title, u"Decision"_s);
    properties.add(u"Decision Date"_s, WriteProperties::dateProperty(capture.date));
    properties.addOption(u"Status"_s, decision.status);
    // The lists are not merged: if the meeting has owners A and B and the decision names C, only C
    // is written. The reference binds to one of the two parameters, so nothing is copied.
    const QStringList &owners = decision.ownerIDs.isEmpty() ? capture.ownerIDs : decision.ownerIDs;
    properties.add(u"Owner"_s, WriteProperties::idsProperty(owners, IdsKind::people));
    properties.addLinks(capture);
    properties.addOption(u"Area"_s, decision.area);
    if (!isBlank(decision.rationale))
        properties.add(u"Rationale"_s, WriteProperties::richText(decision.rationale));
    // A date that is present but empty still reaches the encoder; only an absent one is skipped.
    if (decision.reviewDate)
        properties.add(u"Review Date"_s, WriteProperties::dateProperty(*decision.reviewDate));
    return properties.result();
}

Result<QJsonObject, PelmDataError> followUp(const ActionItemDraft &action, const MeetingCapture &capture,
                                            const CollectionSchema &tasks)
{
    PropertyList properties(tasks);
    properties.addTitle(u"Task"_s, action.title, u"Follow-up"_s);
    properties.addOption(u"Status"_s, u"Next"_s);
    properties.addOption(u"Work Type"_s, u"Task"_s);
    // No fallback to the meeting's owners here; MeetingCapture::problems() reports a follow-up
    // whose list is empty.
    properties.add(u"Assignee"_s, WriteProperties::idsProperty(action.ownerIDs, IdsKind::people));
    properties.addLinks(capture);
    properties.addOption(u"Priority"_s, action.priority);
    if (action.dueDate)
        properties.add(u"Due Date"_s, WriteProperties::dateProperty(*action.dueDate));
    return properties.result();
}

QJsonObject withSourceLink(QJsonObject properties, const WorkRecord &meeting)
{
    // Without a page link the properties come back unchanged, so a decision can be written with no
    // way back to its meeting.
    if (meeting.url)
        properties.insert(u"Source Link"_s, urlProperty(RecordJson::linkText(*meeting.url)));
    return properties;
}

Result<QJsonObject, PelmDataError> withMeeting(QJsonObject properties, const WorkRecord &meeting)
{
    const Result<QJsonObject, PelmDataError> relation =
        WriteProperties::idsProperty({meeting.id}, IdsKind::relation);
    // Checked before inserting, so the caller gets either the error or properties that include the
    // relation.
    if (!relation)
        return relation.error();
    properties.insert(u"Meeting"_s, relation.value());
    return properties;
}

} // namespace PelmCore::MeetingProperties

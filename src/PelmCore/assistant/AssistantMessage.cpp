/*
 * Turns conversation lines into JSON objects and back. Reading accepts a line only when its id has
 * the plain hyphenated form and its role is one that writing produces; one bad field rejects the
 * whole line.
 */
#include "PelmCore/assistant/AssistantMessage.h"

#include "PelmCore/json/JsonFieldReader.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

std::optional<AssistantMessage::Role> roleOf(const QString &raw)
{
    // Comparing with rawValue keeps one spelling for both directions. A new role missing from this
    // list could be written but never read back.
    for (const AssistantMessage::Role role : {AssistantMessage::Role::user, AssistantMessage::Role::assistant,
                                              AssistantMessage::Role::activity}) {
        if (raw == AssistantMessage::rawValue(role))
            return role;
    }
    return std::nullopt;
}

// Exactly 8-4-4-4-12 hexadecimal digits, no braces.
std::optional<QUuid> uuidOf(const QString &text)
{
    // Checked here because QUuid::fromString accepts other spellings too, such as one in braces.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The groups of 8, 4, 4, 4 and 12 digits put hyphens at indexes 8, 13, 18 and 23: 32
        // digits and 4 hyphens make the 36 characters.
        const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
        const QChar c = text.at(at);
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace

AssistantMessage AssistantMessage::make(Role role, QString text)
{
    return {QUuid::createUuid(), role, std::move(text)};
}

QString AssistantMessage::rawValue(Role role)
{
    switch (role) {
    case Role::user:
        return u"user"_s;
    case Role::assistant:
        return u"assistant"_s;
    case Role::activity:
        return u"activity"_s;
    }
    return {};
}

QJsonObject AssistantMessage::toJson() const
{
    return {{u"id"_s, id.toString(QUuid::WithoutBraces).toUpper()},
            {u"role"_s, rawValue(role)},
            {u"text"_s, text}};
}

std::optional<AssistantMessage> AssistantMessage::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    const std::optional<QUuid> id = uuidOf(reader.string("id"));
    const std::optional<Role> role = roleOf(reader.string("role"));
    QString text = reader.string("text");
    // One check after the reads covers all three fields.
    if (reader.failed() || !id || !role)
        return std::nullopt;
    return AssistantMessage{*id, *role, std::move(text)};
}

} // namespace PelmCore

#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace PelmCore {

// One line of the conversation as shown: the person's question, an answer (Markdown) or a short
// progress line written while a tool runs. Never changed once made.
struct AssistantMessage {
    enum class Role { user, assistant, activity };

    QUuid id;
    Role role = Role::user;
    QString text;

    // A new line with a new random id.
    static AssistantMessage make(Role role, QString text);
    static QString rawValue(Role role);

    // The history file's form: the id in upper case, the role's raw value, the text; all required,
    // the id read in either letter case.
    QJsonObject toJson() const;
    static std::optional<AssistantMessage> fromJson(const QJsonValue &value);

    friend bool operator==(const AssistantMessage &, const AssistantMessage &) = default;
};

} // namespace PelmCore

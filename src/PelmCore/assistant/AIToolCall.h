#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace PelmCore {

// One tool the model asked to run: the provider's id of the call (echoed with its result), the
// tool's name and its arguments as the JSON text the model wrote.
struct AIToolCall {
    QString id;
    QString name;
    QString arguments;

    // The history file's form: "id", "name" and "arguments", all three required.
    QJsonObject toJson() const;
    static std::optional<AIToolCall> fromJson(const QJsonValue &value);

    friend bool operator==(const AIToolCall &, const AIToolCall &) = default;
};

} // namespace PelmCore

#pragma once

#include "PelmCore/json/JsonNode.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <optional>

// The few reads the Notion decoders make that differ between Qt's JSON values and a JsonTree's
// nodes, so that each decoder is written once for both.
namespace PelmCore::JsonReading {

inline bool isText(const QJsonValue &value, QLatin1String ascii)
{
    return value.isString() && value.toString() == ascii;
}

inline bool isText(const JsonNode &value, QLatin1String ascii)
{
    return value.isText(ascii);
}

// The value that stands for a missing member.
template <typename Value>
Value undefined();

template <>
inline QJsonValue undefined<QJsonValue>()
{
    return QJsonValue(QJsonValue::Undefined);
}

template <>
inline JsonNode undefined<JsonNode>()
{
    return {};
}

template <typename Value>
std::optional<QString> stringValue(const Value &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

template <typename Object>
std::optional<QString> stringAt(const Object &object, QLatin1String key)
{
    return stringValue(object.value(key));
}

// The array under `key` when every element of it is an object.
template <typename Object>
auto objectArray(const Object &object, QLatin1String key)
    -> std::optional<decltype(object.value(key).toArray())>
{
    const auto value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    const auto array = value.toArray();
    for (const auto &item : array) {
        if (!item.isObject())
            return std::nullopt;
    }
    return array;
}

} // namespace PelmCore::JsonReading

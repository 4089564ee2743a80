/*
 * Decodes the fields of a JSON object into Qt types and records the first problem found. Required
 * fields go through required(), which reports a missing or null key, while optional ones test
 * isAbsent() first; both then check the type and range. Readers of nested objects carry their own
 * path but share one State, so a failure deep inside also stops the outer reader. Callers can read
 * all their fields in a row and test failed() once before using them.
 */
#include "PelmCore/json/JsonFieldReader.h"

#include "PelmCore/foundation/StoredDate.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// One element that is not a string discards the whole list; an empty array gives an empty list,
// not nullopt.
std::optional<QStringList> stringsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

QString joined(const QString &path, const QString &key)
{
    // The outermost reader has an empty path, so its keys get no leading dot: "theme", then
    // "theme.fonts".
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

} // namespace

// Only this constructor creates a State; nested readers receive the same one. A non-null `error`
// is written when a failure occurs, so it must outlive every reader that shares the State.
JsonFieldReader::JsonFieldReader(QJsonObject object, QString *error)
    : JsonFieldReader(std::move(object), QString(), std::make_shared<State>(State{error}))
{}

JsonFieldReader::JsonFieldReader(QJsonObject object, QString path, std::shared_ptr<State> state)
    : m_object(std::move(object))
    , m_path(std::move(path))
    , m_state(std::move(state))
{}

QString JsonFieldReader::string(const char *key)
{
    const QJsonValue value = required(key);
    if (!failed() && !value.isString())
        fail(key, "is not a string");
    return value.toString();
}

std::optional<QString> JsonFieldReader::optionalString(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString()) {
        fail(key, "is not a string");
        return std::nullopt;
    }
    return value.toString();
}

bool JsonFieldReader::boolean(const char *key)
{
    const QJsonValue value = required(key);
    if (!failed() && !value.isBool())
        fail(key, "is not a boolean");
    return value.toBool();
}

int JsonFieldReader::integer(const char *key)
{
    const QJsonValue value = required(key);
    if (failed())
        return 0;
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        fail(key, "is not an integer");
        return 0;
    }
    return static_cast<int>(number);
}

std::optional<qint64> JsonFieldReader::optionalInteger(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is the first double past the range; every double below it converts exactly.
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number ||
        number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
        fail(key, "is not an integer");
        return std::nullopt;
    }
    // The double serves only for the checks. Reading the integer itself keeps digits a double
    // loses: 9007199254740993 (2^53 + 1) would come back as 9007199254740992.
    return value.toInteger(static_cast<qint64>(number));
}

QStringList JsonFieldReader::stringList(const char *key)
{
    const QJsonValue value = required(key);
    if (failed())
        return {};
    std::optional<QStringList> texts = stringsOf(value);
    if (!texts) {
        fail(key, "is not a list of strings");
        return {};
    }
    return std::move(*texts);
}

std::optional<QStringList> JsonFieldReader::optionalStringList(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    std::optional<QStringList> texts = stringsOf(value);
    // The result is nullopt both for an absent key and for a wrong value; only failed() tells them
    // apart.
    if (!texts)
        fail(key, "is not a list of strings");
    return texts;
}

std::optional<QUrl> JsonFieldReader::optionalLink(const char *key)
{
    const std::optional<QString> text = optionalString(key);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        fail(key, "is not an absolute link");
        return std::nullopt;
    }
    return url;
}

QDateTime JsonFieldReader::date(const char *key)
{
    const QJsonValue value = required(key);
    if (failed())
        return {};
    const std::optional<QDateTime> date = StoredDate::fromJson(value);
    if (!date) {
        fail(key, "is not a date");
        return {};
    }
    return *date;
}

std::optional<QDateTime> JsonFieldReader::optionalDate(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    std::optional<QDateTime> date = StoredDate::fromJson(value);
    if (!date)
        fail(key, "is not a date");
    return date;
}

JsonFieldReader JsonFieldReader::object(const char *key)
{
    const QJsonValue value = required(key);
    if (!failed() && !value.isObject())
        fail(key, "is not an object");
    // After a failure this reader holds an empty object and the shared failed State, so the caller
    // can go on reading nested fields without a check, and its required reads hand back
    // placeholders.
    return JsonFieldReader(value.toObject(), joined(m_path, QString::fromLatin1(key)), m_state);
}

std::optional<JsonFieldReader> JsonFieldReader::optionalObject(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isObject()) {
        fail(key, "is not an object");
        return std::nullopt;
    }
    return JsonFieldReader(value.toObject(), joined(m_path, QString::fromLatin1(key)), m_state);
}

QJsonValue JsonFieldReader::required(const char *key)
{
    // Once anything has failed, no further key is looked up. The value returned may be null or
    // undefined, so callers test failed() before they judge its type.
    if (failed())
        return {};
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined())
        fail(key, "is missing");
    else if (value.isNull())
        fail(key, "is null");
    return value;
}

std::optional<JsonFieldReader> JsonFieldReader::entry(const QString &key, const QJsonValue &value) const
{
    if (value.isNull())
        fail(key, "is null");
    else if (!value.isObject())
        fail(key, "is not an object");
    // This also catches a failure from before this call, for which fail() above changes nothing.
    if (failed())
        return std::nullopt;
    return JsonFieldReader(value.toObject(), joined(m_path, key), m_state);
}

void JsonFieldReader::fail(const QString &key, const char *problem) const
{
    // Later failures often follow from the first, so they must not replace its message. Writing
    // through the shared pointer lets this method be const while each reader of the document sees
    // the failure.
    if (m_state->failed)
        return;
    m_state->failed = true;
    if (m_state->error)
        *m_state->error =
            u"The value of \""_s + joined(m_path, key) + u"\" "_s + QLatin1String(problem) + u"."_s;
}

} // namespace PelmCore

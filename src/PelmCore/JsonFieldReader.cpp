/*
 * Fetches typed values from JSON objects and remembers the first failure. The required readers go
 * through required(), which reports a missing or null key, and then check the type themselves; the
 * optional readers look the key up directly. Callers may read a whole run of fields and test
 * failed() once at the end, since later problems do not replace the first.
 */
#include "JsonFieldReader.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace PelmCore {

QString JsonFieldReader::string(const QJsonObject &object, const QString &path, const char *key)
{
    const QJsonValue value = required(object, path, key);
    // A missing or null key has already failed in required(), so this reports only a present value
    // of another type.
    if (!m_failed && !value.isString())
        fail(path, QString::fromLatin1(key), "is not a string");
    return value.toString();
}

std::optional<QString> JsonFieldReader::optionalString(const QJsonObject &object, const QString &path,
                                                       const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Missing and null both mean absent and record no failure, which is why required() is not used
    // here.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        fail(path, QString::fromLatin1(key), "is not a string");
        return std::nullopt;
    }
    return value.toString();
}

bool JsonFieldReader::boolean(const QJsonObject &object, const QString &path, const char *key)
{
    const QJsonValue value = required(object, path, key);
    if (!m_failed && !value.isBool())
        fail(path, QString::fromLatin1(key), "is not a boolean");
    return value.toBool();
}

int JsonFieldReader::integer(const QJsonObject &object, const QString &path, const char *key)
{
    const QJsonValue value = required(object, path, key);
    if (m_failed)
        return 0;
    const double number = value.toDouble();
    // The range is checked on the double because casting an out-of-range value to int is
    // undefined. 3.0 passes as 3, while 2147483648 is one above the largest int and fails.
    if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        fail(path, QString::fromLatin1(key), "is not an integer");
        return 0;
    }
    return static_cast<int>(number);
}

QJsonObject JsonFieldReader::object(const QJsonObject &object, const QString &path, const char *key)
{
    const QJsonValue value = required(object, path, key);
    if (!m_failed && !value.isObject())
        fail(path, QString::fromLatin1(key), "is not an object");
    return value.toObject();
}

std::optional<QJsonObject> JsonFieldReader::optionalObject(const QJsonObject &object, const QString &path,
                                                           const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject()) {
        fail(path, QString::fromLatin1(key), "is not an object");
        return std::nullopt;
    }
    return value.toObject();
}

QString JsonFieldReader::join(const QString &path, const QString &key)
{
    // At the top level the path is empty and the key stands alone, without a leading dot.
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QJsonValue JsonFieldReader::required(const QJsonObject &object, const QString &path, const char *key)
{
    // After a failure nothing more is looked up; the null value returned here turns into an empty
    // placeholder in the callers.
    if (m_failed)
        return {};
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        fail(path, QString::fromLatin1(key), "is missing");
    else if (value.isNull())
        fail(path, QString::fromLatin1(key), "is null");
    return value;
}

bool JsonFieldReader::entryIsObject(const QString &path, const QString &key, const QJsonValue &value)
{
    if (value.isNull())
        fail(path, key, "is null");
    else if (!value.isObject())
        fail(path, key, "is not an object");
    // Also false when an earlier read failed, which keeps map() from calling readEntry.
    return !m_failed;
}

void JsonFieldReader::fail(const QString &path, const QString &key, const char *problem)
{
    // Keeps the first description, since later failures may only follow from it.
    if (m_failed)
        return;
    m_failed = true;
    // Without an error string the failure still shows through failed().
    if (m_error)
        *m_error = u"The value of \""_s + join(path, key) + u"\" "_s + QLatin1String(problem) + u"."_s;
}

} // namespace PelmCore

/*
 * Reads and writes the plain pieces of stored JSON records: texts, flags, text lists and links.
 * Each reader checks the type of the whole value before it assigns to the caller's variable. The
 * optional readers pass the value through isAbsent() first, and both list readers share
 * textList(). textArray() and linkText() produce the forms that the readers take back.
 */
#include "RecordJson.h"

namespace PelmCore::RecordJson {

namespace {

// QJsonObject::value() gives undefined for a missing key, so this covers a missing key as well as
// a null.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// All or nothing: ["a", 1] gives nullopt rather than a list of just "a", while [] gives an empty
// list.
std::optional<QStringList> textList(const QJsonValue &value)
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

} // namespace

bool readText(const QJsonObject &object, QLatin1String key, QString &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readOptionalText(const QJsonObject &object, QLatin1String key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value)) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readBool(const QJsonObject &object, QLatin1String key, bool &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool readTextList(const QJsonObject &object, QLatin1String key, QStringList &out)
{
    std::optional<QStringList> texts = textList(object.value(key));
    if (!texts)
        return false;
    out = std::move(*texts);
    return true;
}

bool readOptionalTextList(const QJsonObject &object, QLatin1String key, std::optional<QStringList> &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value)) {
        out.reset();
        return true;
    }
    std::optional<QStringList> texts = textList(value);
    if (!texts)
        return false;
    // An empty array ends up here as a present but empty list, distinct from the absent one above.
    out = std::move(texts);
    return true;
}

bool readOptionalLink(const QJsonObject &object, QLatin1String key, std::optional<QUrl> &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value)) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    const QUrl url(value.toString(), QUrl::StrictMode);
    // A text such as "/page" can be a valid URL yet has no scheme, so isRelative() is what refuses
    // it.
    if (!url.isValid() || url.isRelative())
        return false;
    out = url;
    return true;
}

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

// Full encoding keeps a space as %20; a bare one would fail the strict parse in
// readOptionalLink().
QString linkText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace PelmCore::RecordJson

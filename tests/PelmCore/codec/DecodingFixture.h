#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace PelmTest::DecodingFixture {

// Notion's answers are written as JSON text in the tests, as the helper prints them.
inline QJsonObject object(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

inline QJsonArray array(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).array();
}

} // namespace PelmTest::DecodingFixture

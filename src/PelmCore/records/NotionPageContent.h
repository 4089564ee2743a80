#pragma once

#include "PelmCore/codec/NotionField.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// One Notion page as read for display and for the page cache.
struct NotionPageContent {
    QString id;
    QString title;
    // Notion's markdown as received, cut to the reader's length limit.
    QString markdown;
    QList<NotionField> properties;
    // Compared exactly: two reads of an unchanged page at different times differ.
    QDateTime checkedAt;
    // Set together with `warnings`: false when anything in the text or properties is partial.
    bool complete = false;
    QStringList warnings;

    QJsonObject toJson() const;
    // Every key is required; one unreadable property fails the whole read.
    static std::optional<NotionPageContent> fromJson(const QJsonValue &value);

    friend bool operator==(const NotionPageContent &, const NotionPageContent &) = default;
};

} // namespace PelmCore

#pragma once

#include "PelmCore/records/NotionField.h"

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
    // The page's `last_edited_time` as the read found it, kept only when the read began late enough
    // to hold every edit up to that time (`holdsEditsUpTo`); absent, nothing proves the text current.
    std::optional<QString> lastEditedAt = std::nullopt;

    // Whether a read of a page that began at `readBegan` holds every edit that Notion stamps with
    // `lastEditedAt` or earlier. Notion stamps an edit with its minute, so only a read that began a
    // full minute after the stamp is sure to follow every edit stamped so; an edit after it gets a
    // later stamp. False for a stamp that is not a Notion time.
    static bool holdsEditsUpTo(const QString &lastEditedAt, const QDateTime &readBegan);
    // Whether this text is still the page's when a later read lists the page as last edited at
    // `listedLastEditedAt`: the page has not been edited since this text was read.
    bool isCurrentFor(const std::optional<QString> &listedLastEditedAt) const;

    QJsonObject toJson() const;
    // Every key but `lastEditedAt` is required; one unreadable property fails the whole read.
    static std::optional<NotionPageContent> fromJson(const QJsonValue &value);

    friend bool operator==(const NotionPageContent &, const NotionPageContent &) = default;
};

} // namespace PelmCore

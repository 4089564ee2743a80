#pragma once

#include "PelmCore/records/NotionField.h"
#include "PelmCore/records/PelmCollection.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace PelmCore {

// One Notion page of any collection, as read. Ids hold the text Notion gave; they are compared
// as NotionIDs.
struct WorkRecord {
    QString id;
    PelmCollection collection = PelmCollection::tasks;
    QString title;
    std::optional<QString> status;
    std::optional<QString> priority;
    QStringList owners;
    QStringList ownerIDs;
    // A day "yyyy-MM-dd" or a date-time; day rules use its first ten characters.
    std::optional<QString> dueDate;
    std::optional<QString> summary;
    QStringList projectIDs;
    QStringList clientIDs;
    std::optional<QString> workType;
    std::optional<QString> lastEditedAt;
    std::optional<QUrl> url;
    std::optional<QList<NotionField>> properties;
    std::optional<QStringList> meetingIDs;

    QJsonObject toJson() const;
    // Fails as a whole (absent) on the first key that breaks the stored form.
    static std::optional<WorkRecord> fromJson(const QJsonValue &value);

    friend bool operator==(const WorkRecord &, const WorkRecord &) = default;
};

} // namespace PelmCore

// Every member is a Qt value or an optional of one, so a list of thousands of records grows by
// moving its memory instead of moving each record.
Q_DECLARE_TYPEINFO(PelmCore::WorkRecord, Q_RELOCATABLE_TYPE);

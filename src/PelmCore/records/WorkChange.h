#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace PelmCore {

// A field-wise change to an existing record. An absent field leaves the page's value as it is; a
// present list replaces the whole people or relation value. The record it applies to is fixed.
class WorkChange final {
public:
    WorkChange(PelmCollection collection, QString id, bool clearDueDate)
        : clearDueDate(clearDueDate)
        , m_collection(collection)
        , m_id(std::move(id))
    {}

    PelmCollection collection() const { return m_collection; }
    // The record's page id.
    const QString &id() const { return m_id; }

    std::optional<QString> title;
    std::optional<QString> status;
    std::optional<QString> priority;
    // Absent leaves the owners; an empty list removes them all.
    std::optional<QStringList> ownerIDs;
    std::optional<QString> dueDate;
    bool clearDueDate;
    std::optional<QString> summary;
    std::optional<QStringList> projectIDs;
    std::optional<QStringList> clientIDs;
    std::optional<QString> workType;
    // The record's last-edited time when the edit began; the write refuses a page changed since.
    std::optional<QString> expectedLastEditedAt;

    friend bool operator==(const WorkChange &, const WorkChange &) = default;

private:
    PelmCollection m_collection;
    QString m_id;
};

} // namespace PelmCore

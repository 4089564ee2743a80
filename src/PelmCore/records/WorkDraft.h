#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// The values of a record to create.
struct WorkDraft {
    PelmCollection collection;
    QString title;
    std::optional<QString> status;
    std::optional<QString> priority;
    QStringList ownerIDs;
    // A day "yyyy-MM-dd".
    std::optional<QString> dueDate;
    std::optional<QString> summary;
    QStringList projectIDs;
    QStringList clientIDs;
    std::optional<QString> workType;

    friend bool operator==(const WorkDraft &, const WorkDraft &) = default;
};

} // namespace PelmCore

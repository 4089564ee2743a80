#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace PelmCore {

// One follow-up row of a meeting capture, as typed; nothing is validated on construction.
struct ActionItemDraft {
    // The row's identity in the form; every new row gets its own, a copy keeps it.
    QUuid id = QUuid::createUuid();
    QString title;
    // Notion person ids.
    QStringList ownerIDs;
    // A day "yyyy-MM-dd".
    std::optional<QString> dueDate;
    std::optional<QString> priority;

    // Without a title the row is ignored whatever else it holds.
    bool isBlank() const;

    friend bool operator==(const ActionItemDraft &, const ActionItemDraft &) = default;
};

} // namespace PelmCore

#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace PelmCore {

// One decision row of a meeting capture, as typed; nothing is validated on construction.
struct DecisionDraft {
    // The row's identity in the form; every new row gets its own, a copy keeps it.
    QUuid id = QUuid::createUuid();
    QString title;
    QString rationale;
    QString status;
    std::optional<QString> area;
    // Notion person ids.
    QStringList ownerIDs;
    // A day "yyyy-MM-dd".
    std::optional<QString> reviewDate;

    // Neither a statement nor a reason, so the row is ignored whatever else it holds.
    bool isBlank() const;

    friend bool operator==(const DecisionDraft &, const DecisionDraft &) = default;
};

} // namespace PelmCore

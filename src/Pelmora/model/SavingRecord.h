#pragma once

#include <QString>

#include <optional>

namespace Pelmora {

// The shared record a running write saves: its id, and the status the write moves it to when it
// changes the status (a board drop always does).
struct SavingRecord {
    QString id;
    std::optional<QString> status;

    friend bool operator==(const SavingRecord &, const SavingRecord &) = default;
};

} // namespace Pelmora

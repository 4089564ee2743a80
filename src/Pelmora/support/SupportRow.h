#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace PelmCore {
class PersonalWorkspace;
struct WorkRecord;
} // namespace PelmCore

namespace Pelmora {

class WorkspaceLists;

// What one row of the support queue shows, worked out from the request, the model's lists and the
// time. Texts come as the request holds them; the painter wraps and cuts them to their room.
struct SupportRow {
    QString id;
    // Absent: no badge. An empty status still gives one.
    std::optional<QString> status;
    std::optional<QString> priority;
    QString title;
    // Why the request concerns the signed-in person.
    std::optional<QString> relationship;
    // The attention reasons joined with " · ", empty for none.
    QString attention;
    // The linked projects' and clients' titles, or "No client or project linked".
    QString context;
    QString owner;
    // "Due 2025-03-04" or "Overdue 2025-03-04"; absent without a due date.
    std::optional<QString> due;
    bool overdue = false;

    static SupportRow make(const PelmCore::WorkRecord &record, const WorkspaceLists &lists,
                           const PelmCore::PersonalWorkspace &personal, const QDateTime &now,
                           const QTimeZone &zone);

    // "support-row-" and the request id as it stands.
    static QString identifier(const QString &recordID);

    friend bool operator==(const SupportRow &, const SupportRow &) = default;
};

} // namespace Pelmora

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace PelmCore {
struct WorkRecord;
}

namespace Pelmora {

class WorkspaceLists;

// What the detail of one support request shows, worked out from the request, the model's lists
// and the time: the structured form when the summary holds the support details, else the legacy
// form with the summary as it stands. Every value is outside text, shown verbatim.
struct SupportTicket {
    struct Field {
        QString label;
        QString value;
        friend bool operator==(const Field &, const Field &) = default;
    };

    bool structured = false;
    // Structured only: the next action, or the hint to record one.
    std::optional<QString> nextAction;
    // Owner, then relationship, due date and client and project where they apply.
    QList<Field> facts;
    // Structured only: request type and impact, side by side.
    QList<Field> kindAndImpact;
    // Structured: report reference, report, verification and remedy where they apply. Legacy: the
    // report and existing notes.
    QList<Field> request;
    // Structured, with a report continued in Notion: the link to the full report.
    bool fullReportLink = false;

    static SupportTicket make(const PelmCore::WorkRecord &record, const WorkspaceLists &lists,
                              const QDateTime &now, const QTimeZone &zone);

    friend bool operator==(const SupportTicket &, const SupportTicket &) = default;
};

} // namespace Pelmora

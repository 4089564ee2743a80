#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/support/SupportTicket.h"

#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace Pelmora {

class PelmButton;
class WorkspaceModel;

// The read-only detail of one support request: its heading when asked for, the next action, who
// owns it and how it concerns the signed-in person, its due date and context, the structured
// request details or the legacy notes, and "Prepare tool brief". It writes nothing: the brief is
// asked of the window through `briefRequested`, and links open only through the model's link rule.
// It follows the model, so a publish that changes the request's context or relationship shows at
// once; the embedding screen hands it each new version of the request.
class SupportTicketContent final : public QWidget {
    Q_OBJECT

public:
    SupportTicketContent(WorkspaceModel &model, const PelmCore::WorkRecord &record, bool includesHeading,
                         PageClock clock = {}, QWidget *parent = nullptr);

    const PelmCore::WorkRecord &record() const { return m_record; }
    void setRecord(const PelmCore::WorkRecord &record);
    // What is shown now; rebuilt only when this changes.
    const SupportTicket &ticket() const { return m_ticket; }
    // Builds the detail again at the clock's moment, at once.
    void sync();

    PelmButton *briefButton() const { return m_brief; }
    // Present only for a structured report continued in Notion.
    PelmButton *fullReportButton() const { return m_fullReport; }

Q_SIGNALS:
    // "Prepare tool brief" was pressed for `record`.
    void briefRequested(const PelmCore::WorkRecord &record);

private:
    void rebuild();

    WorkspaceModel &m_model;
    PelmCore::WorkRecord m_record;
    const bool m_includesHeading;
    const PageClock m_clock;
    SupportTicket m_ticket;
    bool m_built = false;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    PelmButton *m_brief = nullptr;
    PelmButton *m_fullReport = nullptr;
    QTimer m_pending;
};

} // namespace Pelmora

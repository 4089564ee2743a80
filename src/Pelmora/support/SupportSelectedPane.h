#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QWidget>

#include <optional>

namespace Pelmora {

class PelmButton;
class PelmCard;
class PelmLabel;
class PelmScrollArea;
class SupportTicketContent;
class WorkspaceModel;

// The right-hand pane of the support desk: the selected request's detail between a small header
// and a footer with "Open in Notion" and "Edit request", or, without a selected request, the
// placeholder that asks for one. Selecting another request gives the detail a fresh scroll area,
// so it starts at its top with its own state new.
class SupportSelectedPane final : public QWidget {
    Q_OBJECT

public:
    SupportSelectedPane(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // The request to show, in its current version; absent for the placeholder.
    void setRecord(const std::optional<PelmCore::WorkRecord> &record);
    const std::optional<PelmCore::WorkRecord> &record() const { return m_record; }

    QWidget *placeholder() const { return m_placeholder; }
    PelmCard *detailCard() const { return m_card; }
    SupportTicketContent *ticket() const { return m_ticket; }
    PelmScrollArea *scroll() const { return m_scroll; }
    PelmLabel *headerTitle() const { return m_title; }
    PelmButton *openButton() const { return m_open; }
    PelmButton *editButton() const { return m_edit; }

Q_SIGNALS:
    // The detail's "Prepare tool brief" was pressed.
    void briefRequested(const PelmCore::WorkRecord &record);

private:
    WorkspaceModel &m_model;
    const PageClock m_clock;
    std::optional<PelmCore::WorkRecord> m_record;
    QWidget *m_placeholder;
    PelmCard *m_card;
    PelmLabel *m_title;
    QWidget *m_scrollSlot;
    PelmScrollArea *m_scroll = nullptr;
    SupportTicketContent *m_ticket = nullptr;
    PelmButton *m_open;
    PelmButton *m_edit;
};

} // namespace Pelmora

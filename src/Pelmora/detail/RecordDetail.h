#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QLocale>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace Pelmora {

class NotionContentView;
class NotionDocumentCache;
class PelmButton;
class RelatedSupport;
class SupportTicketContent;
class WorkspaceModel;

// The read-only sheet of one shared record, as it was when the sheet opened: a notice when it is
// not the current library's version, the support ticket of a support request or the record's own
// summary, the support requests of a project or client, why the record concerns the signed-in
// person, its Notion page through the page reader, and the hand-overs to Notion, meeting capture,
// the editor and the support desk. It changes nothing itself; it follows the model, so freshness,
// related requests and page text update while the summary keeps the record it opened with.
class RecordDetail final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{680, 650};

    // `documents` keeps the page texts the reader shows and outlives the sheet.
    RecordDetail(WorkspaceModel &model, const PelmCore::WorkRecord &record, NotionDocumentCache &documents,
                 PageClock clock = {}, QWidget *parent = nullptr);

    // One labelled value of the summary.
    struct Detail {
        QString label;
        QString value;
        friend bool operator==(const Detail &, const Detail &) = default;
    };
    // The summary's blocks of a record that is not a support request, in order.
    static QList<Detail> details(const WorkspaceModel &model, const PelmCore::WorkRecord &record,
                                 const QLocale &locale);

    const PelmCore::WorkRecord &record() const { return m_record; }
    // What a publish leads to, at once.
    void sync();

    QWidget *lastKnownNotice() const { return m_notice; }
    SupportTicketContent *ticket() const { return m_ticket; }
    RelatedSupport *relatedSupport() const { return m_related; }
    NotionContentView *reader() const { return m_reader; }
    PelmButton *openButton() const { return m_open; }
    PelmButton *meetingButton() const { return m_meeting; }
    PelmButton *editButton() const { return m_edit; }
    PelmButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();
    // The support ticket's "Prepare tool brief" was pressed.
    void briefRequested(const PelmCore::WorkRecord &record);

private:
    QWidget *makeSummary();
    QWidget *makeRelationship();

    WorkspaceModel &m_model;
    const PelmCore::WorkRecord m_record;
    const PageClock m_clock;
    QWidget *m_notice = nullptr;
    SupportTicketContent *m_ticket = nullptr;
    RelatedSupport *m_related = nullptr;
    QWidget *m_relationshipSlot = nullptr;
    QVBoxLayout *m_relationshipLayout = nullptr;
    NotionContentView *m_reader = nullptr;
    PelmButton *m_open = nullptr;
    PelmButton *m_meeting = nullptr;
    PelmButton *m_edit = nullptr;
    PelmButton *m_close = nullptr;
    QTimer m_pending;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/meetings/MeetingCaptureResult.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/SavingRecord.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace Pelmora {

class ModelHost;
class PageContentLoader;
class WorkspaceLists;

// The guarded writes to the shared workspace. One write at a time; each checks the signed-in
// identity before and after writing and re-reads what it wrote before publishing it. The model's
// `notice` tells the outcome.
class WriteGate final : public QObject {
    Q_OBJECT

public:
    WriteGate(ModelHost &host, PageContentLoader &content, const WorkspaceLists &lists,
              QObject *parent = nullptr);

    // Whether a write runs.
    bool saving() const { return m_saving; }
    // The existing record the running write saves, until its re-read is published or the write
    // ends; absent while nothing runs, and for a new record or a meeting.
    const std::optional<SavingRecord> &savingRecord() const { return m_savingRecord; }

    // Creates a project or work item (`existing` absent) or edits `existing`. True when Notion
    // confirmed the write, and for an edit that changes nothing (nothing is sent then).
    QCoro::Task<bool> save(PelmCore::WorkDraft draft, std::optional<PelmCore::WorkRecord> existing);
    // Moves one of the current scope's work items to `status`; an unknown id or the same status
    // does nothing.
    QCoro::Task<> changeStatus(QString id, QString status);
    // Absent when nothing was written; a result whose `failure` is set was saved only in part.
    QCoro::Task<std::optional<PelmCore::MeetingCaptureResult>>
    recordMeeting(PelmCore::MeetingCapture capture);

Q_SIGNALS:
    void savingChanged();
    void savingRecordChanged();

private:
    // The gate of every write: absent when it may not write (with its notice), else the identity
    // the write expects throughout, with `saving` set, `record` as the saving record, and the last
    // outcome's notice gone.
    QCoro::Task<std::optional<PelmCore::NotionIdentity>>
    beginWrite(PelmCore::NotionService service, std::optional<SavingRecord> record = std::nullopt);
    void endWrite(const QString &notice);
    // Leaving `saving` also leaves the saving record.
    void setSaving(bool saving);
    void setSavingRecord(std::optional<SavingRecord> record);
    // Publishes a confirmed save's re-read (or the saved record merged into the last-known list)
    // and flags the record's page text; returns the save's notice.
    QString publishSave(const PelmCore::CollectionSnapshot &reread, const PelmCore::WorkRecord &saved);
    // The same for one collection re-read after a meeting, with the records written to it; true
    // when the re-read is published as it is, and so is to be cached.
    bool publishMeetingReread(const PelmCore::CollectionSnapshot &reread,
                              const QList<PelmCore::WorkRecord> &saved);

    ModelHost &m_host;
    PageContentLoader &m_content;
    const WorkspaceLists &m_lists;
    bool m_saving = false;
    std::optional<SavingRecord> m_savingRecord;
};

} // namespace Pelmora

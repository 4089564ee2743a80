#include "Pelmora/model/WriteGate.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/TextFolding.h"
#include "Pelmora/model/ModelHost.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QPointer>

#include <algorithm>

namespace Pelmora {

using namespace PelmCore;

namespace {

// The collections a meeting writes to, in the order they are re-read.
QList<PelmCollection> meetingCollections()
{
    return {PelmCollection::meetings, PelmCollection::decisions, PelmCollection::tasks};
}

bool confirms(const NotionIdentityStatus &status, const NotionIdentity &expected)
{
    return status.kind() == NotionIdentityStatus::Kind::verified && status.identity() == expected;
}

// The same id in another form is no change.
QSet<NotionID> idSet(const QStringList &ids)
{
    return NotionID::setOf(ids);
}

// A record's date may carry a time after the day; a draft holds the day only.
std::optional<QString> dueDay(const WorkRecord &record)
{
    if (!record.dueDate)
        return std::nullopt;
    return DayString::dayPart(*record.dueDate).toString();
}

bool sameDueDate(const WorkDraft &draft, const WorkRecord &record)
{
    return draft.dueDate == dueDay(record);
}

bool sameSummary(const WorkDraft &draft, const WorkRecord &record)
{
    return TextFolding::trimmed(draft.summary.value_or(QString())) ==
           TextFolding::trimmed(record.summary.value_or(QString()));
}

bool sameProjects(const WorkDraft &draft, const WorkRecord &record)
{
    return draft.collection != PelmCollection::tasks || idSet(draft.projectIDs) == idSet(record.projectIDs);
}

bool unchanged(const WorkDraft &draft, const WorkRecord &record)
{
    return TextFolding::trimmed(draft.title) == record.title && sameSummary(draft, record) &&
           idSet(draft.ownerIDs) == idSet(record.ownerIDs) && sameProjects(draft, record) &&
           idSet(draft.clientIDs) == idSet(record.clientIDs) && sameDueDate(draft, record) &&
           draft.status == record.status && draft.priority == record.priority &&
           draft.workType == record.workType;
}

// The draft's value when it is given and differs from the record's.
std::optional<QString> changedText(const std::optional<QString> &draft, const std::optional<QString> &record)
{
    return draft && draft != record ? draft : std::nullopt;
}

// Only what differs from the record, so the service writes nothing else.
WorkChange changeOf(const WorkDraft &draft, const WorkRecord &record)
{
    const bool sameDate = sameDueDate(draft, record);
    WorkChange change(draft.collection, record.id, !sameDate && !draft.dueDate);
    if (TextFolding::trimmed(draft.title) != record.title)
        change.title = draft.title;
    change.status = changedText(draft.status, record.status);
    change.priority = changedText(draft.priority, record.priority);
    if (idSet(draft.ownerIDs) != idSet(record.ownerIDs))
        change.ownerIDs = draft.ownerIDs;
    if (!sameDate)
        change.dueDate = draft.dueDate;
    if (!sameSummary(draft, record))
        change.summary = draft.summary;
    if (!sameProjects(draft, record))
        change.projectIDs = draft.projectIDs;
    if (idSet(draft.clientIDs) != idSet(record.clientIDs))
        change.clientIDs = draft.clientIDs;
    change.workType = changedText(draft.workType, record.workType);
    change.expectedLastEditedAt = record.lastEditedAt;
    return change;
}

// A list that could not be re-read after a save: the last published records with the saved one in
// place of its old version, kept as last-known.
CollectionSnapshot withSavedRecord(const std::optional<CollectionSnapshot> &published,
                                   PelmCollection collection, const WorkRecord &saved,
                                   const std::optional<QString> &error)
{
    CollectionSnapshot merged;
    merged.collection = collection;
    if (published) {
        merged.records = published->records;
        merged.updatedAt = published->updatedAt;
    }
    const auto old = std::find_if(merged.records.begin(), merged.records.end(),
                                  [&saved](const WorkRecord &record) { return record.id == saved.id; });
    if (old != merged.records.end())
        *old = saved;
    else
        merged.records.append(saved);
    merged.error = error.value_or(ModelMessages::listNotRefreshedAfterSave());
    merged.stale = true;
    return merged;
}

// A meeting's collection whose re-read cannot be trusted: the last published records, without any
// old copy of the written ones, then the written ones, kept as last-known.
CollectionSnapshot withMeetingRecords(const std::optional<CollectionSnapshot> &published,
                                      PelmCollection collection, const QList<WorkRecord> &saved,
                                      const std::optional<QString> &error)
{
    QSet<QString> savedIDs;
    for (const WorkRecord &record : saved)
        savedIDs.insert(record.id);
    CollectionSnapshot merged;
    merged.collection = collection;
    if (published) {
        merged.updatedAt = published->updatedAt;
        for (const WorkRecord &record : published->records) {
            if (!savedIDs.contains(record.id))
                merged.records.append(record);
        }
    }
    merged.records.append(saved);
    merged.error = error;
    merged.stale = true;
    return merged;
}

bool listsAll(const CollectionSnapshot &snapshot, const QList<WorkRecord> &saved)
{
    QSet<QString> listed;
    for (const WorkRecord &record : snapshot.records)
        listed.insert(record.id);
    return std::all_of(saved.cbegin(), saved.cend(),
                       [&listed](const WorkRecord &record) { return listed.contains(record.id); });
}

} // namespace

WriteGate::WriteGate(ModelHost &host, PageContentLoader &content, const WorkspaceLists &lists,
                     QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_content(content)
    , m_lists(lists)
{}

void WriteGate::setSaving(bool saving)
{
    if (!saving)
        setSavingRecord(std::nullopt);
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void WriteGate::setSavingRecord(std::optional<SavingRecord> record)
{
    if (m_savingRecord == record)
        return;
    m_savingRecord = std::move(record);
    Q_EMIT savingRecordChanged();
}

QCoro::Task<std::optional<NotionIdentity>> WriteGate::beginWrite(NotionService service,
                                                                 std::optional<SavingRecord> record)
{
    if (m_host.state().isDemo()) {
        m_host.setNotice(ModelMessages::previewRefusal());
        co_return std::nullopt;
    }
    if (m_saving)
        co_return std::nullopt;
    setSaving(true);
    setSavingRecord(std::move(record));
    // The notice tells outcomes: the last write's would read as this one's, which has none yet. The
    // place where the person acted shows the write going on.
    m_host.setNotice(std::nullopt);
    // The write goes first: page texts wait at their next page until it ends.
    m_content.pauseContentLoading();
    if (!m_host.state().verifiedIdentity()) {
        endWrite(ModelMessages::noIdentity());
        co_return std::nullopt;
    }
    // Every later check of this write compares with this identity, even if a refresh adopts
    // another account meanwhile.
    const NotionIdentity expected = *m_host.state().verifiedIdentity();
    QPointer<WriteGate> self(this);

    const NotionIdentityStatus status = co_await service.identityStatus();
    if (!self)
        co_return std::nullopt;
    switch (status.kind()) {
    case NotionIdentityStatus::Kind::verified:
        if (*status.identity() == expected)
            co_return expected;
        // The other account's cache is read off the GUI thread before the write ends.
        co_await m_host.adoptAccount(*status.identity());
        if (!self)
            co_return std::nullopt;
        endWrite(ModelMessages::accountChangedBeforeWrite());
        break;
    case NotionIdentityStatus::Kind::disconnected:
        endWrite(ModelMessages::identityUnchecked());
        break;
    case NotionIdentityStatus::Kind::unverified:
        m_host.forgetUnverifiedAccount();
        endWrite(ModelMessages::signInUnverified());
        break;
    }
    co_return std::nullopt;
}

void WriteGate::endWrite(const QString &notice)
{
    m_host.setNotice(notice);
    setSaving(false);
    m_content.resumeContentLoading();
}

QCoro::Task<bool> WriteGate::save(WorkDraft draft, std::optional<WorkRecord> existing)
{
    const NotionService service = m_host.state().service();
    QPointer<WriteGate> self(this);

    std::optional<SavingRecord> record;
    if (existing)
        record = SavingRecord{existing->id, changedText(draft.status, existing->status)};
    const std::optional<NotionIdentity> expected = co_await beginWrite(service, std::move(record));
    if (!self || !expected)
        co_return false;

    if (existing && unchanged(draft, *existing)) {
        endWrite(ModelMessages::noChanges());
        co_return true;
    }

    std::optional<Result<WorkRecord, PelmDataError>> written;
    if (existing)
        written.emplace(co_await service.update(changeOf(draft, *existing), *expected));
    else
        written.emplace(co_await service.create(draft, *expected));
    if (!self)
        co_return false;
    if (!written->hasValue()) {
        endWrite(written->error().message());
        co_return false;
    }
    const WorkRecord saved = written->value();

    // The record is written from here on; a failed check only keeps it from being shown.
    const NotionIdentityStatus afterWrite = co_await service.identityStatus();
    if (!self)
        co_return false;
    if (!confirms(afterWrite, *expected)) {
        m_host.forgetUnverifiedAccount();
        endWrite(ModelMessages::saveIdentityUnverified());
        co_return false;
    }

    const CollectionSnapshot reread = co_await service.fetch(draft.collection);
    if (!self)
        co_return false;
    const NotionIdentityStatus afterReread = co_await service.identityStatus();
    if (!self)
        co_return false;
    if (!confirms(afterReread, *expected)) {
        m_host.forgetUnverifiedAccount();
        endWrite(ModelMessages::accountChangedAfterSave());
        co_return false;
    }

    const QString notice = publishSave(reread, saved);
    if (reread.complete) {
        // The offline copy is written off the GUI thread before the write ends.
        QList<CollectionSnapshot> cached{reread};
        co_await m_host.saveCaches(std::move(cached), *expected, {});
        if (!self)
            co_return true;
    }
    endWrite(notice);
    co_return true;
}

QString WriteGate::publishSave(const CollectionSnapshot &reread, const WorkRecord &saved)
{
    QString notice;
    if (reread.complete) {
        m_host.publishSnapshot(reread);
        notice = ModelMessages::saved(saved.title);
    } else {
        m_host.publishSnapshot(
            withSavedRecord(ModelValues::snapshotOf(m_host.state().snapshots(), reread.collection),
                            reread.collection, saved, reread.error));
        m_host.setConnectionMessage(ModelMessages::attention());
        notice = ModelMessages::savedButListStale();
    }
    // The record now shows as saved; only the offline copy is still being written.
    setSavingRecord(std::nullopt);
    // The page text shown may be older than the saved record until it is read again.
    m_content.recordWritten(saved.id);
    return notice;
}

QCoro::Task<> WriteGate::changeStatus(QString id, QString status)
{
    const QList<WorkRecord> tasks = m_lists.workspaceTasks();
    const auto found = std::find_if(tasks.cbegin(), tasks.cend(),
                                    [&id](const WorkRecord &record) { return record.id == id; });
    if (found == tasks.cend())
        co_return;
    const WorkRecord record = *found;
    if (record.status == status)
        co_return;

    WorkDraft draft{record.collection, record.title,   status,         record.priority,
                    record.ownerIDs,   dueDay(record), record.summary, record.projectIDs,
                    record.clientIDs,  record.workType};
    co_await save(std::move(draft), record);
}

QCoro::Task<std::optional<MeetingCaptureResult>> WriteGate::recordMeeting(MeetingCapture capture)
{
    const NotionService service = m_host.state().service();
    QPointer<WriteGate> self(this);

    const std::optional<NotionIdentity> expected = co_await beginWrite(service);
    if (!self || !expected)
        co_return std::nullopt;

    const Result<MeetingCaptureResult, PelmDataError> written =
        co_await service.recordMeeting(capture, *expected);
    if (!written.hasValue()) {
        if (self)
            endWrite(written.error().message());
        co_return std::nullopt;
    }
    const MeetingCaptureResult result = written.value();
    if (!self)
        co_return result;

    const QList<WorkRecord> saved = result.saved();
    for (const PelmCollection collection : meetingCollections()) {
        const QList<WorkRecord> savedHere = ModelValues::recordsOf(saved, collection);
        if (savedHere.isEmpty())
            continue;
        const CollectionSnapshot reread = co_await service.fetch(collection);
        if (!self)
            co_return result;
        const NotionIdentityStatus status = co_await service.identityStatus();
        if (!self)
            co_return result;
        if (!confirms(status, *expected)) {
            // The records were written; with the account forgotten nothing of them stays shown.
            m_host.forgetUnverifiedAccount();
            endWrite(ModelMessages::accountChangedAfterMeeting());
            co_return result;
        }
        if (publishMeetingReread(reread, savedHere)) {
            QList<CollectionSnapshot> cached{reread};
            co_await m_host.saveCaches(std::move(cached), *expected, {});
            if (!self)
                co_return result;
        }
    }

    endWrite(result.failure.value_or(ModelMessages::recordedMeeting(capture, result)));
    co_return result;
}

bool WriteGate::publishMeetingReread(const CollectionSnapshot &reread, const QList<WorkRecord> &saved)
{
    if (reread.complete && listsAll(reread, saved)) {
        m_host.publishSnapshot(reread);
        return true;
    }
    m_host.publishSnapshot(
        withMeetingRecords(ModelValues::snapshotOf(m_host.state().snapshots(), reread.collection),
                           reread.collection, saved, reread.error));
    return false;
}

} // namespace Pelmora

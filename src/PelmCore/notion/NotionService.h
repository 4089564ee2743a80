#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/meetings/MeetingCaptureResult.h"
#include "PelmCore/notion/IdentityCheck.h"
#include "PelmCore/notion/NotionTransport.h"
#include "PelmCore/notion/PageContentRead.h"
#include "PelmCore/records/CollectionSchema.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/ConnectionStatus.h"
#include "PelmCore/records/NotionDataSource.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/NotionIdentityStatus.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/NotionPageSource.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/PelmDataError.h"
#include "PelmCore/records/TeamMember.h"
#include "PelmCore/records/WorkChange.h"
#include "PelmCore/records/WorkDraft.h"
#include "PelmCore/records/WorkRecord.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace PelmCore {

// Every Notion read and write of the workspace. It holds nothing but its transport and whether
// requests carry an explicit integration token, so one service may serve several tasks at once;
// a new token or sign-in takes a new service. Nothing is cached: every call asks Notion afresh.
class NotionService final {
public:
    // `usesIntegrationToken` must be true only when the transport really sends a token: only then
    // may a workspace integration stand as the signed-in identity.
    NotionService(std::shared_ptr<const NotionTransport> transport, bool usesIntegrationToken);
    // Through the ntn helper, with the stored integration token; an absent or blank token leaves
    // the helper to its own sign-in, and then no workspace integration can stand as the identity.
    explicit NotionService(const std::optional<QString> &integrationToken);

    const std::shared_ptr<const NotionTransport> &transport() const { return m_transport; }
    bool usesIntegrationToken() const { return m_usesIntegrationToken; }

    // Who the helper is signed in as. Never fails: every problem becomes a status with a reason.
    QCoro::Task<NotionIdentityStatus> identityStatus() const;
    QCoro::Task<ConnectionStatus> connectionStatus() const;
    // Succeeds only while the signed-in identity still equals `expected` (the name aside); writes
    // and page reads call it right before they touch Notion.
    QCoro::Task<Result<void, PelmDataError>> verifyIdentity(NotionIdentity expected) const;

    // The data sources the signed-in account can see (one page of at most 100), usable ones only,
    // each once, ordered by title.
    QCoro::Task<Result<QList<NotionDataSource>, PelmDataError>> searchDataSources() const;

    // Every row of one collection, all or nothing. Never fails: a problem becomes the snapshot's
    // error and the snapshot carries no records.
    QCoro::Task<CollectionSnapshot> fetch(PelmCollection collection) const;
    // The property names and types of one collection's data source, with its select options.
    QCoro::Task<Result<CollectionSchema, PelmDataError>> schema(PelmCollection collection) const;
    // The people work can be assigned to, ordered by name.
    QCoro::Task<Result<QList<TeamMember>, PelmDataError>> members() const;
    // One page's text and every property, checked to live in `source`, read only while the
    // signed-in identity is `expected`: checked before the reads, unless `previous` (the check
    // that ended the read before) still stands, and always after them. The check after them comes
    // back with the content for the next read.
    QCoro::Task<Result<PageContentRead, PelmDataError>>
    fetchContent(QString pageID, NotionPageSource source, NotionIdentity expected,
                 std::optional<IdentityCheck> previous) const;

    // Guarded writes of a project or work item: checked against the live schema and linked pages,
    // written once, then read back and compared. When `expectedIdentity` is given the signed-in
    // identity must still be that one right before the write.
    QCoro::Task<Result<WorkRecord, PelmDataError>>
    update(WorkChange change, std::optional<NotionIdentity> expectedIdentity) const;
    QCoro::Task<Result<WorkRecord, PelmDataError>>
    create(WorkDraft draft, std::optional<NotionIdentity> expectedIdentity) const;
    // A meeting with its decisions and follow-ups, one record after another, written only while
    // `expectedIdentity` is signed in. Fails only when the meeting itself is not confirmed; a later
    // failure ends in a partial result.
    QCoro::Task<Result<MeetingCaptureResult, PelmDataError>>
    recordMeeting(MeetingCapture capture, NotionIdentity expectedIdentity) const;

private:
    // Every linked project and client must lie in its collection; for support, each project must
    // belong to one of the chosen clients.
    QCoro::Task<Result<void, PelmDataError>> validateRelations(QStringList projectIDs, QStringList clientIDs,
                                                               bool checkSupportClients) const;
    // Creates one page of `collection`, reads it back and confirms its title and links.
    QCoro::Task<Result<WorkRecord, PelmDataError>> createChecked(PelmCollection collection,
                                                                 QJsonObject properties, QString title,
                                                                 QStringList projectIDs,
                                                                 QStringList clientIDs) const;
    // One page of `collection`, refused when it lives anywhere else.
    QCoro::Task<Result<QJsonObject, PelmDataError>> readPage(QString id, PelmCollection collection) const;
    // Reads every raw row of one collection, strictly checked, for the member list: each row's
    // properties go to `add` off the GUI thread as its page is taken. A failed read may have handed
    // some rows on already.
    QCoro::Task<Result<void, PelmDataError>>
    sourceRows(PelmCollection collection, std::function<void(const QJsonValue &properties)> add) const;
    // `verifyIdentity`, noting the transport's count of runs for a check that may stand later.
    QCoro::Task<Result<IdentityCheck, PelmDataError>> checkedIdentity(NotionIdentity expected) const;
    // The whole value of one long property, read item page by item page.
    QCoro::Task<Result<NotionField, PelmDataError>> expandedField(QString name, QString kind,
                                                                  QString propertyID, QString pageID) const;

    std::shared_ptr<const NotionTransport> m_transport;
    bool m_usesIntegrationToken = false;
};

} // namespace PelmCore

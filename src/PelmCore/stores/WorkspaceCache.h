#pragma once

#include "PelmCore/foundation/FileError.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/stores/ApplicationSupport.h"

#include <QHash>
#include <QString>

#include <optional>

namespace PelmCore {

// The last good read of each collection per Notion account, one file per account and collection
// (<root>/<cache key>/<collection>.json), handed back only as last-known data.
class WorkspaceCache final {
public:
    // The largest snapshot file read. A collection read returns at most 100,000 rows, and
    // 100,000 tasks of 17 properties make about 340 MB here; a larger file is no snapshot the
    // application wrote, and refusing it costs only the offline copy.
    static constexpr qint64 largestFile = 512 * 1024 * 1024;

    explicit WorkspaceCache(QString root = ApplicationSupport::folder() + QStringLiteral("/cache"));

    const QString &root() const { return m_root; }

    // The account's stored snapshots in their last-known form: stale, not complete, with a note
    // to refresh. Collections without a usable file are absent; a linked data, cache or
    // account folder gives nothing.
    QHash<PelmCollection, CollectionSnapshot> load(const NotionIdentity &identity) const;
    // The same for the account whose folder is named `cacheKey` (NotionIdentity::cacheKey()).
    QHash<PelmCollection, CollectionSnapshot> load(const QString &cacheKey) const;
    // The cache key of the account whose snapshots were written last: the one a start most likely
    // signs in as again. Nothing when no account has a folder.
    std::optional<QString> latestAccount() const;
    // Stores a good snapshot (complete, not stale, without error, dated, only its own collection's
    // records) unchanged; any other is ignored. A linked data, cache or account folder or file
    // is silently left alone.
    Result<void, FileError> save(const CollectionSnapshot &snapshot, const NotionIdentity &identity) const;

private:
    QString accountFolder(const NotionIdentity &identity) const;

    QString m_root;
};

} // namespace PelmCore

#pragma once

#include "PelmCore/foundation/FileError.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/stores/ApplicationSupport.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace PelmCore {

// Page texts as last read, one file per Notion account and page
// (<root>/content/<cache key>/<lower-case page UUID>.json). Only pages whose id is a hyphenated
// UUID have a file; the cache never lists, deletes or indexes anything.
class NotionContentCache final {
public:
    // The largest page file read: a page's text is cut to 1,000,000 characters (a few megabytes of
    // JSON at most) and each of its properties to 10,000 items, so 64 MB leaves ample room.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;

    explicit NotionContentCache(QString root = ApplicationSupport::folder() + QStringLiteral("/cache"));

    const QString &root() const { return m_root; }

    // The stored contents of the asked pages, keyed by the id as asked. Pages without a readable
    // file of their own are absent; a linked data, cache or account folder gives nothing.
    QHash<QString, NotionPageContent> load(const QSet<QString> &pageIDs,
                                           const NotionIdentity &identity) const;
    // Stores the content under its page id. An id that is not a UUID, or a link at the data, cache
    // or account folder or at the file, silently writes nothing.
    Result<void, FileError> save(const NotionPageContent &content, const NotionIdentity &identity) const;

private:
    // The folder that holds the root: the application's data folder.
    QString dataFolder() const;
    QString accountFolder(const NotionIdentity &identity) const;

    QString m_root;
};

} // namespace PelmCore

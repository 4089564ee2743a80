#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace Pelmora {

// The offline copies the model and its parts read and write: each collection's last good read and
// the page texts. Every call does file I/O, so each runs on a worker thread, never the GUI thread;
// tests swap in recorders of where the calls ran. A save answers whether it wrote.
struct ModelCaches {
    using Snapshots = QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot>;
    using Pages = QHash<QString, PelmCore::NotionPageContent>;
    // One account's snapshots, named by its cache key (NotionIdentity::cacheKey()).
    struct AccountSnapshots {
        QString cacheKey;
        Snapshots snapshots;
    };

    std::function<Snapshots(const PelmCore::NotionIdentity &)> loadWorkspace;
    // The snapshots of the account cached last, read before any account is known; may be unset.
    std::function<std::optional<AccountSnapshots>()> loadLatestWorkspace;
    std::function<bool(const PelmCore::CollectionSnapshot &, const PelmCore::NotionIdentity &)> saveWorkspace;
    std::function<Pages(const QSet<QString> &, const PelmCore::NotionIdentity &)> loadContent;
    std::function<bool(const PelmCore::NotionPageContent &, const PelmCore::NotionIdentity &)> saveContent;

    // The workspace and content caches kept under `root`.
    static ModelCaches under(const QString &root);
};

} // namespace Pelmora

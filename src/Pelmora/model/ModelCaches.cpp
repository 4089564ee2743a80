/*
 * Binds the model's cache functions to two stores built on the same root, so callers hold
 * replaceable functions and never the stores themselves.
 */
#include "Pelmora/model/ModelCaches.h"

#include "PelmCore/stores/NotionContentCache.h"
#include "PelmCore/stores/WorkspaceCache.h"

namespace Pelmora {

using namespace PelmCore;

ModelCaches ModelCaches::under(const QString &root)
{
    const WorkspaceCache workspace(root);
    const NotionContentCache content(root);
    ModelCaches caches;
    // Each function captures its own copy of a store, so it stays usable after this call's locals
    // are gone.
    caches.loadWorkspace = [workspace](const NotionIdentity &identity) { return workspace.load(identity); };
    caches.loadLatestWorkspace = [workspace]() -> std::optional<AccountSnapshots> {
        const std::optional<QString> key = workspace.latestAccount();
        if (!key)
            return std::nullopt;
        // The key travels with the snapshots so the reader can tell whose they are; with a key
        // present, even an empty load yields a value.
        return AccountSnapshots{*key, workspace.load(*key)};
    };
    caches.saveWorkspace = [workspace](const CollectionSnapshot &snapshot, const NotionIdentity &identity) {
        // Reduces the save's outcome to yes or no; no failure detail reaches the caller.
        return bool(workspace.save(snapshot, identity));
    };
    caches.loadContent = [content](const QSet<QString> &pageIDs, const NotionIdentity &identity) {
        return content.load(pageIDs, identity);
    };
    caches.saveContent = [content](const NotionPageContent &page, const NotionIdentity &identity) {
        return bool(content.save(page, identity));
    };
    return caches;
}

} // namespace Pelmora

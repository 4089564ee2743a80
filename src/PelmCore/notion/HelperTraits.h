#pragma once

#include "PelmCore/notion/HelperRefusal.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>

namespace PelmCore {

// What a transport has learnt of the helpers it ran, from their refusals: the subcommands a helper
// does not have and whether its API calls need an integration token. Kept per helper file and
// version (its resolved path, size and modification time), so a helper upgraded or replaced in
// place is learnt afresh. Shared by a transport and its runs' threads.
class HelperTraits final {
public:
    // The key of the helper at `path` as it is now; empty when the file cannot be read.
    static QString keyOf(const QString &path);

    void learn(const QString &key, const HelperRefusal &refusal);
    bool lacksSubcommand(const QString &key, const QString &name) const;
    bool needsIntegrationToken(const QString &key) const;

private:
    struct Learnt {
        QSet<QString> unknownSubcommands;
        bool needsIntegrationToken = false;
    };

    mutable std::mutex m_mutex;
    QHash<QString, Learnt> m_learnt;
};

} // namespace PelmCore

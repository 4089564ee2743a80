#pragma once

#include "PelmCore/contributions/EvidenceSnapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace Pelmora {

// Reads this Mac's snapshot.json off the GUI thread, and only when the file changed since the last
// read: a finished collection leaves a file of megabytes that the card reloads every 30 seconds. A
// file the store cannot use (missing, unreadable, or reached through a symbolic link) reads as the
// empty "Not synced" snapshot.
class EvidenceSnapshotReader final {
public:
    explicit EvidenceSnapshotReader(QString root);

    // Safe to await after the reader has gone: the cache lives as long as the read.
    QCoro::Task<PelmCore::EvidenceSnapshot> read() const;

    // Reads on the calling thread; what the worker runs.
    static PelmCore::EvidenceSnapshot readNow(const QString &root);

private:
    // What tells one version of the file from another without reading it.
    struct Identity {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    struct Cache {
        QString root;
        std::optional<Identity> identity;
        std::optional<PelmCore::EvidenceSnapshot> snapshot;
    };
    static Identity identityOf(const QString &root);
    static QCoro::Task<PelmCore::EvidenceSnapshot> readInto(std::shared_ptr<Cache> cache);

    std::shared_ptr<Cache> m_cache;
};

} // namespace Pelmora

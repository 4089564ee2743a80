/*
 * Loads the evidence snapshot on a worker thread and caches it with the file's identity. read()
 * passes the shared cache to readInto(), which returns the cached snapshot while the identity
 * matches and otherwise starts a worker that calls readNow().
 */
#include "Pelmora/contributions/EvidenceSnapshotReader.h"

#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/foundation/WorkerRun.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

QString snapshotPath(const QString &root)
{
    return QDir(root).filePath(u"snapshot.json"_s);
}

WorkerRun<std::optional<EvidenceSnapshot>> startRead(QString root)
{
    return startWorker<std::optional<EvidenceSnapshot>>(
        [root = std::move(root)]() -> std::optional<EvidenceSnapshot> {
            return EvidenceSnapshotReader::readNow(root);
        });
}

} // namespace

EvidenceSnapshotReader::EvidenceSnapshotReader(QString root)
    : m_cache(std::make_shared<Cache>(Cache{.root = std::move(root), .identity = {}, .snapshot = {}}))
{}

EvidenceSnapshot EvidenceSnapshotReader::readNow(const QString &root)
{
    return EvidenceStore(root).snapshot();
}

// A missing file gives the default identity, which equals itself, so its snapshot is cached like
// any other.
EvidenceSnapshotReader::Identity EvidenceSnapshotReader::identityOf(const QString &root)
{
    const QFileInfo file(snapshotPath(root));
    if (!file.exists())
        return {};
    return {.exists = true,
            .size = file.size(),
            .modified = file.lastModified(),
            .changed = file.metadataChangeTime()};
}

QCoro::Task<EvidenceSnapshot> EvidenceSnapshotReader::read() const
{
    return readInto(m_cache);
}

QCoro::Task<EvidenceSnapshot> EvidenceSnapshotReader::readInto(std::shared_ptr<Cache> cache)
{
    // Taken before the read and stored after it. If the file changes during the read, the cache
    // keeps the older identity, so the next call sees a difference and reads again.
    const Identity current = identityOf(cache->root);
    if (cache->snapshot && cache->identity == current)
        co_return *cache->snapshot;
    WorkerRun<std::optional<EvidenceSnapshot>> run = startRead(cache->root);
    co_await workerFinished(run.thread.get());
    cache->identity = current;
    cache->snapshot = *run.result;
    co_return *cache->snapshot;
}

} // namespace Pelmora

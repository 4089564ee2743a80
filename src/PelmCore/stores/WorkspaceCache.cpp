#include "PelmCore/stores/WorkspaceCache.h"

#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/stores/SnapshotFile.h"
#include "PelmCore/stores/StoreMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

bool isGood(const CollectionSnapshot &snapshot)
{
    return snapshot.complete && !snapshot.stale && !snapshot.error && snapshot.updatedAt &&
           std::all_of(
               snapshot.records.begin(), snapshot.records.end(),
               [&snapshot](const WorkRecord &record) { return record.collection == snapshot.collection; });
}

std::optional<CollectionSnapshot> readSnapshot(const QString &path)
{
    if (SecureFile::isLink(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SnapshotFile::read(file.readAll());
}

// Whether the file already holds exactly these bytes, owner-only: a collection that did not
// change since it was cached is not written again.
bool holds(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != bytes.size() ||
        info.permissions() != (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                               QFileDevice::WriteUser))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Compared a piece at a time, so a large file is never held twice.
    constexpr qsizetype piece = 1 << 20;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const QByteArray read = file.read(std::min(piece, bytes.size() - at));
        if (read.isEmpty() || QByteArrayView(read) != QByteArrayView(bytes).sliced(at, read.size()))
            return false;
        at += read.size();
    }
    return true;
}

QString fileName(PelmCollection collection)
{
    return collection.rawValue() + u".json"_s;
}

} // namespace

WorkspaceCache::WorkspaceCache(QString root)
    : m_root(std::move(root))
{}

QString WorkspaceCache::accountFolder(const NotionIdentity &identity) const
{
    return QDir(m_root).filePath(identity.cacheKey());
}

QHash<PelmCollection, CollectionSnapshot> WorkspaceCache::load(const NotionIdentity &identity) const
{
    QHash<PelmCollection, CollectionSnapshot> snapshots;
    const QDir folder(accountFolder(identity));
    // The data folder, which holds the root, and every folder below it must be the app's own.
    if (SecureFile::linkWithin(QFileInfo(m_root).path(), folder.path()))
        return snapshots;

    for (const PelmCollection collection : PelmCollection::allCases()) {
        std::optional<CollectionSnapshot> snapshot = readSnapshot(folder.filePath(fileName(collection)));
        // A file filed under the wrong collection is never taken, under either name.
        if (!snapshot || snapshot->collection != collection || !isGood(*snapshot))
            continue;
        snapshot->error = StoreMessages::savedForAccount();
        snapshot->complete = false;
        snapshot->stale = true;
        snapshots.insert(collection, std::move(*snapshot));
    }
    return snapshots;
}

Result<void, FileError> WorkspaceCache::save(const CollectionSnapshot &snapshot,
                                             const NotionIdentity &identity) const
{
    if (!isGood(snapshot))
        return {};
    const QString folder = accountFolder(identity);
    // A link at any of the folders or the file is refused without a word: the cache is only a
    // convenience. The folders are looked at before any is made, so none is made through a link.
    if (SecureFile::linkWithin(QFileInfo(m_root).path(), folder))
        return {};
    if (!SecureFile::ensureFolder(folder))
        return FileError::folderNotCreated(folder);

    const QString path = QDir(folder).filePath(fileName(snapshot.collection));
    const QByteArray bytes = SnapshotFile::write(snapshot);
    if (holds(path, bytes))
        return {};
    if (SecureFile::write(path, bytes) == SecureFile::Result::Failed)
        return FileError::notSaved(path);
    return {};
}

} // namespace PelmCore

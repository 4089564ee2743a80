#include "PelmCore/stores/WorkspaceCache.h"

#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/foundation/SecureFileWriter.h"
#include "PelmCore/stores/SnapshotFile.h"
#include "PelmCore/stores/StoreMessages.h"

#include <QDir>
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
    // Read rather than mapped: bytes of a mapped file that something shortened in place meanwhile
    // would stop the process when read.
    const Result<QByteArray, BoundedFile::Error> bytes = BoundedFile::read(path, WorkspaceCache::largestFile);
    if (!bytes)
        return std::nullopt;
    return SnapshotFile::read(*bytes);
}

// Whether what `path` holds is owner-only: a file readable by others is written again, and so set
// to 0600.
bool ownerOnly(const QString &path)
{
    return QFileInfo(path).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// Compares the bytes being written, piece by piece, with what the file holds now, owner-only: a
// collection that did not change since it was cached is not put in place again.
class FileComparison final {
public:
    explicit FileComparison(const QString &path)
        : m_file(BoundedFile::open(path, WorkspaceCache::largestFile))
    {
        m_same = m_file.hasValue() && ownerOnly(path);
    }

    void compare(QByteArrayView piece)
    {
        if (!m_same)
            return;
        m_held.resize(piece.size());
        m_same = m_file.value().read(m_held.data(), piece.size()) == piece.size() &&
                 QByteArrayView(m_held) == piece;
        m_compared += piece.size();
    }

    bool same() const { return m_same && m_compared == m_file->size(); }

private:
    Result<BoundedFile, BoundedFile::Error> m_file;
    QByteArray m_held;
    qint64 m_compared = 0;
    bool m_same = false;
};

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

std::optional<QString> WorkspaceCache::latestAccount() const
{
    // Every good read rewrites its file by renaming a new one into the account folder, which dates
    // the folder; linked folders are never an account's.
    const QStringList folders = QDir(m_root).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    if (folders.isEmpty())
        return std::nullopt;
    return folders.first();
}

QHash<PelmCollection, CollectionSnapshot> WorkspaceCache::load(const NotionIdentity &identity) const
{
    return load(identity.cacheKey());
}

QHash<PelmCollection, CollectionSnapshot> WorkspaceCache::load(const QString &cacheKey) const
{
    QHash<PelmCollection, CollectionSnapshot> snapshots;
    // A key is one folder's name, never a path into another.
    if (cacheKey.isEmpty() || cacheKey.contains(u'/') || cacheKey == u"."_s || cacheKey == u".."_s)
        return snapshots;
    const QDir folder(QDir(m_root).filePath(cacheKey));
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

    // Written a piece at a time, so a large cache is never held as one text.
    const QString path = QDir(folder).filePath(fileName(snapshot.collection));
    FileComparison existing(path);
    SecureFileWriter file(path);
    SnapshotFile::write(snapshot, [&](QByteArrayView piece) {
        existing.compare(piece);
        file.append(piece);
    });
    if (existing.same()) {
        file.discard();
        return {};
    }
    if (file.finish() == SecureFile::Result::Failed)
        return FileError::notSaved(path);
    return {};
}

} // namespace PelmCore

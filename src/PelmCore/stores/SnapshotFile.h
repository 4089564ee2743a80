#pragma once

#include "PelmCore/records/CollectionSnapshot.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace PelmCore {

// A cached collection's file form: the snapshot's stored JSON in its compact layout (sorted keys,
// escaped slashes), written record by record straight into bytes and read back front to back, so
// a large workspace never has a value tree of its cache in memory. The bytes are exactly what
// JsonWriter gives for CollectionSnapshot::toJson(), and a text is read exactly as JsonReader and
// CollectionSnapshot::fromJson() together read it: the same snapshot, or nothing.
class SnapshotFile final {
public:
    // About how many bytes write() hands on at a time.
    static constexpr qsizetype pieceSize = 256 * 1024;

    static QByteArray write(const CollectionSnapshot &snapshot);
    // The same bytes handed to `put` in pieces, so the whole file is never held in memory.
    static void write(const CollectionSnapshot &snapshot, const std::function<void(QByteArrayView)> &put);
    static std::optional<CollectionSnapshot> read(QByteArrayView text);
};

} // namespace PelmCore

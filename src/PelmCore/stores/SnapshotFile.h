#pragma once

#include "PelmCore/records/CollectionSnapshot.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace PelmCore {

// A cached collection's file form: the snapshot's stored JSON in its compact layout (sorted keys,
// escaped slashes), written record by record straight into bytes and read back front to back, so
// a large workspace never has a value tree of its cache in memory. The bytes are exactly what
// JsonWriter gives for CollectionSnapshot::toJson(), and a text is read exactly as JsonReader and
// CollectionSnapshot::fromJson() together read it: the same snapshot, or nothing.
class SnapshotFile final {
public:
    static QByteArray write(const CollectionSnapshot &snapshot);
    static std::optional<CollectionSnapshot> read(QByteArrayView text);
};

} // namespace PelmCore

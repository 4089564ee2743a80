#pragma once

#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace PelmCore {

// The records of one collection with the state of the read that produced them.
struct CollectionSnapshot {
    PelmCollection collection = PelmCollection::tasks;
    QList<WorkRecord> records;
    // When the records were read from Notion; absent when they never were.
    std::optional<QDateTime> updatedAt;
    std::optional<QString> error;
    // Every page of the collection was read and every row accepted.
    bool complete = false;
    // Last-known data (from the cache, or kept after a failed check).
    bool stale = false;
    // Made up for preview mode rather than read: there is no source it could fall behind, so it
    // never ages. Never stored: a snapshot read back from disk was read from somewhere.
    bool synthetic = false;

    QJsonObject toJson() const;
    static std::optional<CollectionSnapshot> fromJson(const QJsonValue &value);

    friend bool operator==(const CollectionSnapshot &, const CollectionSnapshot &) = default;
};

} // namespace PelmCore

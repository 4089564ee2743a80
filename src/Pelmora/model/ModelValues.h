#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <optional>

// The value helpers the workspace model and its parts share: a published field is assigned a
// changed copy, never edited in place, so `assign` can tell whether it changed.
namespace Pelmora::ModelValues {

template <typename Key, typename Value>
QHash<Key, Value> inserted(QHash<Key, Value> hash, const Key &key, const Value &value)
{
    hash.insert(key, value);
    return hash;
}

template <typename Key, typename Value>
QHash<Key, Value> removed(QHash<Key, Value> hash, const Key &key)
{
    hash.remove(key);
    return hash;
}

template <typename Value>
QSet<Value> inserted(QSet<Value> set, const Value &value)
{
    set.insert(value);
    return set;
}

template <typename Value>
QSet<Value> removed(QSet<Value> set, const Value &value)
{
    set.remove(value);
    return set;
}

inline std::optional<PelmCore::CollectionSnapshot>
snapshotOf(const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots,
           PelmCore::PelmCollection collection)
{
    const auto found = snapshots.constFind(collection);
    if (found == snapshots.cend())
        return std::nullopt;
    return *found;
}

// The records of one collection, in their order: `records` itself, shared, when they all are.
inline QList<PelmCore::WorkRecord> recordsOf(const QList<PelmCore::WorkRecord> &records,
                                             PelmCore::PelmCollection collection)
{
    const auto of = [collection](const PelmCore::WorkRecord &record) {
        return record.collection == collection;
    };
    if (std::all_of(records.cbegin(), records.cend(), of))
        return records;
    QList<PelmCore::WorkRecord> kept;
    for (const PelmCore::WorkRecord &record : records) {
        if (of(record))
            kept.append(record);
    }
    return kept;
}

} // namespace Pelmora::ModelValues

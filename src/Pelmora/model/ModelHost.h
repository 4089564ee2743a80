#pragma once

#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// What the model's parts reach in the model that owns them: its published state, to read, and the
// account operations through which they change it. The model is its only implementation.
class ModelHost {
public:
    virtual const WorkspaceModel &state() const = 0;

    // Adopts `identity` unless it is already the verified one: its cache is read off the GUI thread
    // and shows once read, with nothing of the previous account carried over.
    virtual QCoro::Task<> adoptAccount(PelmCore::NotionIdentity identity) = 0;
    virtual void forgetUnverifiedAccount() = 0;
    // Keeps what is shown as last-known, each collection carrying `reason`.
    virtual void markDisconnected(const QString &reason) = 0;
    // Drops everything shown and the verified account, and takes `service` for what follows.
    virtual void reconnect(PelmCore::NotionService service) = 0;
    virtual QCoro::Task<> refresh() = 0;

    // Publishes one collection's snapshot in place of the one shown.
    virtual void publishSnapshot(const PelmCore::CollectionSnapshot &snapshot) = 0;
    // Caches good reads off the GUI thread, unless `identity` is no longer the verified one; the
    // `replaced` snapshots are let go on that thread too.
    virtual QCoro::Task<>
    saveCaches(QList<PelmCore::CollectionSnapshot> snapshots, PelmCore::NotionIdentity identity,
               QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> replaced) = 0;
    virtual void setConnectionMessage(const QString &message) = 0;
    virtual void setNotice(const std::optional<QString> &notice) = 0;

protected:
    ~ModelHost() = default;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/stores/SecureStoreError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace PelmCore {

// Where secrets are kept: generic-password items addressed by service and account. The system's
// keychain in the application, a map in memory in tests.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    // The item's value data; absent when there is no such item.
    virtual Result<std::optional<QByteArray>, SecureStoreError> read(const QString &service,
                                                                     const QString &account) const = 0;
    // Stores `data`, UTF-8 text without NUL characters, as the item's value in one step, replacing
    // an existing item: when the write fails, the earlier value is still there.
    virtual Result<void, SecureStoreError> write(const QString &service, const QString &account,
                                                 const QByteArray &data) = 0;
    // Removes the item; removing an absent item succeeds.
    virtual Result<void, SecureStoreError> remove(const QString &service, const QString &account) = 0;
};

} // namespace PelmCore

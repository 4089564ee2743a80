#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/stores/SecureStoreError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace PelmCore {

class SecretBackend;

// Reads, replaces and removes one secret by service and account, kept as text. Holds no state of
// its own: every call goes to the backend, synchronously, except `setAsync`.
class SecureStore final {
public:
    // The store on the system's keychain.
    SecureStore();
    explicit SecureStore(std::shared_ptr<SecretBackend> backend);

    // The stored secret; absent when there is none, when it cannot be read for any reason, or when
    // its bytes are not UTF-8.
    std::optional<QString> get(const QString &service, const QString &account) const;
    // Stores `value` exactly as given (not trimmed), replacing any earlier secret. An empty value,
    // one that is not valid UTF-16 or one with a NUL character (which a keyring's text ends at) is
    // refused and changes nothing; a keychain failure leaves the earlier secret in place.
    Result<void, SecureStoreError> set(const QString &value, const QString &service,
                                       const QString &account) const;
    // `set`, awaited: the keychain is asked from a thread of its own, so the caller's thread goes
    // on with its events until the answer, or the keychain's time-out, comes back to it.
    QCoro::Task<Result<void, SecureStoreError>> setAsync(QString value, QString service,
                                                         QString account) const;
    // Removes the secret; never fails, and removing an absent secret is no error.
    void remove(const QString &service, const QString &account) const;

private:
    std::shared_ptr<SecretBackend> m_backend;
};

} // namespace PelmCore

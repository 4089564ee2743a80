#pragma once

#include "PelmCore/stores/SecretBackend.h"

#include <chrono>

namespace PelmCore {

// The system's keychain through qtkeychain: the Secret Service on Linux, the Keychain on macOS.
// Never falls back to storing secrets in clear. Each call is synchronous to its caller, yet no
// event loop is spun on the caller's thread: the keychain job runs on a thread of its own while
// the caller waits, at most `answerTimeout`, for its answer.
class KeychainSecretBackend final : public SecretBackend {
public:
    // Long enough for the keychain's own D-Bus timeout (25 s) to come back with its reason first.
    static constexpr std::chrono::milliseconds defaultAnswerTimeout{30'000};

    explicit KeychainSecretBackend(std::chrono::milliseconds answerTimeout = defaultAnswerTimeout);

    Result<std::optional<QByteArray>, SecureStoreError> read(const QString &service,
                                                             const QString &account) const override;
    Result<void, SecureStoreError> write(const QString &service, const QString &account,
                                         const QByteArray &data) override;
    Result<void, SecureStoreError> remove(const QString &service, const QString &account) override;

private:
    std::chrono::milliseconds m_answerTimeout;
};

} // namespace PelmCore

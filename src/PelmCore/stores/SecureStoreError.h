#pragma once

#include <QString>

#include <utility>

namespace PelmCore {

// Why a secret could not be stored. Its message is what the views show; it never holds the secret.
class SecureStoreError final {
public:
    enum class Kind { keychain, invalidValue };

    // The keychain refused the operation. `systemMessage` is the keychain's own description of
    // `status`, empty when it gave none.
    static SecureStoreError keychain(qint32 status, QString systemMessage = {})
    {
        return SecureStoreError(Kind::keychain, status, std::move(systemMessage));
    }
    // The value is empty or cannot be encoded as UTF-8.
    static SecureStoreError invalidValue() { return SecureStoreError(Kind::invalidValue, 0, {}); }

    Kind kind() const { return m_kind; }
    qint32 status() const { return m_status; }
    QString message() const;

    friend bool operator==(const SecureStoreError &, const SecureStoreError &) = default;

private:
    SecureStoreError(Kind kind, qint32 status, QString systemMessage)
        : m_kind(kind)
        , m_status(status)
        , m_systemMessage(std::move(systemMessage))
    {}

    Kind m_kind;
    qint32 m_status;
    QString m_systemMessage;
};

} // namespace PelmCore

#include "PelmCore/stores/SecureStore.h"

#include "PelmCore/stores/KeychainSecretBackend.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace PelmCore {

namespace {

// Strict conversions: a lone surrogate or a malformed byte sequence is refused rather than replaced,
// and a leading byte-order mark is kept as part of the secret.
std::optional<QByteArray> utf8(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// The bytes a secret is stored as, or why it cannot be.
Result<QByteArray, SecureStoreError> storable(const QString &value)
{
    if (value.isEmpty() || value.contains(QChar(u'\0')))
        return SecureStoreError::invalidValue();
    std::optional<QByteArray> bytes = utf8(value);
    if (!bytes)
        return SecureStoreError::invalidValue();
    return std::move(*bytes);
}

std::optional<QString> fromUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

SecureStore::SecureStore()
    : SecureStore(std::make_shared<KeychainSecretBackend>())
{}

SecureStore::SecureStore(std::shared_ptr<SecretBackend> backend)
    : m_backend(std::move(backend))
{}

std::optional<QString> SecureStore::get(const QString &service, const QString &account) const
{
    const auto stored = m_backend->read(service, account);
    if (!stored || !stored.value())
        return std::nullopt;
    return fromUtf8(*stored.value());
}

Result<void, SecureStoreError> SecureStore::set(const QString &value, const QString &service,
                                                const QString &account) const
{
    const Result<QByteArray, SecureStoreError> bytes = storable(value);
    if (!bytes)
        return bytes.error();
    // One replacing write, never a delete followed by an add: a refused write must not cost the
    // user the secret they already had.
    return m_backend->write(service, account, *bytes);
}

void SecureStore::remove(const QString &service, const QString &account) const
{
    // Removing is best effort by design: an absent or unreachable item reads as no secret anyway.
    [[maybe_unused]] const auto removed = m_backend->remove(service, account);
}

} // namespace PelmCore

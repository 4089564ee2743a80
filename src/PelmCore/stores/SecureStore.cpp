#include "PelmCore/stores/SecureStore.h"

#include "PelmCore/stores/KeychainSecretBackend.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringDecoder>
#include <QStringEncoder>

#include <system_error>
#include <thread>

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

// The backend's write on a thread of its own, which waits for the keychain as long as the backend
// does. Detached: an application that quits does not wait for a keychain that never answers.
QFuture<Result<void, SecureStoreError>> startWrite(std::shared_ptr<SecretBackend> backend, QString service,
                                                   QString account, QByteArray data)
{
    QPromise<Result<void, SecureStoreError>> promise;
    QFuture<Result<void, SecureStoreError>> future = promise.future();
    promise.start();
    try {
        std::thread([promise = std::move(promise), backend = std::move(backend), service = std::move(service),
                     account = std::move(account), data = std::move(data)]() mutable {
            promise.addResult(backend->write(service, account, data));
            promise.finish();
        }).detach();
    } catch (const std::system_error &error) {
        return QtFuture::makeReadyFuture(Result<void, SecureStoreError>(
            SecureStoreError::keychain(error.code().value(), QString::fromLocal8Bit(error.what()))));
    }
    return future;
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

QCoro::Task<Result<void, SecureStoreError>> SecureStore::setAsync(QString value, QString service,
                                                                  QString account) const
{
    Result<QByteArray, SecureStoreError> bytes = storable(value);
    if (!bytes)
        co_return bytes.error();
    co_return co_await startWrite(m_backend, std::move(service), std::move(account),
                                  std::move(bytes).value());
}

void SecureStore::remove(const QString &service, const QString &account) const
{
    // Removing is best effort by design: an absent or unreachable item reads as no secret anyway.
    [[maybe_unused]] const auto removed = m_backend->remove(service, account);
}

} // namespace PelmCore

#pragma once

#include "PelmCore/stores/SecretBackend.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QWaitCondition>

#include <chrono>
#include <optional>

namespace PelmTest {

// A keychain whose writes wait for the test, as a Secret Service that is slow or never answers: a
// write blocks its caller until `answer()` stores the value or `timeOut()` gives the keychain's
// time-out, and gives that time-out by itself after `giveUpAfter`, as the real store does. Safe to
// use from the thread the store writes on.
class HeldSecretBackend final : public PelmCore::SecretBackend {
public:
    using Key = QPair<QString, QString>;

    explicit HeldSecretBackend(std::chrono::milliseconds giveUpAfter)
        : m_giveUpAfter(giveUpAfter)
    {}

    static PelmCore::SecureStoreError timedOut()
    {
        return PelmCore::SecureStoreError::keychain(
            1, QStringLiteral("The keychain service did not answer in time."));
    }

    // A write is waiting for its answer.
    bool waiting() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_waiting;
    }
    void answer() { release(Verdict::store); }
    void timeOut() { release(Verdict::timeOut); }

    std::optional<QByteArray> item(const QString &service, const QString &account) const
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_items.constFind(Key(service, account));
        return found == m_items.cend() ? std::nullopt : std::optional<QByteArray>(*found);
    }

    PelmCore::Result<std::optional<QByteArray>, PelmCore::SecureStoreError>
    read(const QString &service, const QString &account) const override
    {
        return item(service, account);
    }

    PelmCore::Result<void, PelmCore::SecureStoreError> write(const QString &service, const QString &account,
                                                             const QByteArray &data) override
    {
        QMutexLocker lock(&m_mutex);
        m_waiting = true;
        m_verdict.reset();
        const QDeadlineTimer deadline(m_giveUpAfter);
        while (!m_verdict) {
            if (!m_released.wait(&m_mutex, deadline))
                m_verdict = Verdict::timeOut;
        }
        m_waiting = false;
        if (*m_verdict == Verdict::timeOut)
            return timedOut();
        m_items.insert(Key(service, account), data);
        return {};
    }

    PelmCore::Result<void, PelmCore::SecureStoreError> remove(const QString &service,
                                                              const QString &account) override
    {
        const QMutexLocker lock(&m_mutex);
        m_items.remove(Key(service, account));
        return {};
    }

private:
    enum class Verdict { store, timeOut };

    void release(Verdict verdict)
    {
        const QMutexLocker lock(&m_mutex);
        m_verdict = verdict;
        m_released.wakeAll();
    }

    std::chrono::milliseconds m_giveUpAfter;
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    bool m_waiting = false;
    std::optional<Verdict> m_verdict;
    QMap<Key, QByteArray> m_items;
};

} // namespace PelmTest

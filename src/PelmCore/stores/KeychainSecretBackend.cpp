#include "PelmCore/stores/KeychainSecretBackend.h"

#include "PelmCore/stores/StoreMessages.h"
#ifdef PELM_SECRET_SERVICE
#include "PelmCore/stores/LegacySecretItems.h"
#endif

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// qtkeychain passes every job of the process through one queue object, which belongs to the thread
// that ran the first job and learns of each finished job through that thread's event loop. So all
// jobs must run on one thread that lives as long as the application: this one, started on first
// use and stopped as the application object goes down. It is never destroyed, so that a process
// without an application object does not end with a running thread being destroyed.
struct KeychainThread {
    QThread thread;
    QObject context; // lives on `thread`; jobs are made and started from calls queued to it
    std::atomic_bool stopped = false;
};

void stopKeychainThread();

KeychainThread &keychainThread()
{
    static KeychainThread *const shared = [] {
        auto *worker = new KeychainThread;
        worker->thread.setObjectName(u"Keychain"_s);
        worker->context.moveToThread(&worker->thread);
        worker->thread.start();
        qAddPostRoutine(stopKeychainThread);
        return worker;
    }();
    return *shared;
}

void stopKeychainThread()
{
    KeychainThread &worker = keychainThread();
    worker.stopped = true;
    worker.thread.quit();
    // A job stuck in a blocking call must not hold up the application's exit.
    worker.thread.wait(QDeadlineTimer(2'000));
}

// What a job reported, filled in on the keychain thread and read by the waiting caller. Shared,
// because a job that answers after its caller gave up still writes here.
struct Answer {
    QMutex mutex;
    QWaitCondition arrived;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

struct Outcome {
    QKeychain::Error error;
    QString errorText;
    QByteArray data;
};

using JobFactory = std::function<QKeychain::Job *()>;

Outcome ask(JobFactory makeJob, QDeadlineTimer deadline)
{
    KeychainThread &worker = keychainThread();
    if (worker.stopped)
        return {QKeychain::NoBackendAvailable, StoreMessages::noKeychainService(), {}};

    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        &worker.context,
        [answer, makeJob = std::move(makeJob)] {
            QKeychain::Job *job = makeJob();
            job->setInsecureFallback(false);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job *done) {
                const QMutexLocker lock(&answer->mutex);
                answer->error = done->error();
                answer->errorText = done->errorString();
                // The item's own mode decides how its value is read: a text item gives its
                // UTF-8 bytes, an item of the binary mode (base64 text, as earlier builds wrote
                // every secret) its decoded bytes. Nothing is guessed from the value itself,
                // which could read a key that happens to be valid base64 as other bytes.
                if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(done))
                    answer->data = read->binaryData();
                answer->finished = true;
                answer->arrived.wakeAll();
            });
            job->start();
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&answer->mutex);
    while (!answer->finished) {
        if (!answer->arrived.wait(&answer->mutex, deadline))
            return {QKeychain::OtherError, StoreMessages::keychainTimedOut(), {}};
    }
    return {answer->error, answer->errorText, answer->data};
}

SecureStoreError failure(const Outcome &outcome)
{
    return SecureStoreError::keychain(static_cast<qint32>(outcome.error), outcome.errorText);
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(std::chrono::milliseconds answerTimeout)
    : m_answerTimeout(answerTimeout)
{}

Result<std::optional<QByteArray>, SecureStoreError> KeychainSecretBackend::read(const QString &service,
                                                                                const QString &account) const
{
    const Outcome outcome = ask(
        [service, account] {
            auto *job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return job;
        },
        QDeadlineTimer(m_answerTimeout));
    switch (outcome.error) {
    case QKeychain::NoError:
        return std::optional<QByteArray>(outcome.data);
    case QKeychain::EntryNotFound:
        return std::optional<QByteArray>();
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        break;
    }
    return failure(outcome);
}

Result<void, SecureStoreError> KeychainSecretBackend::write(const QString &service, const QString &account,
                                                            const QByteArray &data)
{
    const QDeadlineTimer deadline(m_answerTimeout);
    // Text, so that the keyring's own tools show the secret as it is. The text mode ends a value
    // at its first NUL character; the store refuses such secrets before they come here.
    const QString text = QString::fromUtf8(data);
    const Outcome outcome = ask(
        [service, account, text] {
            auto *job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setTextData(text);
            return job;
        },
        deadline);
    if (outcome.error != QKeychain::NoError)
        return failure(outcome);
#ifdef PELM_SECRET_SERVICE
    LegacySecretItems::remove(service, account, deadline);
#endif
    return {};
}

Result<void, SecureStoreError> KeychainSecretBackend::remove(const QString &service, const QString &account)
{
    const Outcome outcome = ask(
        [service, account] {
            auto *job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return job;
        },
        QDeadlineTimer(m_answerTimeout));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return failure(outcome);
    return {};
}

} // namespace PelmCore

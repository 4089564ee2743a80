#pragma once

#include "Pelmora/model/ModelCaches.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QThread>

#include <memory>
#include <utility>

namespace PelmTest {

// Where each of the model's cache file accesses ran, by kind ("loadWorkspace",
// "loadLatestWorkspace", "saveWorkspace", "loadContent", "saveContent"). Accesses come from worker
// threads, so the record is locked.
class CacheCalls {
public:
    void note(const QString &kind)
    {
        const QMutexLocker locker(&m_mutex);
        m_calls.append({kind, QThread::currentThread()});
    }

    // The threads the accesses of `kind` ran on, in order.
    QList<QThread *> threadsOf(const QString &kind) const
    {
        const QMutexLocker locker(&m_mutex);
        QList<QThread *> threads;
        for (const auto &[called, thread] : m_calls) {
            if (called == kind)
                threads.append(thread);
        }
        return threads;
    }

private:
    mutable QMutex m_mutex;
    QList<std::pair<QString, QThread *>> m_calls;
};

// The real caches under `root`, each access noted in `calls` before it runs.
inline Pelmora::ModelCaches recordingCaches(const QString &root, std::shared_ptr<CacheCalls> calls)
{
    const Pelmora::ModelCaches real = Pelmora::ModelCaches::under(root);
    Pelmora::ModelCaches recording;
    recording.loadWorkspace = [real, calls](const PelmCore::NotionIdentity &identity) {
        calls->note(QStringLiteral("loadWorkspace"));
        return real.loadWorkspace(identity);
    };
    recording.loadLatestWorkspace = [real, calls] {
        calls->note(QStringLiteral("loadLatestWorkspace"));
        return real.loadLatestWorkspace();
    };
    recording.saveWorkspace = [real, calls](const PelmCore::CollectionSnapshot &snapshot,
                                            const PelmCore::NotionIdentity &identity) {
        calls->note(QStringLiteral("saveWorkspace"));
        return real.saveWorkspace(snapshot, identity);
    };
    recording.loadContent = [real, calls](const QSet<QString> &pageIDs,
                                          const PelmCore::NotionIdentity &identity) {
        calls->note(QStringLiteral("loadContent"));
        return real.loadContent(pageIDs, identity);
    };
    recording.saveContent = [real, calls](const PelmCore::NotionPageContent &page,
                                          const PelmCore::NotionIdentity &identity) {
        calls->note(QStringLiteral("saveContent"));
        return real.saveContent(page, identity);
    };
    return recording;
}

} // namespace PelmTest

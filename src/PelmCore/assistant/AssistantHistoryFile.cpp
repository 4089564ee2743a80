/*
 * Carries out history reads and writes on worker threads and resumes the callers' coroutines when
 * a worker ends. Saves and clears pass through a single waiting slot that one drain loop empties,
 * while loads start at once, without queueing behind writes, and are merely counted.
 */
#include "PelmCore/assistant/AssistantHistoryFile.h"

#include "PelmCore/foundation/WorkerRun.h"

#include <QPointer>

namespace PelmCore {

namespace {

WorkerRun<std::optional<AssistantHistory>> startLoad(const AssistantStore &store)
{
    // The lambda holds its own copy of the store, so the worker doesn't depend on the owner living
    // on.
    return startWorker<std::optional<AssistantHistory>>([store] { return store.load(); });
}

// Converting the turns and encoding them happen on the worker too: a long history takes a while.
WorkerRun<bool> startWrite(const AssistantStore &store, bool clear, QList<AssistantMessage> messages,
                           QList<AITurn> turns)
{
    return startWorker<bool>([store, clear, messages = std::move(messages), turns = std::move(turns)] {
        if (clear)
            store.clear();
        else
            store.save(AssistantHistory::of(messages, turns));
        return true;
    });
}

} // namespace

AssistantHistoryFile::AssistantHistoryFile(AssistantStore store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{}

QCoro::Task<std::optional<AssistantHistory>> AssistantHistoryFile::load()
{
    const QPointer<AssistantHistoryFile> self(this);
    const WorkerRun<std::optional<AssistantHistory>> run = startLoad(m_store);
    ++m_reads;
    co_await workerFinished(run.thread.get());
    // The owner may be gone after the wait, so only the guarded pointer decides whether the count
    // can be touched; the result comes from the local run.
    if (self)
        --m_reads;
    co_return std::move(*run.result);
}

void AssistantHistoryFile::save(QList<AssistantMessage> messages, QList<AITurn> turns)
{
    enqueue({false, std::move(messages), std::move(turns)});
}

void AssistantHistoryFile::clear()
{
    enqueue({true, {}, {}});
}

void AssistantHistoryFile::enqueue(Write write)
{
    m_next = std::move(write);
    // A running drain finds the new entry on its next pass; starting a second would let two writes
    // overlap.
    if (!m_writing)
        drain();
}

QCoro::Task<> AssistantHistoryFile::drain()
{
    const QPointer<AssistantHistoryFile> self(this);
    m_writing = true;
    while (m_next) {
        Write write = std::move(*m_next);
        // Emptied before the wait, so a save arriving meanwhile refills the slot. If B and C
        // arrive while A is written, C replaces B and is written next.
        m_next.reset();
        const WorkerRun<bool> run =
            startWrite(m_store, write.clear, std::move(write.messages), std::move(write.turns));
        co_await workerFinished(run.thread.get());
        if (!self)
            co_return;
    }
    m_writing = false;
    Q_EMIT settled();
}

} // namespace PelmCore

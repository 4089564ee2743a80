#pragma once

#include "PelmCore/assistant/AITurn.h"
#include "PelmCore/assistant/AssistantHistory.h"
#include "PelmCore/assistant/AssistantMessage.h"
#include "PelmCore/assistant/AssistantStore.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace PelmCore {

// The history file as the engine uses it: read and written on worker threads, so a long
// conversation never stalls the GUI thread. Writes run one at a time in the order asked; one asked
// for while another runs replaces any still waiting, as only the newest conversation matters. A
// write under way finishes even when its owner goes away.
class AssistantHistoryFile final : public QObject {
    Q_OBJECT

public:
    explicit AssistantHistoryFile(AssistantStore store, QObject *parent = nullptr);

    const AssistantStore &store() const { return m_store; }

    QCoro::Task<std::optional<AssistantHistory>> load();
    void save(QList<AssistantMessage> messages, QList<AITurn> turns);
    void clear();
    // Nothing is being read or written and nothing waits. A read's caller has taken its result
    // by the time the file is idle again.
    bool idle() const { return m_reads == 0 && !m_writing; }

Q_SIGNALS:
    // The last write asked for has reached the disk.
    void settled();

private:
    struct Write {
        // Removing the file instead of writing it.
        bool clear = false;
        QList<AssistantMessage> messages;
        QList<AITurn> turns;
    };

    void enqueue(Write write);
    QCoro::Task<> drain();

    AssistantStore m_store;
    std::optional<Write> m_next;
    int m_reads = 0;
    bool m_writing = false;
};

} // namespace PelmCore

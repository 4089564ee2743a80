#pragma once

#include "support/EmulatedNotion.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>

// The Notion emulator with its test HOME and `ntn` wrapper (see EmulatedNotion), answering on a
// thread of its own: a bench blocks on its child processes, and an emulator on the bench's thread
// would never answer the helper the bench waits for. Everything that touches the emulator runs on
// its thread through `onThread`.
class EmulatorOnThread final {
public:
    EmulatorOnThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~EmulatorOnThread()
    {
        onThread([this] { m_notion.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    Q_DISABLE_COPY_MOVE(EmulatorOnThread)

    // Starts the emulator and sets HOME to its test home, where the wrapper is.
    bool start(QString *error)
    {
        bool started = false;
        onThread([&] {
            m_notion = std::make_unique<PelmTest::EmulatedNotion>();
            started = m_notion->start(error);
        });
        return started;
    }

    QString homePath() const { return m_notion->homePath(); }

    // Runs `work` with the emulator on its thread and waits for it.
    template <typename Work>
    void onThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    // The emulator itself: only for use inside `onThread`.
    PelmTest::NotionEmulator &emulator() { return m_notion->emulator(); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<PelmTest::EmulatedNotion> m_notion;
};

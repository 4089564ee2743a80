/*
 * Answers helper runs from a table keyed by the whole argument list, after first checking for a
 * lacking subcommand and a required token. Each run raises m_started on entry and m_answered on
 * its way out, and waitUntilIdle() compares the two to tell whether a run is still pending.
 */
#include "support/FakeNotionTransport.h"

#include "support/QueuedWork.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTest>

#include <chrono>

namespace PelmTest {

void FakeNotionTransport::answerInTurn(const QStringList &arguments, const QList<Answer> &answers)
{
    Q_ASSERT(!answers.isEmpty());
    m_answers.insert(arguments, answers);
}

QCoro::Task<FakeNotionTransport::Answer> FakeNotionTransport::run(QStringList arguments,
                                                                  std::optional<QByteArray> input) const
{
    // Fires on every way out of the coroutine, so refused runs count as answered too and do not
    // keep waitUntilIdle() waiting.
    const auto answered = qScopeGuard([this] { ++m_answered; });
    m_calls.append({arguments, input});
    ++m_started;
    if (m_observer)
        m_observer(arguments);
    if (!arguments.isEmpty() && m_missing.contains(arguments.constFirst())) {
        m_refused.insert(arguments.constFirst());
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return PelmCore::PelmDataError::sourceUnavailable(QStringLiteral("unrecognized subcommand"));
    }
    if (m_tokenRequired && !arguments.isEmpty() && arguments.constFirst() == QLatin1String("api")) {
        m_tokenRefused = true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return PelmCore::PelmDataError::sourceUnavailable(
            QStringLiteral("Public API commands currently require NOTION_API_TOKEN."));
    }
    const auto found = m_answers.find(arguments);
    if (found == m_answers.end())
        co_return PelmCore::PelmDataError::sourceUnavailable(QStringLiteral("No fake answer for: ") +
                                                             arguments.join(QLatin1Char(' ')));
    // Taken before the wait, so overlapping runs get their answers in the order they asked. With A
    // and B queued, the first run gets A, and B stays for the later ones.
    const Answer answer = found->size() > 1 ? found->takeFirst() : found->constFirst();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return answer;
}

bool FakeNotionTransport::waitUntilIdle(int timeoutMilliseconds) const
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (true) {
        if (!QTest::qWaitFor([this] { return m_answered == m_started; }, int(deadline.remainingTime())))
            return false;
        // Queued work may start another run: with 3 started and answered here, a fourth changes
        // m_started, so the check below fails and the loop waits again under the same deadline.
        const quint64 started = m_started;
        if (!queuedWorkRan(int(deadline.remainingTime())))
            return false;
        if (m_started == started && m_answered == m_started)
            return true;
    }
}

} // namespace PelmTest

#pragma once

#include "PelmCore/notion/NotionTransport.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace PelmTest {

// An in-process stand-in for the ntn helper: it answers by exact argument list with canned bytes
// or a data error, and records every call. Answers come on a later turn of the event loop, as the
// helper's do, so callers must really wait for them.
class FakeNotionTransport final : public PelmCore::NotionTransport {
public:
    using Answer = PelmCore::Result<QByteArray, PelmCore::PelmDataError>;

    struct Call {
        QStringList arguments;
        std::optional<QByteArray> input;
    };

    // Every call with exactly these arguments gets this answer.
    void answer(const QStringList &arguments, const Answer &answer) { answerInTurn(arguments, {answer}); }
    // Successive calls with these arguments get these answers in order; the last one then stays.
    void answerInTurn(const QStringList &arguments, const QList<Answer> &answers);
    void forgetAnswers() { m_answers.clear(); }

    // A helper without the subcommand `name`, as the published one lacks `datasources`: every run
    // of it fails, and from the first such run on the transport knows the helper lacks it.
    void lackSubcommand(const QString &name) { m_missing.insert(name); }
    // A helper signed in without a token that opens its API to nothing else, as the published one:
    // every `api` run fails, and from the first such run on the transport knows it needs a token.
    void requireIntegrationToken() { m_tokenRequired = true; }

    // Called with each run's arguments as it is asked for, before it is answered: a test acts at
    // that point of the caller's road.
    void observe(std::function<void(const QStringList &arguments)> observer)
    {
        m_observer = std::move(observer);
    }

    const QList<Call> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // Arguments without a canned answer fail with `sourceUnavailable` naming them.
    QCoro::Task<Answer> run(QStringList arguments, std::optional<QByteArray> input) const override;
    bool lacksSubcommand(const QString &name) const override { return m_refused.contains(name); }
    bool needsIntegrationToken() const override { return m_tokenRefused; }
    // Every call counts, cleared or not.
    std::optional<quint64> runsStarted() const override { return m_started; }
    // Runs the event loop until every run asked for has been answered and what the answers set
    // going has run, with no run left that it started: the caller's road has come to rest. False
    // when it is still moving after `timeoutMilliseconds`.
    bool waitUntilIdle(int timeoutMilliseconds = 10000) const;

private:
    // Run is const for its callers; what it answers and records is the fake's own bookkeeping.
    mutable QHash<QStringList, QList<Answer>> m_answers;
    mutable QList<Call> m_calls;
    QSet<QString> m_missing;
    mutable QSet<QString> m_refused;
    bool m_tokenRequired = false;
    mutable bool m_tokenRefused = false;
    mutable quint64 m_started = 0;
    mutable quint64 m_answered = 0;
    std::function<void(const QStringList &)> m_observer;
};

} // namespace PelmTest

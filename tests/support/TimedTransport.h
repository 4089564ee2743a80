#pragma once

#include "PelmCore/notion/NotionTransport.h"

#include <memory>

namespace PelmTest {

class HelperRunLog;

// A transport that hands every request to another and notes in a log how long each run took.
class TimedTransport final : public PelmCore::NotionTransport {
public:
    TimedTransport(std::shared_ptr<const PelmCore::NotionTransport> transport,
                   std::shared_ptr<HelperRunLog> log);

    QCoro::Task<PelmCore::Result<QByteArray, PelmCore::PelmDataError>>
    run(QStringList arguments, std::optional<QByteArray> input) const override;
    // What the wrapped transport has learnt of its helper, and its count of runs.
    bool lacksSubcommand(const QString &name) const override { return m_transport->lacksSubcommand(name); }
    bool needsIntegrationToken() const override { return m_transport->needsIntegrationToken(); }
    std::optional<quint64> runsStarted() const override { return m_transport->runsStarted(); }

private:
    std::shared_ptr<const PelmCore::NotionTransport> m_transport;
    std::shared_ptr<HelperRunLog> m_log;
};

} // namespace PelmTest

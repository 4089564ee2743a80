/*
 * Passes a request on to the wrapped transport and, once that has finished, logs the arguments,
 * the elapsed milliseconds and whether it failed, before returning the result unchanged.
 */
#include "support/TimedTransport.h"

#include "support/HelperRunLog.h"

#include <QElapsedTimer>

#include <utility>

using namespace PelmCore;

namespace PelmTest {

TimedTransport::TimedTransport(std::shared_ptr<const NotionTransport> transport,
                               std::shared_ptr<HelperRunLog> log)
    : m_transport(std::move(transport))
    , m_log(std::move(log))
{}

QCoro::Task<Result<QByteArray, PelmDataError>> TimedTransport::run(QStringList arguments,
                                                                   std::optional<QByteArray> input) const
{
    // Both are kept by the run, so it may outlast this transport.
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    const std::shared_ptr<HelperRunLog> log = m_log;
    QElapsedTimer clock;
    clock.start();
    // The arguments go in as a copy because the log entry below still needs them; the input is not
    // used again, so it is moved.
    Result<QByteArray, PelmDataError> result = co_await transport->run(arguments, std::move(input));
    log->add({std::move(arguments), clock.elapsed(), !result.hasValue()});
    co_return result;
}

} // namespace PelmTest

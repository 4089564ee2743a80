/*
 * Builds a Notion service whose helper runs under the test limits, behind a transport that shares
 * the caller's log, and works out how long a wait must last.
 */
#include "support/HelperService.h"

#include "support/TimedTransport.h"

#include <utility>

using namespace PelmCore;

namespace PelmTest::HelperService {

namespace {

// What a test does besides its helper runs, on a machine running every other test too.
constexpr std::chrono::milliseconds otherWork{20'000};

} // namespace

CLITransport::Limits limits()
{
    CLITransport::Limits limits;
    limits.terminateAfter = terminateAfter;
    limits.killAfter = killAfter;
    return limits;
}

NotionService make(const std::optional<QString> &token, std::shared_ptr<HelperRunLog> log)
{
    const auto helper =
        std::make_shared<const CLITransport>(token, CLITransport::defaultHelperCandidates(), limits());
    // Asked of the helper, because the service below is handed only the wrapper.
    const bool usesToken = helper->hasExplicitToken();
    return NotionService(std::make_shared<const TimedTransport>(helper, std::move(log)), usesToken);
}

int worstCaseMilliseconds(int runs)
{
    // Two runs give 2 * 16000 + 20000 = 52000 ms; none still leaves 20000.
    return int((runs * killAfter + otherWork).count());
}

int applicationWorstCaseMilliseconds(int runs)
{
    return int((runs * CLITransport::Limits().killAfter + otherWork).count());
}

} // namespace PelmTest::HelperService

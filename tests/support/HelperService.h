#pragma once

#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionService.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace PelmTest {

class HelperRunLog;

// The Notion service of a helper test: the real helper with limits far above what it needs even
// on a loaded machine and far below the application's, so that the longest a test's runs may take
// is known and its waits can exceed it. Every run is noted in the log.
namespace HelperService {

inline constexpr std::chrono::milliseconds terminateAfter{15'000};
inline constexpr std::chrono::milliseconds killAfter{16'000};

PelmCore::CLITransport::Limits limits();

PelmCore::NotionService make(const std::optional<QString> &token, std::shared_ptr<HelperRunLog> log);

// How long a wait must allow for `runs` helper runs one after another, each ended by the kill at
// worst, with room for the work between them (decoding, cache files).
int worstCaseMilliseconds(int runs);
// The same under the application's own limits, for a service the application makes itself.
int applicationWorstCaseMilliseconds(int runs);

} // namespace HelperService

} // namespace PelmTest

#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace PelmCore {

// Why a failed helper run refused, where its standard error says so in a way the transport acts
// on: a rate limit to wait out, a subcommand this helper does not have, or an API call it makes
// only with an integration token. Read from the helper's exit status and standard error as the
// published `ntn` writes them.
struct HelperRefusal {
    enum class Kind { rateLimited, unknownSubcommand, needsIntegrationToken };

    Kind kind = Kind::rateLimited;
    // For a rate limit: how long Notion asked to wait, or a second when the helper did not say.
    std::chrono::milliseconds retryAfter{0};
    // For an unknown subcommand: the one the helper refused.
    QString subcommand;

    // Absent for every other failure, and for a run that succeeded.
    static std::optional<HelperRefusal> read(int exitStatus, const QString &standardError);
};

} // namespace PelmCore

#include "PelmCore/notion/HelperRefusal.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Notion gives Retry-After in whole seconds; the helper prints the response's headers only when it
// is verbose, which is how the transport runs it.
constexpr std::chrono::milliseconds unsaidRetryAfter{1'000};
constexpr std::chrono::seconds longestRetryAfter{3'600};

// The argument parser's exit status for a command line it cannot take, and the helper's own for
// an API call without the integration token it needs.
constexpr int usageStatus = 2;
constexpr int missingTokenStatus = 4;

std::chrono::milliseconds saidRetryAfter(const QString &standardError)
{
    static const QRegularExpression header(u"^<\\s*retry-after:\\s*(\\d{1,9})\\s*$"_s,
                                           QRegularExpression::MultilineOption |
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = header.match(standardError);
    if (!match.hasMatch())
        return unsaidRetryAfter;
    const std::chrono::seconds said{match.captured(1).toLongLong()};
    return std::min(said, longestRetryAfter);
}

} // namespace

std::optional<HelperRefusal> HelperRefusal::read(int exitStatus, const QString &standardError)
{
    if (exitStatus == 0)
        return std::nullopt;
    if (standardError.contains("429 Too Many Requests"_L1) || standardError.contains("rate_limited"_L1))
        return HelperRefusal{Kind::rateLimited, saidRetryAfter(standardError), {}};

    static const QRegularExpression unknownSubcommand(u"unrecognized subcommand '([A-Za-z0-9_-]+)'"_s);
    if (exitStatus == usageStatus) {
        const QRegularExpressionMatch match = unknownSubcommand.match(standardError);
        if (match.hasMatch())
            return HelperRefusal{Kind::unknownSubcommand, {}, match.captured(1)};
    }
    if (exitStatus == missingTokenStatus && standardError.contains("require NOTION_API_TOKEN"_L1))
        return HelperRefusal{Kind::needsIntegrationToken, {}, {}};
    return std::nullopt;
}

} // namespace PelmCore

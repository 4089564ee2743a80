#pragma once

#include <QString>

namespace Pelmora {

// Why an update check has no answer. The message is the plain sentence the check's dialog shows.
struct UpdateError {
    enum class Kind {
        unreachable,     // no answer from the feed: network, TLS or HTTP failure
        timedOut,        // the feed did not finish in time
        tooLarge,        // the feed is larger than any appcast needs to be
        insecureAddress, // the feed's address, or one it redirected to, is not https
        unreadable,      // not a well-formed RSS appcast
        noRelease,       // no item names a version
        insecurePage,    // the newer release's page is not a link the application opens
        noBuildVersion,  // this build's own version is missing or not numeric
    };

    Kind kind = Kind::unreachable;

    QString message() const;

    friend bool operator==(const UpdateError &, const UpdateError &) = default;
};

} // namespace Pelmora

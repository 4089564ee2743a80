#pragma once

#include <QString>

namespace PelmCore {

// A workspace member who can be assigned work.
struct TeamMember {
    // The Notion user id; also the member's identity.
    QString id;
    QString name;

    friend bool operator==(const TeamMember &, const TeamMember &) = default;
};

} // namespace PelmCore

#pragma once

#include "PelmCore/records/NotionIdentity.h"

#include <QString>

#include <optional>
#include <utility>

namespace PelmCore {

// The outcome of checking the signed-in identity: verified, disconnected (the helper failed to run
// or gave no answer) or unverified (it answered, but not with an acceptable identity).
class NotionIdentityStatus final {
public:
    enum class Kind { verified, disconnected, unverified };

    static NotionIdentityStatus verified(NotionIdentity identity)
    {
        return NotionIdentityStatus(Kind::verified, std::move(identity), {});
    }
    static NotionIdentityStatus disconnected(QString reason)
    {
        return NotionIdentityStatus(Kind::disconnected, std::nullopt, std::move(reason));
    }
    static NotionIdentityStatus unverified(QString reason)
    {
        return NotionIdentityStatus(Kind::unverified, std::nullopt, std::move(reason));
    }

    Kind kind() const { return m_kind; }
    // The identity of a verified status; absent otherwise.
    const std::optional<NotionIdentity> &identity() const { return m_identity; }
    // The reason of a disconnected or unverified status; empty when verified.
    const QString &reason() const { return m_reason; }

    // Identities compare by their own equality, which ignores the name.
    friend bool operator==(const NotionIdentityStatus &, const NotionIdentityStatus &) = default;

private:
    NotionIdentityStatus(Kind kind, std::optional<NotionIdentity> identity, QString reason)
        : m_kind(kind)
        , m_identity(std::move(identity))
        , m_reason(std::move(reason))
    {}

    Kind m_kind;
    std::optional<NotionIdentity> m_identity;
    QString m_reason;
};

} // namespace PelmCore

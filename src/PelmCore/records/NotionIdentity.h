#pragma once

#include "PelmCore/records/NotionID.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace PelmCore {

// The Notion account the helper is signed in as: a person (possibly through an integration's bot)
// or a workspace integration itself. Never written to JSON.
class NotionIdentity final {
public:
    // A person or bot known only by its id. Absent unless `id` is a hyphenated UUID.
    static std::optional<NotionIdentity> fromID(QStringView id, std::optional<QString> name);
    // A person signed in through the bot of a workspace. Absent unless all three ids are UUIDs.
    static std::optional<NotionIdentity> fromOwnerID(QStringView ownerID, std::optional<QString> name,
                                                     QStringView workspaceID, QStringView botID);
    // The workspace integration itself: its bot is both the id and the bot. Absent unless both
    // ids are UUIDs.
    static std::optional<NotionIdentity>
    fromWorkspaceBotID(QStringView workspaceBotID, std::optional<QString> name, QStringView workspaceID);

    // Exactly 8-4-4-4-12 hexadecimal digits with hyphens, either case; nothing before or after.
    static std::optional<QUuid> parseUuid(QStringView text);

    const QUuid &id() const { return m_id; }
    // The id as the Notion id it is, to compare with the ids records carry.
    NotionID notionID() const;
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QUuid> &workspaceID() const { return m_workspaceID; }
    const std::optional<QUuid> &botID() const { return m_botID; }

    bool isWorkspaceBot() const;
    // Names the identity's folders in the snapshot and page caches: the lower-case id (36
    // characters), or id-workspace-bot (110 characters) when both workspace and bot are known.
    QString cacheKey() const;

    // The name plays no part: a renamed account is the same account.
    friend bool operator==(const NotionIdentity &left, const NotionIdentity &right)
    {
        return left.m_id == right.m_id && left.m_workspaceID == right.m_workspaceID &&
               left.m_botID == right.m_botID;
    }

private:
    NotionIdentity(const QUuid &id, std::optional<QString> name, std::optional<QUuid> workspaceID,
                   std::optional<QUuid> botID);

    QUuid m_id;
    std::optional<QString> m_name;
    std::optional<QUuid> m_workspaceID;
    std::optional<QUuid> m_botID;
};

} // namespace PelmCore

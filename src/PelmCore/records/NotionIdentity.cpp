/*
 * Builds an account identity from id texts and derives its cache folder name. Each factory passes
 * its texts through the strict parser and returns nothing if one fails, so an identity never holds
 * a half-read id. Workspace and bot are set together or not at all, which decides the form of the
 * cache key.
 */
#include "PelmCore/records/NotionIdentity.h"

#include <utility>

namespace PelmCore {

namespace {

// Only ASCII digits and letters count; digits of other scripts are refused.
bool isHexDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

QString lowerText(const QUuid &uuid)
{
    // QUuid writes its digits in lower case.
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace

NotionIdentity::NotionIdentity(const QUuid &id, std::optional<QString> name, std::optional<QUuid> workspaceID,
                               std::optional<QUuid> botID)
    : m_id(id)
    , m_name(std::move(name))
    , m_workspaceID(workspaceID)
    , m_botID(botID)
{}

std::optional<QUuid> NotionIdentity::parseUuid(QStringView text)
{
    // QUuid alone would also take braces around the text.
    if (text.size() != 36)
        return std::nullopt;
    // The groups 8-4-4-4-12 put the hyphens at 8, 13, 18 and 23. All other places must hold a
    // hexadecimal digit, so a hyphen out of place fails as well.
    for (qsizetype index = 0; index < text.size(); ++index) {
        const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
        if (hyphenPlace ? text[index] != QLatin1Char('-') : !isHexDigit(text[index]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<NotionIdentity> NotionIdentity::fromID(QStringView id, std::optional<QString> name)
{
    const std::optional<QUuid> uuid = parseUuid(id);
    if (!uuid)
        return std::nullopt;
    return NotionIdentity(*uuid, std::move(name), std::nullopt, std::nullopt);
}

std::optional<NotionIdentity> NotionIdentity::fromOwnerID(QStringView ownerID, std::optional<QString> name,
                                                          QStringView workspaceID, QStringView botID)
{
    const std::optional<QUuid> owner = parseUuid(ownerID);
    const std::optional<QUuid> workspace = parseUuid(workspaceID);
    const std::optional<QUuid> bot = parseUuid(botID);
    if (!owner || !workspace || !bot)
        return std::nullopt;
    return NotionIdentity(*owner, std::move(name), workspace, bot);
}

std::optional<NotionIdentity> NotionIdentity::fromWorkspaceBotID(QStringView workspaceBotID,
                                                                 std::optional<QString> name,
                                                                 QStringView workspaceID)
{
    const std::optional<QUuid> bot = parseUuid(workspaceBotID);
    const std::optional<QUuid> workspace = parseUuid(workspaceID);
    if (!bot || !workspace)
        return std::nullopt;
    // The bot is passed as both id and bot; isWorkspaceBot recognises the integration by that
    // equality.
    return NotionIdentity(*bot, std::move(name), workspace, bot);
}

bool NotionIdentity::isWorkspaceBot() const
{
    return m_botID && *m_botID == m_id;
}

NotionID NotionIdentity::notionID() const
{
    return NotionID(lowerText(m_id));
}

QString NotionIdentity::cacheKey() const
{
    // Three ids of 36 characters and two hyphens make the 110. Caches are found by this text, so
    // changing its form would leave existing folders unmatched.
    if (m_workspaceID && m_botID)
        return lowerText(m_id) + QLatin1Char('-') + lowerText(*m_workspaceID) + QLatin1Char('-') +
               lowerText(*m_botID);
    return lowerText(m_id);
}

} // namespace PelmCore

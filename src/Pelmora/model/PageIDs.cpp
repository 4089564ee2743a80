#include "Pelmora/model/PageIDs.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/NotionID.h"

#include <optional>

namespace Pelmora::PageIDs {

bool samePageID(QStringView left, QStringView right)
{
    // The UUID key is exactly the page-id form; nothing is trimmed before it is taken, so a
    // spaced id has none.
    const std::optional<QString> leftForm = PelmCore::NotionID::uuidKey(left);
    const std::optional<QString> rightForm = PelmCore::NotionID::uuidKey(right);
    if (leftForm && rightForm)
        return *leftForm == *rightForm;
    if (leftForm || rightForm)
        return false;
    return PelmCore::TextFolding::trimmed(left).toLower() == PelmCore::TextFolding::trimmed(right).toLower();
}

QString pageKey(QStringView id)
{
    if (std::optional<QString> key = PelmCore::NotionID::uuidKey(id))
        return *std::move(key);
    return u'~' + PelmCore::TextFolding::trimmed(id).toLower();
}

} // namespace Pelmora::PageIDs

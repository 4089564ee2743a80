#include "PelmCore/records/NotionID.h"

#include "PelmCore/foundation/TextFolding.h"

namespace PelmCore::NotionID {

std::optional<QString> uuidKey(QStringView id)
{
    QString key = id.toString();
    key.remove(u'-');
    key = std::move(key).toLower();
    if (key.size() != 32)
        return std::nullopt;
    for (QChar c : std::as_const(key)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return key;
}

QString normalized(QStringView id)
{
    if (std::optional<QString> key = uuidKey(id))
        return *std::move(key);
    return TextFolding::trimmed(id).toLower();
}

} // namespace PelmCore::NotionID

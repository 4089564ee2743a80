/*
 * Treats missing or blank text as no link, parses the rest strictly and untrimmed, and leaves
 * opening to the model's connection.
 */
#include "Pelmora/pages/OutsideLink.h"

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora::OutsideLink {

std::optional<QUrl> parsed(const std::optional<QString> &address)
{
    if (!address || address->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void open(WorkspaceModel &model, const QUrl &url)
{
    model.connection().open(url);
}

} // namespace Pelmora::OutsideLink

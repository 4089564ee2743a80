/*
 * Ties three fixed workspace pages to the brand's settings. The raw value names a page in stored
 * data, while id, title and link are looked up in the current brand at each call, so they follow a
 * change of brand.
 */
#include "PelmCore/brand/PelmWorkspacePage.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/WrappedEnum.h"
#include "PelmCore/records/NotionWeb.h"

namespace PelmCore {

namespace {
// Indexed by the enum's number, so the order must match Case: cutoverPlan is 2 and reads the third
// text.
constexpr const char *pelmWorkspacePageValues[] = {"commandCenter", "operatingPlaybook", "cutoverPlan"};
} // namespace

const std::array<PelmWorkspacePage, 3> &PelmWorkspacePage::allCases()
{
    return WrappedEnum::allCases<PelmWorkspacePage, 3>();
}

std::optional<PelmWorkspacePage> PelmWorkspacePage::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<PelmWorkspacePage>(pelmWorkspacePageValues, rawValue);
}

QString PelmWorkspacePage::rawValue() const
{
    return QString::fromLatin1(pelmWorkspacePageValues[m_case]);
}

QString PelmWorkspacePage::pageID() const
{
    const auto entry = Brand::current().page(*this);
    return entry ? entry->id : QString();
}

QString PelmWorkspacePage::title() const
{
    const auto entry = Brand::current().page(*this);
    return entry ? entry->title : rawValue();
}

QUrl PelmWorkspacePage::url() const
{
    return NotionWeb::link(NotionWeb::pageLinkBase, pageID());
}

} // namespace PelmCore

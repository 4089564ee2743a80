/*
 * Turns fields of the current brand theme into light and dark colour pairs. The public functions
 * only choose which two fields to pair, and themePair reads and parses them on every call, so
 * nothing is cached here.
 */
#include "Pelmora/design/BrandColors.h"

#include "PelmCore/brand/Brand.h"

namespace Pelmora {

namespace {

using Member = QString PelmCore::BrandTheme::*;

AppearanceColor themePair(Member light, Member dark)
{
    // Holding the shared pointer keeps this brand alive through the call and takes both texts from
    // the same one.
    const std::shared_ptr<const PelmCore::BrandConfig> brand = PelmCore::Brand::shared();
    return AppearanceColor::fromHex(brand->theme.*light, brand->theme.*dark);
}

} // namespace

AppearanceColor BrandColors::ink()
{
    return themePair(&PelmCore::BrandTheme::ink, &PelmCore::BrandTheme::offWhite);
}

AppearanceColor BrandColors::ground()
{
    // The same two fields as ink() in reverse order, so text and ground swap together between
    // appearances.
    return themePair(&PelmCore::BrandTheme::offWhite, &PelmCore::BrandTheme::ink);
}

AppearanceColor BrandColors::raised()
{
    return themePair(&PelmCore::BrandTheme::raisedLight, &PelmCore::BrandTheme::raisedDark);
}

AppearanceColor BrandColors::sunken()
{
    return themePair(&PelmCore::BrandTheme::sunkenLight, &PelmCore::BrandTheme::sunkenDark);
}

AppearanceColor BrandColors::inset()
{
    return themePair(&PelmCore::BrandTheme::insetLight, &PelmCore::BrandTheme::insetDark);
}

AppearanceColor BrandColors::muted()
{
    return themePair(&PelmCore::BrandTheme::mutedLight, &PelmCore::BrandTheme::mutedDark);
}

AppearanceColor BrandColors::subtle()
{
    return themePair(&PelmCore::BrandTheme::subtleLight, &PelmCore::BrandTheme::subtleDark);
}

AppearanceColor BrandColors::controlMark()
{
    return subtle();
}

AppearanceColor BrandColors::accent()
{
    return themePair(&PelmCore::BrandTheme::accent, &PelmCore::BrandTheme::accent);
}

} // namespace Pelmora

/*
 * Turns the current brand's theme into colours, each built from a pair of hex values, the light
 * appearance's first and the dark one's second. The theme is read again at each call, so nothing
 * is cached here.
 */
#include "BrandColors.h"

#include "Brand.h"

namespace Pelmora {

using PelmCore::Brand::current;

AppearanceColor BrandColors::ink()
{
    const PelmCore::BrandTheme theme = current().theme;
    // Ink and ground use the same two values in opposite order, which keeps text and background
    // contrasting in both appearances.
    return AppearanceColor::fromHex(theme.ink, theme.offWhite);
}

AppearanceColor BrandColors::ground()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.offWhite, theme.ink);
}

AppearanceColor BrandColors::raised()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.raisedLight, theme.raisedDark);
}

AppearanceColor BrandColors::sunken()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.sunkenLight, theme.sunkenDark);
}

AppearanceColor BrandColors::inset()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.insetLight, theme.insetDark);
}

AppearanceColor BrandColors::muted()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.mutedLight, theme.mutedDark);
}

AppearanceColor BrandColors::subtle()
{
    const PelmCore::BrandTheme theme = current().theme;
    return AppearanceColor::fromHex(theme.subtleLight, theme.subtleDark);
}

AppearanceColor BrandColors::accent()
{
    // The theme has one accent, so it fills both places and looks alike in light and dark.
    const QString accent = current().theme.accent;
    return AppearanceColor::fromHex(accent, accent);
}

} // namespace Pelmora

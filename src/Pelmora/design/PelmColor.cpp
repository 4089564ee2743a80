/*
 * Builds each status tone from two fixed colour values on the first call to its accessor, then
 * hands every caller a reference to that one constant object.
 */
#include "Pelmora/design/PelmColor.h"

namespace Pelmora {

const AppearanceColor &PelmColor::ok()
{
    static const AppearanceColor color(0x2F7A52, 0x4AA672);
    return color;
}

const AppearanceColor &PelmColor::warn()
{
    static const AppearanceColor color(0x8A5F10, 0xD9941F);
    return color;
}

const AppearanceColor &PelmColor::danger()
{
    static const AppearanceColor color(0xA5443C, 0xD4685F);
    return color;
}

const AppearanceColor &PelmColor::info()
{
    static const AppearanceColor color(0x4A6A8A, 0x6B8CAE);
    return color;
}

} // namespace Pelmora

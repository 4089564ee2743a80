#include "Pelmora/design/PelmFont.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/design/PelmFonts.h"

namespace Pelmora {

namespace {

QFont brandFont(const std::optional<QString> &face, const QString &family, qreal size, QFont::Weight weight)
{
    QFont font;
    if (face && !face->isEmpty()) {
        if (const std::optional<PelmFonts::Face> registered = PelmFonts::face(*face)) {
            font.setFamily(registered->family);
            font.setStyleName(registered->styleName);
        } else {
            // Not among the registered files: asked for all the same; an installed face may carry
            // the name, else the platform substitutes one.
            font.setFamily(*face);
        }
    } else {
        font.setFamily(family);
        font.setWeight(weight);
    }
    // Qt takes whole pixel sizes; the half-point sizes round up.
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

} // namespace

QFont PelmFont::sans(qreal size, QFont::Weight weight)
{
    const std::shared_ptr<const PelmCore::BrandConfig> brand = PelmCore::Brand::shared();
    const PelmCore::BrandFonts &fonts = brand->theme.fonts;
    const std::optional<QString> &face = weight >= QFont::Bold     ? fonts.sansBold
                                         : weight >= QFont::Medium ? fonts.sansMedium
                                                                   : fonts.sansRegular;
    return brandFont(face, fonts.sansFamily, size, weight);
}

QFont PelmFont::mono(qreal size, QFont::Weight weight)
{
    const std::shared_ptr<const PelmCore::BrandConfig> brand = PelmCore::Brand::shared();
    const PelmCore::BrandFonts &fonts = brand->theme.fonts;
    const bool medium = weight >= QFont::Medium && weight < QFont::Bold;
    return brandFont(medium ? fonts.monoMedium : fonts.monoRegular, fonts.monoFamily, size, weight);
}

} // namespace Pelmora

/*
 * Builds a complete QPalette for the requested scheme by resolving brand pairs once and assigning
 * them to the roles of all three colour groups. The scheme is passed explicitly because the
 * palette that widgets would be resolved against is the very thing being made. Window gets the
 * ground colour, and colorScheme() later reads the appearance back from that role, so a dark
 * scheme depends on a dark ground.
 */
#include "Pelmora/design/AppearancePalette.h"

#include "Pelmora/design/BrandColors.h"

namespace Pelmora {

QPalette AppearancePalette::palette(ColorScheme scheme)
{
    const QColor ground = BrandColors::ground().resolved(scheme);
    const QColor ink = BrandColors::ink().resolved(scheme);
    const QColor raised = BrandColors::raised().resolved(scheme);
    const QColor subtle = BrandColors::subtle().resolved(scheme);
    const QColor sunken = BrandColors::sunken().resolved(scheme);
    const QColor inset = BrandColors::inset().resolved(scheme);
    const QColor muted = BrandColors::muted().resolved(scheme);
    // Translucent ink rather than a solid fill: an opaque ink at factor 0.16 has an alpha of about
    // 41 of 255, so selected text can stay in plain ink and remain readable on it.
    const QColor highlight = BrandColors::ink().opacity(0.16).resolved(scheme);
    const QColor disabledInk = BrandColors::ink().opacity(0.45).resolved(scheme);

    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, ground);
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Base, raised);
        palette.setColor(group, QPalette::AlternateBase, sunken);
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::Button, raised);
        palette.setColor(group, QPalette::ButtonText, ink);
        palette.setColor(group, QPalette::BrightText, ground);
        palette.setColor(group, QPalette::PlaceholderText, subtle);
        // Tool tips sit on the raised surface of the appearance in force, as the platform's do.
        palette.setColor(group, QPalette::ToolTipBase, raised);
        palette.setColor(group, QPalette::ToolTipText, ink);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, ink);
        palette.setColor(group, QPalette::Link, ink);
        palette.setColor(group, QPalette::Light, raised);
        palette.setColor(group, QPalette::Midlight, inset);
        palette.setColor(group, QPalette::Mid, subtle);
        palette.setColor(group, QPalette::Dark, muted);
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    // Must follow the loop above, which gives the disabled group full ink as well; here its three
    // text roles are overwritten with the fainter one.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledInk);
    return palette;
}

} // namespace Pelmora

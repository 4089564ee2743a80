/*
 * Sets up an elided label as a section header and varies only its top inset with the tightness.
 * applyInsets takes the inset from saving(), so the room removed and the room reported cannot
 * differ.
 */
#include "Pelmora/sidebar/SidebarSectionHeader.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <cmath>

namespace Pelmora {

namespace {

constexpr int horizontalInset = 10;
constexpr int fullTopInset = 14;
constexpr int tightTopInset = 4;
constexpr int bottomInset = 6;

QFont headerFont()
{
    QFont font = PelmFont::mono(9, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

} // namespace

SidebarSectionHeader::SidebarSectionHeader(const QString &title, QWidget *parent)
    : ElidedLabel(&headerFont, &BrandColors::muted, parent)
    , m_title(title)
{
    // The label gets the capitals, while m_title keeps the text as given.
    setText(title.toUpper());
    applyInsets();
}

void SidebarSectionHeader::setTightness(qreal tightness)
{
    if (tightness == m_tightness)
        return;
    m_tightness = tightness;
    applyInsets();
}

// At 0.25 the share of 10 is 2.5, rounded up to 3, and the top inset becomes 11.
int SidebarSectionHeader::saving() const
{
    // Whole points, rounded up, so that a share of the tightness saves at least its share.
    return int(std::ceil(m_tightness * (fullTopInset - tightTopInset)));
}

void SidebarSectionHeader::applyInsets()
{
    setContentsMargins(horizontalInset, fullTopInset - saving(), horizontalInset, bottomInset);
}

} // namespace Pelmora

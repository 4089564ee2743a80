#include "Pelmora/sidebar/SidebarSectionHeader.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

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
    setText(title.toUpper());
    applyInsets();
}

void SidebarSectionHeader::setTight(bool tight)
{
    if (tight == m_tight)
        return;
    m_tight = tight;
    applyInsets();
}

void SidebarSectionHeader::applyInsets()
{
    setContentsMargins(horizontalInset, m_tight ? tightTopInset : fullTopInset, horizontalInset, bottomInset);
}

} // namespace Pelmora

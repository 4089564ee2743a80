/*
 * Stacks a rule, a line of two controls and the version line, and lets the owner squeeze the room
 * around and between them. setTightness keeps the share and applies it to the layout; saving()
 * works out from that same share how much height was given up, so that the owner can add it back
 * to the size hint.
 */
#include "Pelmora/sidebar/SidebarRailFooter.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/sidebar/AppearanceMenuButton.h"
#include "Pelmora/sidebar/SidebarSettingsButton.h"
#include "Pelmora/sidebar/SidebarVersionLine.h"

#include <QBoxLayout>

#include <cmath>

namespace Pelmora {

namespace {

constexpr int fullInset = 14;
constexpr int fullSpacing = 12;
constexpr int tightInset = 8;
constexpr int tightSpacing = 6;

// Whole points, rounded up, so that a share of the tightness saves at least its share.
int eased(int full, int tight, qreal tightness)
{
    // From 14 to 8 at 0.25 the share is 1.5, rounded up to 2, which leaves 12.
    return full - int(std::ceil(tightness * (full - tight)));
}

} // namespace

SidebarRailFooter::SidebarRailFooter(const QString &version, QWidget *parent)
    : QWidget(parent)
    , m_settings(new SidebarSettingsButton(this))
    , m_appearance(new AppearanceMenuButton(this))
    , m_versionLine(new SidebarVersionLine(version, this))
{
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_settings, 0, Qt::AlignVCenter);
    // The stretch holds Settings at the leading edge and the appearance menu at the trailing one.
    controls->addStretch(1);
    controls->addWidget(m_appearance, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(fullInset, fullInset, fullInset, fullInset);
    layout->setSpacing(fullSpacing);
    layout->addWidget(new HairlineRule(0.12, Qt::Horizontal, this));
    layout->addLayout(controls);
    layout->addWidget(m_versionLine);
}

// Expects 0 to 1; beyond 1 the spacing would fall below the tight values.
void SidebarRailFooter::setTightness(qreal tightness)
{
    m_tightness = tightness;
    const int inset = eased(fullInset, tightInset, tightness);
    layout()->setContentsMargins(inset, inset, inset, inset);
    layout()->setSpacing(eased(fullSpacing, tightSpacing, tightness));
}

// At 1 this is 2 * 6 + 2 * 6 = 24, the figure WorkspaceSidebar.cpp repeats as footerSaving.
int SidebarRailFooter::saving() const
{
    // Above and below the footer, and between its three lines.
    return 2 * (fullInset - eased(fullInset, tightInset, m_tightness)) +
           2 * (fullSpacing - eased(fullSpacing, tightSpacing, m_tightness));
}

} // namespace Pelmora

/*
 * Lays out a footer in which the settings and appearance buttons sit at opposite ends of one row,
 * above the version line. A one-pixel widget heads the column purely as a placeholder, and the
 * paint handler draws the dividing rule wherever the layout has put it.
 */
#include "SidebarRailFooter.h"

#include "AppearanceMenuButton.h"
#include "BrandColors.h"
#include "SidebarSettingsButton.h"
#include "SidebarVersionLine.h"

#include <QBoxLayout>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr int inset = 14;
constexpr int spacing = 12;

} // namespace

SidebarRailFooter::SidebarRailFooter(const QString &version, QWidget *parent)
    : QWidget(parent)
    , m_settings(new SidebarSettingsButton(this))
    , m_appearance(new AppearanceMenuButton(this))
    , m_versionLine(new SidebarVersionLine(version, this))
    , m_rule(new QWidget(this))
{
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_settings, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    controls->addWidget(m_appearance, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    // The rule is painted over this first line (a spacer would take no spacing after it).
    m_rule->setFixedHeight(1);
    layout->addWidget(m_rule);
    layout->addLayout(controls);
    layout->addWidget(m_versionLine);
}

void SidebarRailFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A child's geometry is in this widget's coordinates, so the rule follows each resize: a
    // footer 200 wide gets one 172 wide.
    painter.fillRect(m_rule->geometry(), BrandColors::ink().opacity(0.12).resolved(*this));
}

} // namespace Pelmora

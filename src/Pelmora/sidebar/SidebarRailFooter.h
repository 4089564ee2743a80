#pragma once

#include <QWidget>

namespace Pelmora {

class AppearanceMenuButton;
class SidebarSettingsButton;
class SidebarVersionLine;

// The foot of the sidebar under a faint rule: the Settings button and the appearance menu on one
// line, the application name and version on the next.
class SidebarRailFooter final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarRailFooter(const QString &version, QWidget *parent = nullptr);

    SidebarSettingsButton *settingsButton() const { return m_settings; }
    AppearanceMenuButton *appearanceMenu() const { return m_appearance; }
    SidebarVersionLine *versionLine() const { return m_versionLine; }
    // Closer spacing, from the full at 0 to the closest at 1, for a window too short for the whole
    // sidebar.
    void setTightness(qreal tightness);
    // The height given up to the tightness.
    int saving() const;

private:
    SidebarSettingsButton *m_settings;
    AppearanceMenuButton *m_appearance;
    SidebarVersionLine *m_versionLine;
    qreal m_tightness = 0;
};

} // namespace Pelmora

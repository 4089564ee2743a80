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
    // Closer spacing for a window too short for the whole sidebar.
    void setTight(bool tight);

private:
    SidebarSettingsButton *m_settings;
    AppearanceMenuButton *m_appearance;
    SidebarVersionLine *m_versionLine;
};

} // namespace Pelmora

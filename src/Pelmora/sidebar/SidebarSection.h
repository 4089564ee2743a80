#pragma once

#include "Pelmora/model/WorkspaceArea.h"

#include <QList>
#include <QString>

namespace Pelmora {

// One titled group of the sidebar's navigation list and the areas it offers.
struct SidebarSection {
    QString title;
    QList<WorkspaceArea> areas;

    // "Work", "Company" and "Insight" with only the areas the brand in force enables, read at each
    // call; a section left without areas is left out.
    static QList<SidebarSection> enabledSections();

    friend bool operator==(const SidebarSection &, const SidebarSection &) = default;
};

} // namespace Pelmora

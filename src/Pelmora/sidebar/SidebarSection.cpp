/*
 * Filters a fixed table of sections down to the enabled areas, keeping the table's order for both.
 */
#include "Pelmora/sidebar/SidebarSection.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

QList<SidebarSection> SidebarSection::enabledSections()
{
    using Area = WorkspaceArea;
    // Settings belongs to no section: the rail footer leads to it.
    const QList<SidebarSection> candidates = {
        {u"Work"_s, {Area::overview, Area::projects, Area::timeline, Area::plan, Area::support}},
        {u"Company"_s,
         {Area::clients, Area::meetings, Area::decisions, Area::knowledge, Area::documents, Area::library}},
        {u"Insight"_s, {Area::reports, Area::contributions}},
    };
    QList<SidebarSection> sections;
    for (const SidebarSection &candidate : candidates) {
        // Starts with the title alone, so that the areas are added one at a time as they pass.
        SidebarSection section{candidate.title, {}};
        for (const WorkspaceArea area : candidate.areas) {
            if (area.isEnabled())
                section.areas.append(area);
        }
        // Without this test a section with no enabled area would show as a bare header.
        if (!section.areas.isEmpty())
            sections.append(section);
    }
    return sections;
}

} // namespace Pelmora

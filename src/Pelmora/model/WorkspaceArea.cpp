/*
 * Answers what an area is called, how it is presented, which collection it lists and whether the
 * brand offers it. The texts come from one table indexed by the case's number, and the search from
 * title to area reads the same table, so the two directions agree. The collection and the brand
 * switch are chosen by case instead, and `isEnabled` is the only answer that depends on anything
 * besides the case.
 */
#include "Pelmora/model/WorkspaceArea.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/WrappedEnum.h"

namespace Pelmora {

using PelmCore::PelmCollection;

namespace {

struct AreaInfo {
    const char *title;
    const char *icon;
    const char *subtitle;
};

// Row order must follow `Case`: `plan` is 3 and takes the fourth row, "Team planning". Swapped
// rows still compile but give two areas each other's title, icon and subtitle.
constexpr AreaInfo areas[] = {
    {"Today", "sun.max", "A shared view of the work that moves the company forward."},
    {"Projects", "square.stack.3d.up", "Outcomes, ownership, and the next step toward delivery."},
    {"Timeline", "calendar.badge.clock", "Delivery dates across the next six months."},
    {"Team planning", "person.2", "Make commitments visible. Keep work moving together."},
    {"Support", "lifepreserver", "Every request has a clear owner and a next action."},
    {"Clients", "building.2", "Relationships and delivery context in one place."},
    {"Meetings", "calendar", "Prepare together. Leave with decisions and next steps."},
    {"Decisions", "arrow.triangle.branch", "Keep the why alongside the decision."},
    {"Knowledge", "books.vertical", "The methods and standards that make good work repeatable."},
    {"Documents", "folder", "Find the shared source behind every important artifact."},
    {"Notion library", "books.vertical.fill",
     "Browse the records and pages your own Notion account can access."},
    {"Company pulse", "chart.bar.xaxis", "What needs attention across the company."},
    {"Contributions", "person.2.crop.square.stack",
     "Effort, revenue, and funding with evidence you can inspect together."},
    {"Settings", "gearshape", "Your connection, appearance, and app updates."},
};

} // namespace

const std::array<WorkspaceArea, 14> &WorkspaceArea::allCases()
{
    return PelmCore::WrappedEnum::allCases<WorkspaceArea, 14>();
}

std::optional<WorkspaceArea> WorkspaceArea::fromRawValue(QStringView rawValue)
{
    // The row is picked by the area's own number, so the title compared belongs to the area
    // returned. A text equal to no title ends in `std::nullopt`.
    for (const WorkspaceArea area : allCases()) {
        if (rawValue == QLatin1String(areas[area.value()].title))
            return area;
    }
    return std::nullopt;
}

QString WorkspaceArea::rawValue() const
{
    return QString::fromLatin1(areas[m_case].title);
}

QString WorkspaceArea::icon() const
{
    return QString::fromLatin1(areas[m_case].icon);
}

QString WorkspaceArea::subtitle() const
{
    return QString::fromLatin1(areas[m_case].subtitle);
}

std::optional<PelmCollection> WorkspaceArea::collection() const
{
    switch (m_case) {
    case projects:
        return PelmCollection::projects;
    case plan:
    case support:
        return PelmCollection::tasks;
    case clients:
        return PelmCollection::clients;
    case meetings:
        return PelmCollection::meetings;
    case decisions:
        return PelmCollection::decisions;
    case knowledge:
        return PelmCollection::knowledge;
    case documents:
        return PelmCollection::documents;
    // Named one by one and without a `default`, so a compiler that warns about unhandled enum
    // values can point here when an area is added.
    case overview:
    case timeline:
    case library:
    case reports:
    case contributions:
    case settings:
        break;
    }
    return std::nullopt;
}

bool WorkspaceArea::isEnabled() const
{
    const PelmCore::BrandFeatures features = PelmCore::Brand::current().features;
    switch (m_case) {
    case support:
        return features.support;
    case meetings:
        return features.meetings;
    case decisions:
        return features.decisions;
    case knowledge:
        return features.knowledge;
    case documents:
        return features.documents;
    case library:
        return features.library;
    case reports:
        return features.reports;
    case contributions:
        return features.contributions;
    // These areas have no brand switch and stay on under every brand.
    case overview:
    case projects:
    case timeline:
    case plan:
    case clients:
    case settings:
        break;
    }
    return true;
}

} // namespace Pelmora

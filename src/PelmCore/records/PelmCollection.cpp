/*
 * Gives each collection its stored name, its display name and its switches, and looks up its
 * Notion ids in the current brand. Nothing is cached here, so two calls can differ if the brand
 * changes between them.
 */
#include "PelmCore/records/PelmCollection.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/WrappedEnum.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/NotionWeb.h"

namespace PelmCore {

namespace {
// Indexed by the enumerator's number, so the order must match Case: tasks is 1 and gives "tasks".
// A new case needs its name at the same position.
constexpr const char *pelmCollectionValues[] = {"projects",  "tasks",     "clients",   "people",
                                                "meetings",  "decisions", "documents", "knowledge",
                                                "migration", "finance"};
} // namespace

const std::array<PelmCollection, 10> &PelmCollection::allCases()
{
    return WrappedEnum::allCases<PelmCollection, 10>();
}

std::optional<PelmCollection> PelmCollection::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<PelmCollection>(pelmCollectionValues, rawValue);
}

QString PelmCollection::rawValue() const
{
    return QString::fromLatin1(pelmCollectionValues[m_case]);
}

QString PelmCollection::displayName() const
{
    QString name = rawValue();
    // Safe to index because no name in the table is empty; "tasks" becomes "Tasks".
    name[0] = name[0].toUpper();
    return name;
}

bool PelmCollection::editable() const
{
    return m_case == projects || m_case == tasks;
}

bool PelmCollection::isEnabled() const
{
    const BrandFeatures features = Brand::current().features;
    switch (m_case) {
    case projects:
    case tasks:
    case clients:
    case people:
        return true;
    case meetings:
        return features.meetings;
    case decisions:
        return features.decisions;
    case documents:
        return features.documents;
    case knowledge:
        return features.knowledge;
    case migration:
        return features.migration;
    case finance:
        return features.finance;
    }
    // Reached only by a value outside the enumerators, which counts as switched off.
    return false;
}

QString PelmCollection::dataSourceID() const
{
    const auto entry = Brand::current().collection(*this);
    // A collection without an entry in the brand yields an empty id.
    return entry ? entry->dataSourceID : QString();
}

bool PelmCollection::isDataSource(QStringView id) const
{
    const NotionID configured(dataSourceID());
    // Two blank ids share the same key and would compare equal, so without the first test a blank
    // id would match an unconfigured collection.
    return !configured.isBlank() && NotionID(id.toString()) == configured;
}

QString PelmCollection::databaseID() const
{
    const auto entry = Brand::current().collection(*this);
    return entry ? entry->databaseID : QString();
}

QUrl PelmCollection::databaseURL() const
{
    // Without a database id the link falls back to Notion's base address.
    return NotionWeb::link(NotionWeb::baseAddress, databaseID());
}

} // namespace PelmCore

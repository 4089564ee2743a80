/*
 * Turns the two preview people into their names and back and gives each a fixed identity, with the
 * enum value as the index into both tables.
 */
#include "Pelmora/model/DemoPerson.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace Pelmora {

namespace {
// Both tables follow the order of Case, alex at 0 and sam at 1, so reordering one alone would mix
// up the people.
constexpr const char *demoPersonValues[] = {"Alex", "Sam"};
constexpr const char *identityIDs[] = {"aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa",
                                       "bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb"};
} // namespace

const std::array<DemoPerson, 2> &DemoPerson::allCases()
{
    return PelmCore::WrappedEnum::allCases<DemoPerson, 2>();
}

std::optional<DemoPerson> DemoPerson::fromRawValue(QStringView rawValue)
{
    return PelmCore::WrappedEnum::fromRawValue<DemoPerson>(demoPersonValues, rawValue);
}

QString DemoPerson::rawValue() const
{
    return QString::fromLatin1(demoPersonValues[m_case]);
}

PelmCore::NotionIdentity DemoPerson::identity() const
{
    // Both ids are fixed UUID texts, so the identity always exists.
    return *PelmCore::NotionIdentity::fromID(QString::fromLatin1(identityIDs[m_case]), rawValue());
}

} // namespace Pelmora

/*
 * Gives each support queue its title and finds a queue from one, both through a single table
 * indexed by the case's number.
 */
#include "Pelmora/model/SupportQueue.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace Pelmora {

namespace {
// Keep in `Case` order: `followUp` is 1 and reads "Needs follow-up", `finished` is 5 and reads
// "Finished".
constexpr const char *supportQueueValues[] = {"Open",    "Needs follow-up", "Unassigned",
                                              "Blocked", "All requests",    "Finished"};
} // namespace

const std::array<SupportQueue, 6> &SupportQueue::allCases()
{
    return PelmCore::WrappedEnum::allCases<SupportQueue, 6>();
}

std::optional<SupportQueue> SupportQueue::fromRawValue(QStringView rawValue)
{
    return PelmCore::WrappedEnum::fromRawValue<SupportQueue>(supportQueueValues, rawValue);
}

QString SupportQueue::rawValue() const
{
    return QString::fromLatin1(supportQueueValues[m_case]);
}

} // namespace Pelmora

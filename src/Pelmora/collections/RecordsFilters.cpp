/*
 * Returns the model's filters to a fixed state, setting queue and focus after the general
 * clearing.
 */
#include "Pelmora/collections/RecordsFilters.h"

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora::RecordsFilters {

void reset(WorkspaceModel &model)
{
    model.clearSupportFilters();
    model.setSupportQueue(SupportQueue::open);
    model.setWorkFocus(PelmCore::WorkFocus::all);
}

} // namespace Pelmora::RecordsFilters

#pragma once

namespace Pelmora {

class WorkspaceModel;

namespace RecordsFilters {

// What Clear and Reset do: every filter and the search emptied, the support queue back to open
// and the work focus back to all work. Layout, grouping and scope stay.
void reset(WorkspaceModel &model);

} // namespace RecordsFilters

} // namespace Pelmora

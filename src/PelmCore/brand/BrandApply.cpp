#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/WorkspaceBinding.h"

namespace PelmCore::Brand {

void apply(const WorkspaceBinding &binding)
{
    if (binding.schemaVersion != 1)
        return;
    BrandConfig brand = current();
    for (auto it = binding.collections.begin(); it != binding.collections.end(); ++it)
        brand.notion.collections.insert(it.key(), it.value());
    // The pages go as a whole: a binding without pages leaves the brand with none.
    brand.notion.workspacePages = binding.workspacePages;
    use(brand);
}

} // namespace PelmCore::Brand

#include "PelmCore/brand/Brand.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace PelmCore::Brand {

namespace {

// The brand in force, published as an immutable value: a write swaps the pointer whole under the
// lock, so a reader on any thread copies either the old brand or the new one, never a mixture.
struct CurrentBrand {
    QMutex mutex;
    std::shared_ptr<const BrandConfig> brand = std::make_shared<const BrandConfig>(BrandConfig::pelm());
};

CurrentBrand &state()
{
    static CurrentBrand current;
    return current;
}

} // namespace

BrandConfig current()
{
    return *shared();
}

std::shared_ptr<const BrandConfig> shared()
{
    CurrentBrand &current = state();
    QMutexLocker locker(&current.mutex);
    return current.brand;
}

void use(const BrandConfig &brand)
{
    auto replacement = std::make_shared<const BrandConfig>(brand);
    CurrentBrand &current = state();
    QMutexLocker locker(&current.mutex);
    current.brand.swap(replacement);
}

} // namespace PelmCore::Brand

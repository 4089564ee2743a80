#pragma once

#include "PelmCore/brand/Brand.h"

#include <QSettings>

// What every test of the model and the window starts from.
namespace PelmTest::ShellFixture {

// The built-in brand with every feature switched on, and no user settings left from an earlier
// test.
inline void resetBrandAndSettings()
{
    QSettings().clear();
    PelmCore::BrandConfig brand = PelmCore::BrandConfig::pelm();
    brand.features = PelmCore::BrandFeatures::all();
    PelmCore::Brand::use(brand);
}

} // namespace PelmTest::ShellFixture

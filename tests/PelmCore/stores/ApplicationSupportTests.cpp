/*
 * Checks that the application support folder is the generic data location plus the identifier of
 * the current brand when the executable has no identifier of its own.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/stores/ApplicationSupport.h"
#include "support/TestRegistry.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;

class ApplicationSupportTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The brand is global, so the change made below must not reach later tests.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void fallsBackToTheBrandsIdentifier()
    {
        // The test executable's bundle has no information file, hence no identifier.
        QCOMPARE(AppBundle::main().identifier(), std::nullopt);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(ApplicationSupport::folder(), data + u"/"_s + BrandConfig::pelm().bundleIdentifier);

        BrandConfig brand = BrandConfig::pelm();
        brand.bundleIdentifier = u"com.example.acme"_s;
        Brand::use(brand);
        // The same call now gives another path, so the folder follows the brand and is not
        // remembered from the first call.
        QCOMPARE(ApplicationSupport::folder(), data + u"/com.example.acme"_s);
    }
};

PELM_TEST_CLASS(ApplicationSupportTests)
#include "ApplicationSupportTests.moc"

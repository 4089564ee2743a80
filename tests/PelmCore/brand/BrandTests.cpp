/*
 * Checks the process-wide brand: its starting value, its replacement through use(), the
 * collections its switches enable, and what reader threads see while it changes. The tests share
 * that one brand, so each installs what it needs with Brand::use() and reads it back through
 * Brand::current() or PelmCollection, and cleanup() puts the default back afterwards.
 */
#include "PelmCore/brand/Brand.h"
#include "support/BrandFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace PelmCore;

class BrandTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    // Declared first, so that in a full run it sees the brand before this class has called use().
    void currentStartsAsTheDefaultBrand()
    {
        const BrandConfig current = Brand::current();
        QCOMPARE(current, BrandConfig::pelm());
        QCOMPARE(current.id, u"pelmora"_s);
        QCOMPARE(current.features, BrandFeatures::all());
    }

    void useReplacesTheWholeBrand()
    {
        const auto acme = BrandConfig::fromJson(PelmTest::BrandFixture::validBrand());
        QVERIFY(acme);
        Brand::use(*acme);
        QCOMPARE(Brand::current(), *acme);
        QCOMPARE(PelmCollection(PelmCollection::people).dataSourceID(), u"ds-people"_s);
        // The new brand has no finance identifiers, and the answer must be an empty id, not one
        // left from the brand before.
        QCOMPARE(PelmCollection(PelmCollection::finance).dataSourceID(), QString());
    }

    void enabledCollectionsFollowOnlyTheSwitches()
    {
        BrandConfig brand = BrandConfig::pelm();
        brand.features = BrandFeatures{};
        Brand::use(brand);
        for (PelmCollection collection : PelmCollection::allCases()) {
            const bool core = collection == PelmCollection::projects || collection == PelmCollection::tasks ||
                              collection == PelmCollection::clients || collection == PelmCollection::people;
            QVERIFY2(collection.isEnabled() == core, qPrintable(collection.rawValue()));
        }

        // A switch on without any identifiers still enables its collection.
        brand.features.finance = true;
        brand.notion.collections.remove(u"finance"_s);
        Brand::use(brand);
        QVERIFY(PelmCollection(PelmCollection::finance).isEnabled());
        QVERIFY(!PelmCollection(PelmCollection::migration).isEnabled());
    }

    void readersNeverSeeAMixture()
    {
        BrandConfig first = BrandConfig::pelm();
        BrandConfig second = first;
        // The two brands differ in three fields, so an id from one joined with the features of the
        // other equals neither.
        second.id = u"second"_s;
        second.appName = u"Second"_s;
        second.features = BrandFeatures{};

        std::atomic<bool> done = false;
        std::atomic<int> torn = 0;
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i) {
            readers.emplace_back([&] {
                while (!done) {
                    const BrandConfig seen = Brand::current();
                    // Either whole brand is a correct answer, because the readers are not
                    // synchronised with the writer.
                    if (seen != first && seen != second)
                        ++torn;
                }
            });
        }
        for (int i = 0; i < 2000; ++i)
            Brand::use(i % 2 ? first : second);
        // Must come before the joins, as the readers loop until they see it.
        done = true;
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(torn.load(), 0);
    }
};

PELM_TEST_CLASS(BrandTests)
#include "BrandTests.moc"

/*
 * Checks the message and equality of PelmDataError. Some kinds carry the text they were given,
 * others have a fixed one, and the disconnected kind puts in the company name of the current
 * brand. That brand is shared state outside the error, so it is saved before each test and put
 * back afterwards.
 */
#include "PelmCore/records/PelmDataError.h"

#include "PelmCore/brand/Brand.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class PelmDataErrorTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_savedBrand = Brand::current(); }
    // Qt Test also runs this after a failed check, so a brand set by a test does not leak into
    // later ones.
    void cleanup() { Brand::use(m_savedBrand); }

    void messages_data()
    {
        QTest::addColumn<PelmDataError>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid response")
            << PelmDataError::invalidResponse(u"Notion returned an unreadable response."_s)
            << u"Notion returned an unreadable response."_s;
        QTest::newRow("invalid edit") << PelmDataError::invalidEdit(u"Use a date in YYYY-MM-DD format."_s)
                                      << u"Use a date in YYYY-MM-DD format."_s;
        // An empty text is passed through as it is; no standard message takes its place.
        QTest::newRow("source unavailable, empty text")
            << PelmDataError::sourceUnavailable(QString()) << QString();
        QTest::newRow("read-back failed")
            << PelmDataError::readbackFailed()
            << u"The save response could not be verified; refresh the source before editing again."_s;
        QTest::newRow("conflict")
            << PelmDataError::conflict()
            << u"This record changed since you opened it. Refresh it before saving your edits."_s;
    }

    void messages()
    {
        QFETCH(PelmDataError, error);
        QFETCH(QString, message);
        QCOMPARE(error.message(), message);
    }

    void disconnectedNamesTheBrandAtAskingTime()
    {
        // The error is built before either brand is set and is not rebuilt between them. Its
        // message must therefore look up the name on each call; a text stored at construction
        // would fail both comparisons.
        const PelmDataError error = PelmDataError::disconnected();
        BrandConfig brand = BrandConfig::pelm();
        brand.companyName = u"Northwind"_s;
        Brand::use(brand);
        QCOMPARE(error.message(), u"Sign in to Notion to load Northwind work."_s);

        brand.companyName = u"Borealis & Co"_s;
        Brand::use(brand);
        QCOMPARE(error.message(), u"Sign in to Notion to load Borealis & Co work."_s);
    }

    void casesWithTheSameTextDiffer()
    {
        // Equality covers the kind as well as the message, so callers can tell a refused edit from
        // a bad response even when the words are the same.
        QVERIFY(PelmDataError::invalidEdit(u"x"_s) != PelmDataError::invalidResponse(u"x"_s));
        QCOMPARE(PelmDataError::invalidEdit(u"x"_s).kind(), PelmDataError::Kind::invalidEdit);
    }

private:
    BrandConfig m_savedBrand;
};

PELM_TEST_CLASS(PelmDataErrorTest)

#include "PelmDataErrorTest.moc"

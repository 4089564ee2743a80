/*
 * Checks under which names the app's secrets are stored and how their values are cleaned before
 * saving. Before each test a brand with a known identifier is put in place and a SecureStore is
 * built over a backend in memory. Tests save through AppSecrets and then look at the result from
 * both sides, through the store and directly in the backend's items. The current brand is global
 * state, so it is set back after each test.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "support/MemorySecretBackend.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using PelmTest::MemorySecretBackend;

namespace {

// Lets QCOMPARE print readable text on a mismatch and keeps a missing secret apart from an empty
// one.
QString shownSecret(const std::optional<QString> &secret)
{
    return secret.value_or(u"<absent>"_s);
}

} // namespace

class AppSecretsTests final : public QObject {
    Q_OBJECT

private:
    // Shared with the store, so a test can inspect the raw items that lie beneath it.
    std::shared_ptr<MemorySecretBackend> m_backend;
    std::optional<SecureStore> m_store;

private Q_SLOTS:
    // Runs once before the tests. If the check fails, Qt Test runs none of them, since the
    // expected names would not hold.
    void initTestCase()
    {
        // The test host is no bundle: the names come from the brand.
        QVERIFY(!AppBundle::main().identifier());
    }

    void init()
    {
        BrandConfig brand = BrandConfig::pelm();
        brand.bundleIdentifier = u"com.example.acme"_s;
        Brand::use(brand);
        // A new backend for each test, so no secret carries over from one to the next.
        m_backend = std::make_shared<MemorySecretBackend>();
        m_store.emplace(m_backend);
    }

    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void namesFollowTheCurrentBrand()
    {
        QCOMPARE(AppSecrets::keychainNamespace(), u"com.example.acme"_s);
        QCOMPARE(AppSecrets::notionService(), u"com.example.acme.notion"_s);
        QCOMPARE(AppSecrets::aiService(), u"com.example.acme.ai"_s);
        QCOMPARE(AppSecrets::notionAccount(), u"integration-token"_s);

        BrandConfig other = Brand::current();
        other.bundleIdentifier = u"org.example.other"_s;
        // The names are worked out at each call: switching the brand in mid-test changes the
        // service name at once.
        Brand::use(other);
        QCOMPARE(AppSecrets::notionService(), u"org.example.other.notion"_s);
    }

    void notionTokenIsStoredTrimmedUnderItsItem()
    {
        QVERIFY(AppSecrets::saveNotionToken(*m_store, u" \t ntn_secret \r\n"_s));
        // Comparing the complete key list also shows that nothing was stored under a second name.
        QCOMPARE(m_backend->items.keys(),
                 QList<MemorySecretBackend::Key>({{u"com.example.acme.notion"_s, u"integration-token"_s}}));
        QCOMPARE(shownSecret(AppSecrets::notionToken(*m_store)), u"ntn_secret"_s);
        // Reads past AppSecrets, which shows that the value was trimmed on saving and not merely
        // on reading.
        QCOMPARE(shownSecret(m_store->get(AppSecrets::notionService(), AppSecrets::notionAccount())),
                 u"ntn_secret"_s);

        AppSecrets::deleteNotionToken(*m_store);
        QCOMPARE(shownSecret(AppSecrets::notionToken(*m_store)), u"<absent>"_s);
    }

    void aiKeysAreStoredTrimmedPerProvider()
    {
        // The leading character is a no-break space, which must be trimmed like ordinary white
        // space.
        QVERIFY(AppSecrets::saveAIKey(*m_store, u"\u00a0sk-open\n"_s, u"openai"_s));
        QVERIFY(AppSecrets::saveAIKey(*m_store, u"sk-ant"_s, u"anthropic"_s));
        // All providers share one service name, and the provider is the account within it.
        // Deleting one key therefore leaves the others in place.
        QCOMPARE(m_backend->items.value({u"com.example.acme.ai"_s, u"openai"_s}), QByteArray("sk-open"));
        QCOMPARE(shownSecret(AppSecrets::aiKey(*m_store, u"anthropic"_s)), u"sk-ant"_s);

        AppSecrets::deleteAIKey(*m_store, u"openai"_s);
        QCOMPARE(shownSecret(AppSecrets::aiKey(*m_store, u"openai"_s)), u"<absent>"_s);
        QCOMPARE(shownSecret(AppSecrets::aiKey(*m_store, u"anthropic"_s)), u"sk-ant"_s);
    }

    // A value with nothing left after trimming is refused with invalidValue before anything is
    // written, so a token saved earlier survives the failed attempt.
    void blankSecretsAreRefusedAndKeepTheEarlierOne()
    {
        QVERIFY(AppSecrets::saveNotionToken(*m_store, u"ntn_earlier"_s));
        const auto token = AppSecrets::saveNotionToken(*m_store, u"  \n "_s);
        QVERIFY(!token);
        QCOMPARE(token.error(), SecureStoreError::invalidValue());
        QCOMPARE(shownSecret(AppSecrets::notionToken(*m_store)), u"ntn_earlier"_s);

        const auto key = AppSecrets::saveAIKey(*m_store, u"\t"_s, u"deepseek"_s);
        QVERIFY(!key);
        QCOMPARE(key.error(), SecureStoreError::invalidValue());
        QCOMPARE(shownSecret(AppSecrets::aiKey(*m_store, u"deepseek"_s)), u"<absent>"_s);
    }
};

PELM_TEST_CLASS(AppSecretsTests)

#include "AppSecretsTests.moc"

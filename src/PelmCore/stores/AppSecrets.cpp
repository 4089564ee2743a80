/*
 * Saves, reads and deletes the Notion token and the providers' API keys by handing a SecureStore
 * the service and account that address each one. The service starts with the bundle's identifier,
 * so a changed identifier addresses other items.
 */
#include "PelmCore/stores/AppSecrets.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/stores/SecureStore.h"

using namespace Qt::StringLiterals;

namespace PelmCore::AppSecrets {

QString keychainNamespace()
{
    return AppBundle::main().identifier().value_or(Brand::current().bundleIdentifier);
}

QString notionService()
{
    return keychainNamespace() + u".notion"_s;
}

QString aiService()
{
    return keychainNamespace() + u".ai"_s;
}

QString notionAccount()
{
    return u"integration-token"_s;
}

std::optional<QString> notionToken(const SecureStore &store)
{
    return store.get(notionService(), notionAccount());
}

Result<void, SecureStoreError> saveNotionToken(const SecureStore &store, const QString &token)
{
    // Trimming comes first, so a token of nothing but white space reaches the store empty; the
    // store refuses it and the earlier token stays.
    return store.set(TextFolding::trimmed(token), notionService(), notionAccount());
}

void deleteNotionToken(const SecureStore &store)
{
    store.remove(notionService(), notionAccount());
}

std::optional<QString> aiKey(const SecureStore &store, const QString &provider)
{
    // The provider is the account, so the providers' keys lie side by side under one service.
    return store.get(aiService(), provider);
}

Result<void, SecureStoreError> saveAIKey(const SecureStore &store, const QString &key,
                                         const QString &provider)
{
    return store.set(TextFolding::trimmed(key), aiService(), provider);
}

void deleteAIKey(const SecureStore &store, const QString &provider)
{
    store.remove(aiService(), provider);
}

} // namespace PelmCore::AppSecrets

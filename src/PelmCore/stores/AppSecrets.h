#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/stores/SecureStoreError.h"

#include <QString>

#include <optional>

namespace PelmCore {

class SecureStore;

// The names of the application's secrets, so that every caller addresses the same keychain item,
// and shorthands that combine them with a store.
namespace AppSecrets {

// The running bundle's identifier, or the current brand's when the bundle has none; computed
// afresh at each call.
QString keychainNamespace();
// The service of the Notion integration token: the namespace followed by ".notion".
QString notionService();
// The service of the model providers' API keys: the namespace followed by ".ai".
QString aiService();
// The account of the Notion integration token.
QString notionAccount();

std::optional<QString> notionToken(const SecureStore &store);
// Stores the token trimmed of white space and line breaks at both ends.
Result<void, SecureStoreError> saveNotionToken(const SecureStore &store, const QString &token);
void deleteNotionToken(const SecureStore &store);

// The API key of a model provider, whose raw id is the account.
std::optional<QString> aiKey(const SecureStore &store, const QString &provider);
// Stores the key trimmed of white space and line breaks at both ends.
Result<void, SecureStoreError> saveAIKey(const SecureStore &store, const QString &key,
                                         const QString &provider);
void deleteAIKey(const SecureStore &store, const QString &provider);

} // namespace AppSecrets

} // namespace PelmCore

#pragma once

#include <QDeadlineTimer>
#include <QString>

namespace PelmCore::LegacySecretItems {

// Removes from the Secret Service the items of `service` and `account` that qtkeychain wrote in
// its binary mode (the secret's bytes as base64 text, marked with the attribute type "base64"), as
// earlier builds stored every secret. qtkeychain reads such an item when there is no text item,
// yet writing text leaves it beside the new one, where keyring tools may show the old secret.
// Best effort within `deadline`: an item that stays is never read while the text item is there.
void remove(const QString &service, const QString &account, QDeadlineTimer deadline);

} // namespace PelmCore::LegacySecretItems

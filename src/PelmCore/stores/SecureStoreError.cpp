#include "PelmCore/stores/SecureStoreError.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

QString SecureStoreError::message() const
{
    if (m_kind == Kind::invalidValue)
        return u"The secret is empty or could not be encoded."_s;
    const QString reason =
        m_systemMessage.isEmpty() ? u"Keychain error "_s + QString::number(m_status) : m_systemMessage;
    return u"Could not use the macOS Keychain: "_s + reason;
}

} // namespace PelmCore

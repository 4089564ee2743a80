#pragma once

#include "PelmCore/stores/SecretBackend.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace PelmTest {

// A keychain in memory: items by service and account, a log of the operations asked of it, and a
// failure to give for the next operation of one kind.
class MemorySecretBackend final : public PelmCore::SecretBackend {
public:
    using Key = QPair<QString, QString>;

    QMap<Key, QByteArray> items;
    // "read", "write" and "remove", in the order they were asked.
    mutable QStringList operations;
    mutable std::optional<PelmCore::SecureStoreError> nextReadFailure;
    std::optional<PelmCore::SecureStoreError> nextWriteFailure;
    std::optional<PelmCore::SecureStoreError> nextRemoveFailure;

    PelmCore::Result<std::optional<QByteArray>, PelmCore::SecureStoreError>
    read(const QString &service, const QString &account) const override
    {
        operations.append(QStringLiteral("read"));
        if (const auto failure = std::exchange(nextReadFailure, std::nullopt))
            return *failure;
        const auto found = items.constFind(Key(service, account));
        if (found == items.cend())
            return std::optional<QByteArray>();
        return std::optional<QByteArray>(*found);
    }

    PelmCore::Result<void, PelmCore::SecureStoreError> write(const QString &service, const QString &account,
                                                             const QByteArray &data) override
    {
        operations.append(QStringLiteral("write"));
        if (const auto failure = std::exchange(nextWriteFailure, std::nullopt))
            return *failure;
        items.insert(Key(service, account), data);
        return {};
    }

    PelmCore::Result<void, PelmCore::SecureStoreError> remove(const QString &service,
                                                              const QString &account) override
    {
        operations.append(QStringLiteral("remove"));
        if (const auto failure = std::exchange(nextRemoveFailure, std::nullopt))
            return *failure;
        items.remove(Key(service, account));
        return {};
    }
};

} // namespace PelmTest

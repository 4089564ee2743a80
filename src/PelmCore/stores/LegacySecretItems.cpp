#include "PelmCore/stores/LegacySecretItems.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>

using namespace Qt::StringLiterals;

namespace PelmCore::LegacySecretItems {

namespace {

const QString secretsName = u"org.freedesktop.secrets"_s;

// A blocking call that gives up when the deadline has passed.
QDBusMessage call(const QDBusConnection &bus, const QDBusMessage &message, QDeadlineTimer deadline)
{
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0)
        return {};
    return bus.call(message, QDBus::Block, remaining < 0 ? -1 : int(std::min<qint64>(remaining, INT_MAX)));
}

} // namespace

void remove(const QString &service, const QString &account, QDeadlineTimer deadline)
{
    static const QMetaType attributesType = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(attributesType);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // qtkeychain's own attributes: "server" is the service, "user" the account.
    const QMap<QString, QString> attributes{
        {u"server"_s, service}, {u"user"_s, account}, {u"type"_s, u"base64"_s}};
    QDBusMessage search = QDBusMessage::createMethodCall(
        secretsName, u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"SearchItems"_s);
    search << QVariant::fromValue(attributes);
    const QDBusMessage found = call(bus, search, deadline);
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty())
        return;
    // Only unlocked items: a locked one would need a prompt, and is not read while locked anyway.
    const auto items = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().constFirst());
    for (const QDBusObjectPath &item : items) {
        const QDBusMessage drop = QDBusMessage::createMethodCall(
            secretsName, item.path(), u"org.freedesktop.Secret.Item"_s, u"Delete"_s);
        if (call(bus, drop, deadline).type() != QDBusMessage::ReplyMessage)
            return;
    }
}

} // namespace PelmCore::LegacySecretItems

#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace PelmCore {

// Whether the workspace is connected to Notion, with the signed-in name or the reason it is not.
class ConnectionStatus final {
public:
    enum class Kind { connected, disconnected };

    static ConnectionStatus connected(std::optional<QString> name)
    {
        return ConnectionStatus(Kind::connected, std::move(name), {});
    }
    static ConnectionStatus disconnected(QString reason)
    {
        return ConnectionStatus(Kind::disconnected, std::nullopt, std::move(reason));
    }

    Kind kind() const { return m_kind; }
    bool isConnected() const { return m_kind == Kind::connected; }
    // The signed-in name of a connected status; absent when unknown or not connected.
    const std::optional<QString> &name() const { return m_name; }
    // The reason of a disconnected status; empty when connected.
    const QString &reason() const { return m_reason; }

    friend bool operator==(const ConnectionStatus &, const ConnectionStatus &) = default;

private:
    ConnectionStatus(Kind kind, std::optional<QString> name, QString reason)
        : m_kind(kind)
        , m_name(std::move(name))
        , m_reason(std::move(reason))
    {}

    Kind m_kind;
    std::optional<QString> m_name;
    QString m_reason;
};

} // namespace PelmCore

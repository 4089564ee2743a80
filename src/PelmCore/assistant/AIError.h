#pragma once

#include <QString>

namespace PelmCore {

// Why an assistant request failed, with the text the person sees.
class AIError final {
public:
    enum class Kind {
        // The settings cannot make a request (endpoint, model, key).
        invalidConfiguration,
        // The answer could not be read.
        invalidResponse,
        // The provider refused or reported an error.
        service,
        // The network failed or the request ran out of time.
        transport,
        // The person stopped the request; never shown.
        cancelled
    };

    static AIError invalidConfiguration(QString message)
    {
        return {Kind::invalidConfiguration, std::move(message)};
    }
    static AIError invalidResponse(QString message) { return {Kind::invalidResponse, std::move(message)}; }
    static AIError service(QString message) { return {Kind::service, std::move(message)}; }
    static AIError transport(QString message) { return {Kind::transport, std::move(message)}; }
    static AIError cancelled();
    static AIError timedOut();

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }

    friend bool operator==(const AIError &, const AIError &) = default;

private:
    AIError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description))
    {}

    Kind m_kind;
    QString m_description;
};

} // namespace PelmCore

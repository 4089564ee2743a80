#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// The language-model providers the assistant can talk to, in the order the settings offer them.
// The raw value names the provider in the stored configuration and is the keychain account of its
// API key.
class AIProvider final {
public:
    enum Case : quint8 { openAI, anthropic, deepSeek, ollama, compatible };

    constexpr AIProvider(Case value)
        : m_case(value)
    {}

    static const std::array<AIProvider, 5> &allCases();
    // Exactly one of the five raw values, case-sensitive and untrimmed.
    static std::optional<AIProvider> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString defaultModel() const;
    QString defaultBaseURL() const;
    // Every provider but the local one needs an API key.
    bool requiresKey() const { return m_case != ollama; }
    // Anthropic speaks the messages format; every other provider the chat-completions format.
    bool usesMessagesFormat() const { return m_case == anthropic; }

    friend constexpr bool operator==(AIProvider, AIProvider) = default;

private:
    Case m_case;
};

inline size_t qHash(AIProvider provider, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(provider.value()), seed);
}

} // namespace PelmCore

/*
 * Maps each provider to its stored name, its title and its default model and endpoint. The raw
 * values are looked up by the enum's number, the other texts by a switch on the case.
 */
#include "PelmCore/assistant/AIProvider.h"

#include "PelmCore/foundation/WrappedEnum.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {
// Must keep the order of `Case`, which indexes it: `deepSeek` is 2 and gives "deepseek". Changing
// a text makes configurations saved under the old one unreadable.
constexpr const char *rawValues[] = {"openai", "anthropic", "deepseek", "ollama", "compatible"};
} // namespace

const std::array<AIProvider, 5> &AIProvider::allCases()
{
    return WrappedEnum::allCases<AIProvider, 5>();
}

std::optional<AIProvider> AIProvider::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<AIProvider>(rawValues, rawValue);
}

QString AIProvider::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

QString AIProvider::title() const
{
    switch (m_case) {
    case openAI:
        return u"OpenAI"_s;
    case anthropic:
        return u"Anthropic"_s;
    case deepSeek:
        return u"DeepSeek V4.1 Flash"_s;
    case ollama:
        return u"Ollama (local)"_s;
    case compatible:
        return u"OpenAI-compatible"_s;
    }
    return {};
}

QString AIProvider::defaultModel() const
{
    switch (m_case) {
    case openAI:
    // `compatible` starts from the OpenAI defaults, here and in `defaultBaseURL`.
    case compatible:
        return u"gpt-4.1-mini"_s;
    case anthropic:
        return u"claude-sonnet-4-5"_s;
    case deepSeek:
        return u"deepseek-flash"_s;
    case ollama:
        return u"llama3.2"_s;
    }
    return {};
}

QString AIProvider::defaultBaseURL() const
{
    switch (m_case) {
    case openAI:
    case compatible:
        return u"https://api.openai.com/v1"_s;
    case anthropic:
        return u"https://api.anthropic.com/v1"_s;
    case deepSeek:
        return u"https://api.deepseek.com/v1"_s;
    case ollama:
        // Plain http passes `AIEndpoint::isAllowed` only because the host is this machine.
        return u"http://127.0.0.1:11434/v1"_s;
    }
    return {};
}

} // namespace PelmCore

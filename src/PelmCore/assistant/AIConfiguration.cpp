/*
 * Builds the assistant's configuration from provider defaults and moves it to and from the
 * settings as JSON bytes. `save` writes what `toJson` gives, and `current` reads it back through
 * `fromJson`, falling back to `defaults` as a whole. The keys in `toJson` and `fromJson` must stay
 * the same, or stored configurations stop being read.
 */
#include "PelmCore/assistant/AIConfiguration.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/json/JsonSyntax.h"
#include "PelmCore/platform/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Model names DeepSeek retired in favour of its Flash model; read as that model until the next save.
bool isRetiredDeepSeekModel(const QString &model)
{
    return model == "deepseek-chat"_L1 || model == "deepseek-reasoner"_L1 || model == "deepseek-v4-flash"_L1;
}

} // namespace

AIConfiguration AIConfiguration::make(AIProvider provider, const std::optional<QString> &model,
                                      const std::optional<QString> &baseURL, qint64 maxTokens)
{
    // Only an absent text takes the default; an empty one is present and stays empty.
    return {provider, model.value_or(provider.defaultModel()), baseURL.value_or(provider.defaultBaseURL()),
            maxTokens};
}

AIConfiguration AIConfiguration::defaults()
{
    return make(AIProvider::deepSeek, std::nullopt, std::nullopt, 2500);
}

AIConfiguration AIConfiguration::current()
{
    const QVariant stored = Settings().value(SettingKey::aiConfiguration);
    // A setting that was never saved gives an invalid variant, which also fails this test.
    if (stored.typeId() != QMetaType::QByteArray)
        return defaults();
    return fromJson(stored.toByteArray()).value_or(defaults());
}

void AIConfiguration::save() const
{
    Settings().setValue(SettingKey::aiConfiguration, toJson());
}

QString AIConfiguration::providerLabel() const
{
    // Trimming serves only the blank test; a model with surrounding spaces is shown with them.
    if (TextFolding::trimmed(model).isEmpty())
        return provider.title();
    return provider.title() + u" · "_s + model;
}

QByteArray AIConfiguration::toJson() const
{
    const QJsonObject object{{u"provider"_s, provider.rawValue()},
                             {u"model"_s, model},
                             {u"baseURL"_s, baseURL},
                             {u"maxTokens"_s, maxTokens}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AIConfiguration> AIConfiguration::fromJson(const QByteArray &bytes)
{
    // Qt takes a raw control character inside a string as text; the value is saved as strict JSON,
    // which never holds one.
    if (JsonSyntax::hasRawControlCharacter(bytes))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Covers syntax errors too, since a failed parse leaves a null document.
    if (!document.isObject())
        return std::nullopt;
    JsonFieldReader reader(document.object());
    const QString providerText = reader.string("provider");
    const QString model = reader.string("model");
    const QString baseURL = reader.string("baseURL");
    const std::optional<qint64> maxTokens = reader.optionalInteger("maxTokens");
    const std::optional<AIProvider> provider = AIProvider::fromRawValue(providerText);
    // The reader's failure is tested once, after all the fields were read. An unknown provider or
    // an absent length rejects the whole value.
    if (reader.failed() || !provider || !maxTokens)
        return std::nullopt;

    AIConfiguration configuration{*provider, model, baseURL, *maxTokens};
    // Bound to the DeepSeek provider: a "compatible" configuration naming "deepseek-chat" keeps
    // that model.
    if (configuration.provider == AIProvider::deepSeek && isRetiredDeepSeekModel(configuration.model))
        configuration.model = AIProvider(AIProvider::deepSeek).defaultModel();
    return configuration;
}

} // namespace PelmCore

#pragma once

#include "PelmCore/assistant/AIProvider.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace PelmCore {

// The user's choice of provider, model, endpoint and answer length, kept in the settings under
// `SettingKey::aiConfiguration` as the bytes of one JSON object. API keys are never part of it:
// they live in the secure store, one per provider.
struct AIConfiguration {
    AIProvider provider = AIProvider::deepSeek;
    QString model;
    // The endpoint base the request address is built from; it may name the full request address.
    QString baseURL;
    // The requested answer length; requests send at least 64.
    qint64 maxTokens = 2500;

    // A missing model or base takes the provider's default; given texts are kept as they are.
    static AIConfiguration make(AIProvider provider, const std::optional<QString> &model,
                                const std::optional<QString> &baseURL, qint64 maxTokens);
    // DeepSeek Flash with its public base and 2,500 tokens.
    static AIConfiguration defaults();

    // The stored configuration, read afresh at each call; anything unreadable gives the whole
    // default, never a mix of stored and default fields.
    static AIConfiguration current();
    // Replaces the stored configuration.
    void save() const;

    // The provider's title, then " · " and the model when one is set; a blank model adds nothing.
    QString providerLabel() const;

    // The stored form and its reading (the old DeepSeek model names read as the current one).
    QByteArray toJson() const;
    static std::optional<AIConfiguration> fromJson(const QByteArray &bytes);

    friend bool operator==(const AIConfiguration &, const AIConfiguration &) = default;
};

} // namespace PelmCore

#pragma once

#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/stores/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QNetworkAccessManager;

namespace Pelmora {

class PelmButton;
class PelmLabel;
class TokenField;

// Where the assistant is connected to a provider: the provider, model and endpoint edited on a
// copy of the stored configuration that only "Save" writes back; the provider's API key stored or
// removed in the secure store at once by its own buttons; and a connection test with what is typed
// now. A key is only ever held in the masked field and the secure store.
class AISettingsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{620, 560};
    using OpenLink = std::function<void(const QUrl &)>;

    QSize sizeHint() const override { return sheetSize; }

    // `network` outlives the view. `openLink` opens a provider's key page through the link rule.
    AISettingsView(PelmCore::SecureStore secrets, QNetworkAccessManager &network, OpenLink openLink,
                   QWidget *parent = nullptr);

    const PelmCore::AIConfiguration &configuration() const { return m_configuration; }
    bool hasKey() const { return m_hasKey; }
    bool testing() const { return m_testing; }
    // A key is on its way to the secure store.
    bool saving() const { return m_saving; }
    const std::optional<QString> &status() const { return m_status; }
    const std::optional<QString> &error() const { return m_error; }

    // The provider's page for creating API keys; none for the local and compatible providers.
    static std::optional<QUrl> keyURL(PelmCore::AIProvider provider);
    // The key page link's text: "Create a" or "Create an" as the provider's name is spoken.
    static QString keyLinkText(PelmCore::AIProvider provider);

Q_SIGNALS:
    // "Save" stored the configuration and any typed key; the view then asks to close.
    void saved();
    void closeRequested();
    // A connection test ended, whichever way.
    void testFinished();
    // Storing a typed key ended, whichever way.
    void keySaveFinished();

private:
    void providerChosen(int index);
    void refreshKeyState();
    // Stores the typed key; `shownOn` reads "Saving…" until the store answers.
    QCoro::Task<bool> saveKey(PelmButton *shownOn);
    void removeKey();
    QCoro::Task<> save();
    void setSaving(PelmButton *shownOn, bool saving);
    QCoro::Task<> test();
    QString typedKey() const;
    void setStatus(const std::optional<QString> &status);
    void setError(const std::optional<QString> &error);
    void syncProvider();

    PelmCore::SecureStore m_secrets;
    QNetworkAccessManager &m_network;
    OpenLink m_openLink;
    PelmCore::AIConfiguration m_configuration;
    bool m_hasKey = false;
    bool m_testing = false;
    bool m_saving = false;
    std::optional<QString> m_status;
    std::optional<QString> m_error;

    QComboBox *m_provider;
    TokenField *m_model;
    TokenField *m_endpoint;
    QWidget *m_keySection;
    TokenField *m_key;
    PelmButton *m_saveKey;
    PelmButton *m_removeKey;
    PelmButton *m_keyLink;
    PelmLabel *m_ollamaNote;
    PelmButton *m_test;
    PelmButton *m_save;
    PelmLabel *m_statusLine;
    PelmLabel *m_errorLine;
};

} // namespace Pelmora

/*
 * Builds the sheet where a person picks an AI provider, model and endpoint, and stores or tries a
 * key. Edits go straight into one in-memory configuration, which is written out only by the main
 * save button; the key travels separately, through the secret store, filed under the provider's
 * raw value. Changing the provider resets the form and then re-reads whether a key exists. Storing
 * a key and testing the connection are coroutines that resume on the sheet, so each checks that
 * the sheet still exists before touching it. Results end up in a status line and an error line.
 */
#include "Pelmora/assistant/AISettingsView.h"

#include "PelmCore/assistant/AIClient.h"
#include "PelmCore/platform/PlatformWording.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/SheetHeader.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Longest part of a model's reply shown after a successful test, in characters; a reply of 200 is
// cut to its first 60.
constexpr qsizetype repliedLength = 60;

PelmLabel *fieldLabel(const QString &text)
{
    return new PelmLabel(text, PelmFont::sans(11, QFont::DemiBold), &BrandColors::ink);
}

PelmLabel *note(const QString &text, const QFont &font)
{
    auto *label = new PelmLabel(text, font, &BrandColors::muted);
    label->setWordWrap(true);
    return label;
}

// A plain field in the look of the key field: the same raised ground, outline and face.
TokenField *plainField(const QString &label, const QString &identifier)
{
    auto *field = new TokenField;
    // Model names and endpoints are not secret, so the text is shown as typed and the usual
    // context menu is available.
    field->setEchoMode(QLineEdit::Normal);
    field->setContextMenuPolicy(Qt::DefaultContextMenu);
    field->setPrompt(label);
    field->setObjectName(identifier);
    return field;
}

QVBoxLayout *fieldColumn(const QString &label, TokenField *field, const QString &help)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(7);
    column->addWidget(fieldLabel(label));
    column->addWidget(field);
    column->addWidget(note(help, PelmFont::mono(8.5, QFont::Normal)));
    return column;
}

PelmButton *button(PelmButtonStyle style, const QString &text, const QString &identifier)
{
    auto *made = new PelmButton(style, text);
    made->setObjectName(identifier);
    if (style == PelmButtonStyle::link)
        made->setLabelFont(PelmFont::sans(10.5, QFont::Normal));
    return made;
}

} // namespace

// Gives the page where a key for this provider is made, or nothing when there is no single such
// page. The caller hides the link in that case, so an empty result is normal and not an error.
std::optional<QUrl> AISettingsView::keyURL(AIProvider provider)
{
    switch (provider.value()) {
    case AIProvider::openAI:
        return QUrl(u"https://platform.openai.com/api-keys"_s);
    case AIProvider::anthropic:
        return QUrl(u"https://console.anthropic.com/settings/keys"_s);
    case AIProvider::deepSeek:
        return QUrl(u"https://platform.deepseek.com/api_keys"_s);
    case AIProvider::ollama:
    case AIProvider::compatible:
        break;
    }
    return std::nullopt;
}

// Builds the link's caption. The article is chosen per provider because it depends on how the
// title is spoken, giving "Create an …" or "Create a …". A new provider needs a case here and in
// keyURL.
QString AISettingsView::keyLinkText(AIProvider provider)
{
    QString article;
    switch (provider.value()) {
    case AIProvider::openAI:
    case AIProvider::anthropic:
    case AIProvider::ollama:
    case AIProvider::compatible:
        article = u"an"_s;
        break;
    case AIProvider::deepSeek:
        article = u"a"_s;
        break;
    }
    return u"Create "_s + article + u' ' + provider.title() + u" API key"_s;
}

AISettingsView::AISettingsView(SecureStore secrets, QNetworkAccessManager &network, OpenLink openLink,
                               QWidget *parent)
    : QWidget(parent)
    , m_secrets(std::move(secrets))
    , m_network(network)
    , m_openLink(std::move(openLink))
    , m_configuration(AIConfiguration::current())
    , m_provider(new OptionPicker)
    , m_model(plainField(u"Model"_s, u"ai-model"_s))
    , m_endpoint(plainField(u"Endpoint"_s, u"ai-endpoint"_s))
    , m_keySection(new QWidget)
    , m_key(new TokenField)
    , m_saveKey(button(PelmButtonStyle::quiet, u"Save key"_s, u"save-ai-key"_s))
    , m_removeKey(button(PelmButtonStyle::link, u"Remove key"_s, u"remove-ai-key"_s))
    , m_keyLink(button(PelmButtonStyle::link, QString(), u"ai-key-page"_s))
    , m_ollamaNote(
          note(u"Ollama runs locally and does not need a key. Start it with `ollama serve` and pull a "
               u"model first."_s,
               PelmFont::sans(10.5, QFont::Normal)))
    , m_test(button(PelmButtonStyle::quiet, u"Test connection"_s, u"test-ai-connection"_s))
    , m_save(button(PelmButtonStyle::primary, u"Save"_s, u"save-ai-settings"_s))
    , m_statusLine(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal),
                                 [this] {
                                     // The colour hangs on the wording: a status beginning with
                                     // "Connected" gets the success colour, and others, such as
                                     // "Key removed.", stay muted. Rewording the message set in
                                     // test() would silently lose the colour.
                                     return m_status && m_status->startsWith(u"Connected"_s)
                                                ? PelmColor::ok()
                                                : BrandColors::muted();
                                 }))
    , m_errorLine(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &PelmColor::danger))
{
    setObjectName(u"ai-settings"_s);
    // Fixed in width; over a shorter window the content scrolls.
    setFixedWidth(sheetSize.width());
    setMaximumHeight(sheetSize.height());
    resize(sheetSize);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header = new SheetHeader(u"Bring your own model"_s, u"AI settings"_s, u"close-ai-settings"_s);
    connect(header, &SheetHeader::closeRequested, this, &AISettingsView::closeRequested);
    root->addWidget(header);
    root->addWidget(new HairlineRule);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *provider = new QVBoxLayout;
    provider->setSpacing(8);
    provider->addWidget(fieldLabel(u"Provider"_s));
    m_provider->setObjectName(u"ai-provider"_s);
    m_provider->setAccessibleName(u"Provider"_s);
    m_provider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each entry carries the provider's raw value as its data. Both the initial selection and
    // providerChosen go by that value, so titles and order can change freely.
    for (const AIProvider each : AIProvider::allCases())
        m_provider->addItem(each.title(), each.rawValue());
    provider->addWidget(m_provider, 0, Qt::AlignLeft);
    column->addLayout(provider);

    column->addLayout(fieldColumn(u"Model"_s, m_model, u"The exact model ID your provider expects."_s));
    column->addLayout(fieldColumn(u"Endpoint"_s, m_endpoint,
                                  u"HTTPS endpoint, or a local Ollama URL. The app adds /chat/completions or "
                                  u"/messages."_s));

    m_ollamaNote->setObjectName(u"ollama-note"_s);
    column->addWidget(m_ollamaNote);

    auto *key = new QVBoxLayout(m_keySection);
    key->setContentsMargins(0, 0, 0, 0);
    key->setSpacing(7);
    key->addWidget(fieldLabel(u"API key"_s));
    m_key->setObjectName(u"ai-key"_s);
    key->addWidget(m_key);
    auto *keyButtons = new QHBoxLayout;
    keyButtons->setSpacing(10);
    keyButtons->addWidget(m_saveKey);
    keyButtons->addWidget(m_removeKey);
    keyButtons->addStretch(1);
    key->addLayout(keyButtons);
    key->addWidget(
        note(PlatformWording::text(PlatformText::aiKeyStorageNote), PelmFont::mono(8.5, QFont::Normal)));
    key->addWidget(m_keyLink, 0, Qt::AlignLeft);
    column->addWidget(m_keySection);

    // The status and error lines stand beside the buttons, where they are read without scrolling
    // however long the form above them is.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(m_test);
    actions->addWidget(m_save);
    auto *outcome = new QVBoxLayout;
    outcome->setSpacing(4);
    m_statusLine->setObjectName(u"ai-status"_s);
    m_statusLine->setWordWrap(true);
    // The ignored width hint keeps a long message from widening the row; the line takes the space
    // left beside the buttons and wraps within it. The error line does the same.
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusLine->hide();
    outcome->addWidget(m_statusLine);
    m_errorLine->setObjectName(u"ai-error"_s);
    m_errorLine->setWordWrap(true);
    m_errorLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_errorLine->hide();
    outcome->addWidget(m_errorLine);
    actions->addLayout(outcome, 1);
    actions->addStretch(0);
    column->addLayout(actions);
    column->addWidget(
        note(u"The assistant can read the records this app has already loaded. It cannot create, "
             u"edit, send, deploy, or change permissions. Prompts are sent directly to the "
             u"provider you choose."_s,
             PelmFont::mono(8.5, QFont::Normal)));
    column->addStretch(1);
    root->addWidget(new PelmScrollArea(content), 1);

    // The fields are filled before the signals are connected, from the configuration loaded at
    // construction.
    m_provider->setCurrentIndex(m_provider->findData(m_configuration.provider.rawValue()));
    m_model->setText(m_configuration.model);
    m_endpoint->setText(m_configuration.baseURL);
    // This signal comes only from a choice made by the user, so setting the index in code does not
    // reset the model and endpoint to defaults.
    connect(m_provider, &QComboBox::activated, this, &AISettingsView::providerChosen);
    // Only typing is reported here. When providerChosen fills the fields itself, it has already
    // updated the configuration.
    connect(m_model, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_configuration.model = text; });
    connect(m_endpoint, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_configuration.baseURL = text; });
    // Unlike the two fields above, this one also reacts to changes made in code, so clearing the
    // key after a save or a provider change disables the button too.
    connect(m_key, &QLineEdit::textChanged, this, [this] { m_saveKey->setEnabled(!typedKey().isEmpty()); });
    connect(m_saveKey, &PelmButton::clicked, this, [this] { saveKey(m_saveKey); });
    connect(m_removeKey, &PelmButton::clicked, this, &AISettingsView::removeKey);
    connect(m_keyLink, &PelmButton::clicked, this, [this] {
        if (const std::optional<QUrl> url = keyURL(m_configuration.provider))
            m_openLink(*url);
    });
    connect(m_test, &PelmButton::clicked, this, [this] { test(); });
    connect(m_save, &PelmButton::clicked, this, [this] { save(); });

    m_saveKey->setEnabled(false);
    syncProvider();
    refreshKeyState();
}

// Surrounding whitespace, common in pasted keys, is dropped. Every use of the typed key goes
// through here, so a field holding only spaces counts as empty.
QString AISettingsView::typedKey() const
{
    return m_key->text().trimmed();
}

// Shows the parts that fit the current provider: either the key section or the Ollama note, never
// both. It reads the configuration, so the provider must be set there first.
void AISettingsView::syncProvider()
{
    const AIProvider provider = m_configuration.provider;
    m_ollamaNote->setVisible(!provider.requiresKey());
    m_keySection->setVisible(provider.requiresKey());
    const std::optional<QUrl> page = keyURL(provider);
    m_keyLink->setVisible(page.has_value());
    m_keyLink->setText(keyLinkText(provider));
}

void AISettingsView::providerChosen(int index)
{
    const std::optional<AIProvider> provider =
        AIProvider::fromRawValue(m_provider->itemData(index).toString());
    // Picking the current provider again leaves early, which preserves a model or endpoint edited
    // by hand.
    if (!provider || *provider == m_configuration.provider)
        return;
    m_configuration.provider = *provider;
    // The former provider's model and endpoint are replaced in memory, not remembered; switching
    // away and back gives the defaults. Nothing is written until save().
    m_configuration.model = provider->defaultModel();
    m_configuration.baseURL = provider->defaultBaseURL();
    m_model->setText(m_configuration.model);
    m_endpoint->setText(m_configuration.baseURL);
    // A key typed for one provider is never saved under another.
    m_key->clear();
    syncProvider();
    refreshKeyState();
}

// Looks up the stored key for the current provider and adapts the prompt and the remove button. It
// must run again after anything that changes the provider or the stored key. An empty stored value
// counts as no key.
void AISettingsView::refreshKeyState()
{
    const std::optional<QString> key = AppSecrets::aiKey(m_secrets, m_configuration.provider.rawValue());
    m_hasKey = key && !key->isEmpty();
    m_key->setPrompt(m_hasKey ? PlatformWording::text(PlatformText::aiKeySavedPrompt)
                              : u"Paste the provider key"_s);
    m_removeKey->setVisible(m_hasKey);
}

// Stores the typed key and tells whether the caller may go on: true also when there was nothing to
// store, false only when the store refused. The argument names the button that shows the progress
// text, as both the key's own button and the main save come through here.
QCoro::Task<bool> AISettingsView::saveKey(PelmButton *shownOn)
{
    const QString key = typedKey();
    if (key.isEmpty())
        co_return true;
    // The keychain may take its time to answer, or never: the sheet waits without holding up the
    // window, and nothing that would change what is being stored can be used meanwhile.
    setSaving(shownOn, true);
    // The sheet may be closed during the wait. The guarded pointer detects that, and the local
    // copy of the store keeps the call from relying on a member of a destroyed sheet.
    const QPointer<AISettingsView> self(this);
    const SecureStore secrets = m_secrets;
    const Result<void, SecureStoreError> stored =
        co_await secrets.setAsync(key, AppSecrets::aiService(), m_configuration.provider.rawValue());
    if (!self)
        co_return stored.hasValue();
    // Controls are released before the result is handled. On success, clearing the field then
    // disables the key button again; on failure the typed key stays in place, so it can be
    // retried.
    setSaving(shownOn, false);
    if (stored) {
        m_key->clear();
        refreshKeyState();
        setStatus(PlatformWording::text(PlatformText::aiKeySaved));
        setError(std::nullopt);
    } else {
        setError(stored.error().message());
    }
    Q_EMIT keySaveFinished();
    co_return stored.hasValue();
}

// Locks or unlocks the controls around a key save. Both calls of one save must pass the same
// button, or its "Saving…" text would remain.
void AISettingsView::setSaving(PelmButton *shownOn, bool saving)
{
    m_saving = saving;
    if (shownOn == m_saveKey)
        m_saveKey->setText(saving ? u"Saving…"_s : u"Save key"_s);
    else
        m_save->setText(saving ? u"Saving…"_s : u"Save"_s);
    // Unlocking is not enough for this button: it also needs a typed key.
    m_saveKey->setEnabled(!saving && !typedKey().isEmpty());
    m_save->setEnabled(!saving);
    m_removeKey->setEnabled(!saving);
    m_provider->setEnabled(!saving);
    m_key->setReadOnly(saving);
}

// Deletes the stored key of the current provider only, and discards any text typed in the field as
// well.
void AISettingsView::removeKey()
{
    AppSecrets::deleteAIKey(m_secrets, m_configuration.provider.rawValue());
    m_key->clear();
    refreshKeyState();
    setStatus(u"Key removed."_s);
}

// Writes the settings first, then any typed key. If the key cannot be stored, the sheet stays open
// with the error showing, though the provider, model and endpoint are already saved. Without a
// typed key it closes at once and leaves a stored one alone.
QCoro::Task<> AISettingsView::save()
{
    // Stored as shown, unchecked: the assistant's own checks say what is wrong when it is asked.
    m_configuration.save();
    if (!typedKey().isEmpty()) {
        const QPointer<AISettingsView> self(this);
        const bool stored = co_await saveKey(m_save);
        if (!self || !stored)
            co_return;
    }
    Q_EMIT saved();
    Q_EMIT closeRequested();
}

// Tries the form as it stands, including unsaved edits. The button is disabled for the duration,
// so a second click cannot start an overlapping test.
QCoro::Task<> AISettingsView::test()
{
    m_testing = true;
    m_test->setEnabled(false);
    m_test->setText(u"Testing…"_s);
    // Clears the previous outcome, so an old success or error cannot be taken for the result of
    // this run.
    setError(std::nullopt);
    setStatus(std::nullopt);
    // A typed key is tried without being stored.
    const QString typed = typedKey();
    // A typed key wins over the stored one, which lets a replacement be tried before it overwrites
    // the old key.
    const std::optional<QString> key =
        typed.isEmpty() ? AppSecrets::aiKey(m_secrets, m_configuration.provider.rawValue()) : typed;
    const QPointer<AISettingsView> self(this);
    // The client lives as long as its request: closing the sheet does not stop the test, whose
    // outcome then shows nowhere.
    auto client = std::make_shared<AIClient>(m_network);
    const Result<QString, AIError> reply = co_await client->test(m_configuration, key);
    if (!self)
        co_return;
    if (reply)
        setStatus(u"Connected. Model replied: "_s + reply->left(repliedLength));
    else
        setError(reply.error().description());
    m_testing = false;
    m_test->setEnabled(true);
    m_test->setText(u"Test connection"_s);
    Q_EMIT testFinished();
}

void AISettingsView::setStatus(const std::optional<QString> &status)
{
    // Set before the label changes, because the label's colour function reads this member. No
    // value hides the line.
    m_status = status;
    m_statusLine->setText(status.value_or(QString()));
    m_statusLine->setVisible(status.has_value());
}

void AISettingsView::setError(const std::optional<QString> &error)
{
    m_error = error;
    m_errorLine->setText(error.value_or(QString()));
    m_errorLine->setVisible(error.has_value());
}

} // namespace Pelmora

/*
 * Runs the sheet that connects Notion: take a credential, load the data sources it can see, map
 * them to collections and save the result. Handlers change the members (token flag, sources,
 * mapping, status, error) and then call render(), which copies that state into the widgets. Loads
 * run as a coroutine, and m_loadGeneration decides whether a result still counts when it arrives.
 * Mapping rows are rebuilt when the list of sources changes, while render() only sets their
 * selection. Saving or forgetting a mapping updates the brand, reloads the connection and asks for
 * the sheet to close.
 */
#include "Pelmora/settings/WorkspaceSetupView.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/BrandLoader.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/platform/PlatformWording.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/controls/SheetHeader.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/settings/SourceMappingRow.h"
#include "Pelmora/settings/SourcePicker.h"

#include <QBoxLayout>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Notion's page of the integrations a person has made.
const QString integrationsPage = u"https://www.notion.so/my-integrations"_s;

PelmLabel *mutedText(const QString &text, const QFont &font)
{
    auto *label = new PelmLabel(text, font, &BrandColors::muted);
    label->setWordWrap(true);
    return label;
}

PelmLabel *sectionHeading(const QString &text)
{
    return new PelmLabel(text, PelmFont::sans(11, QFont::DemiBold), &BrandColors::ink);
}

PelmButton *linkButton(const QString &text, const QString &identifier)
{
    auto *button = new PelmButton(PelmButtonStyle::link, text);
    button->setLabelFont(PelmFont::sans(10.5, QFont::Normal));
    button->setObjectName(identifier);
    return button;
}

PelmButton *quietButton(const QString &text, const QString &identifier)
{
    auto *button = new PelmButton(PelmButtonStyle::quiet, text);
    button->setObjectName(identifier);
    return button;
}

} // namespace

// makeService reads the token each time it is called rather than once here, so a load started
// after a save or a removal works with the token as it then stands.
WorkspaceSetupView::Services WorkspaceSetupView::systemServices()
{
    return {
        .secrets = SecureStore(),
        .bindings = WorkspaceBindingStore(),
        .makeService =
            [](const SecureStore &secrets) { return NotionService(AppSecrets::notionToken(secrets)); },
    };
}

// Creates every widget in the initialiser list and arranges them in the body. Members are
// initialised in the order the class declares them, so m_mappingTable has to be declared before
// m_mappingRows, which is installed on it as its layout.
WorkspaceSetupView::WorkspaceSetupView(WorkspaceModel &model, Services services, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_tokenField(new TokenField)
    , m_saveToken(quietButton(u"Save token"_s, u"save-token"_s))
    , m_signIn(quietButton(u"Sign in with Notion"_s, u"sign-in-with-notion"_s))
    , m_useExisting(quietButton(u"Use existing sign-in"_s, u"use-existing-sign-in"_s))
    , m_integrations(linkButton(u"Notion integrations"_s, u"notion-integrations"_s))
    , m_removeToken(linkButton(u"Remove token"_s, u"remove-token"_s))
    , m_tokenNeeded(new PelmLabel(u"This Notion helper reads the workspace only with an integration token. "
                                  u"Paste one above and save it."_s,
                                  PelmFont::sans(10.5, QFont::Normal), &PelmColor::warn))
    , m_spinner(new PelmSpinner(u"Loading"_s))
    , m_workspaceLine(new PelmLabel(QString(), PelmFont::mono(10, QFont::Normal), &BrandColors::muted))
    , m_sourcesLine(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &BrandColors::muted))
    , m_statusLine(new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &PelmColor::ok))
    , m_mappingTable(new QWidget)
    , m_mappingRows(new QVBoxLayout(m_mappingTable))
    , m_errorLine(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &PelmColor::danger))
    , m_saveWorkspace(new PelmButton(PelmButtonStyle::primary, u"Save workspace"_s))
    , m_forget(linkButton(u"Forget saved mapping"_s, u"forget-saved-mapping"_s))
    , m_tokenState(new PelmLabel(QString(), PelmFont::mono(8.5, QFont::Normal), &BrandColors::muted))
{
    setObjectName(u"workspace-setup"_s);
    setFixedSize(sheetSize);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header =
        new SheetHeader(u"Workspace connection"_s, u"Connect Notion"_s, u"close-workspace-setup"_s);
    root->addWidget(header);
    root->addWidget(new HairlineRule);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    // 1 · Credential
    auto *credential = new QVBoxLayout;
    credential->setSpacing(8);
    credential->addWidget(sectionHeading(u"1 · Credential"_s));
    credential->addWidget(mutedText(PlatformWording::text(PlatformText::notionCredentialHint),
                                    PelmFont::sans(10.5, QFont::Normal)));
    m_tokenField->setObjectName(u"notion-token"_s);
    credential->addWidget(m_tokenField);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // All five buttons are always in the row; render() hides those that don't apply, and the
    // layout closes the gaps.
    for (PelmButton *button : {m_saveToken, m_signIn, m_useExisting, m_integrations, m_removeToken})
        buttons->addWidget(button);
    buttons->addStretch(1);
    credential->addLayout(buttons);
    m_tokenNeeded->setObjectName(u"token-needed"_s);
    m_tokenNeeded->setWordWrap(true);
    credential->addWidget(m_tokenNeeded);
    credential->addWidget(
        mutedText(u"In Notion, share each database with the integration before loading. A token "
                  u"without shared databases will show no results."_s,
                  PelmFont::mono(8.5, QFont::Normal)));
    column->addLayout(credential);

    column->addWidget(new HairlineRule);

    // 2 · Workspace
    auto *workspace = new QVBoxLayout;
    workspace->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(sectionHeading(u"2 · Workspace"_s));
    heading->addStretch(1);
    heading->addWidget(m_spinner);
    workspace->addLayout(heading);
    m_workspaceLine->setObjectName(u"workspace-name"_s);
    workspace->addWidget(m_workspaceLine);
    m_sourcesLine->setObjectName(u"workspace-sources"_s);
    m_sourcesLine->setWordWrap(true);
    workspace->addWidget(m_sourcesLine);
    m_statusLine->setObjectName(u"workspace-setup-status"_s);
    m_statusLine->setWordWrap(true);
    workspace->addWidget(m_statusLine);
    column->addLayout(workspace);

    m_mappingTable->setObjectName(u"mapping-table"_s);
    m_mappingRows->setContentsMargins(0, 0, 0, 0);
    m_mappingRows->setSpacing(10);
    column->addWidget(m_mappingTable);

    m_errorLine->setObjectName(u"workspace-setup-error"_s);
    m_errorLine->setWordWrap(true);
    column->addWidget(m_errorLine);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_saveWorkspace->setObjectName(u"save-workspace"_s);
    footer->addWidget(m_saveWorkspace);
    footer->addWidget(m_forget);
    footer->addStretch(1);
    m_tokenState->setObjectName(u"token-state"_s);
    footer->addWidget(m_tokenState);
    column->addLayout(footer);
    column->addStretch(1);

    auto *scroll = new PelmScrollArea(content);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(scroll, 1);

    connect(header, &SheetHeader::closeRequested, this, &WorkspaceSetupView::closeRequested);
    // Each edit of the field runs render(), which is how the save button follows the text. It also
    // means that render() must not change the field's text, or it would call itself.
    connect(m_tokenField, &QLineEdit::textChanged, this, &WorkspaceSetupView::render);
    connect(m_saveToken, &PelmButton::clicked, this, &WorkspaceSetupView::saveToken);
    connect(m_signIn, &PelmButton::clicked, this, &WorkspaceSetupView::signIn);
    connect(m_useExisting, &PelmButton::clicked, this, &WorkspaceSetupView::loadSources);
    connect(m_integrations, &PelmButton::clicked, this, &WorkspaceSetupView::openIntegrations);
    connect(m_removeToken, &PelmButton::clicked, this, &WorkspaceSetupView::removeToken);
    connect(m_saveWorkspace, &PelmButton::clicked, this, &WorkspaceSetupView::saveWorkspace);
    connect(m_forget, &PelmButton::clicked, this, &WorkspaceSetupView::forgetMapping);
    // Only these two fields matter to the sheet. A new identity needs just a redraw, while a new
    // route can also move the focus and drop a status line.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::verifiedIdentity)
            render();
        else if (field == WorkspaceModel::Field::signInRoute)
            signInRouteChanged();
    });
    connect(&m_model.connection(), &ConnectionManager::connectingChanged, this, &WorkspaceSetupView::render);
    // The token field takes the keyboard as the sheet opens: every way to a credential that the
    // window offers leads there.
    setFocusProxy(m_tokenField);
    // This pass gives the widgets their first texts and visibility; the stored token and mapping
    // come in later, with appear().
    render();
}

WorkspaceSetupView::~WorkspaceSetupView() = default;

void WorkspaceSetupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once. exchange returns the old flag and sets it, so appear()
    // runs on the first show alone and later ones don't overwrite choices that are not saved yet.
    if (std::exchange(m_appeared, true))
        return;
    appear();
}

// Takes up the stored state, then loads at once if there is a token or a verified identity to load
// with. Otherwise it only redraws and waits for the user.
void WorkspaceSetupView::appear()
{
    m_hasToken = AppSecrets::notionToken(m_services.secrets).has_value();
    if (const std::optional<WorkspaceBinding> binding = m_services.bindings.load()) {
        m_workspaceName = binding->workspaceName.value_or(QString());
        // Only the data source IDs are taken from the binding, keyed by the collection's raw
        // value. Having them in m_mapping before the load keeps runLoad from replacing the saved
        // mapping with an automatic one.
        for (auto entry = binding->collections.cbegin(); entry != binding->collections.cend(); ++entry)
            m_mapping.insert(entry.key(), entry.value().dataSourceID);
    }
    if (m_hasToken || m_model.verifiedIdentity())
        loadSources();
    else
        render();
}

// Stores the pasted token and starts a load with it. If the store refuses, the text stays in the
// field and the token flag is unchanged, so the user can try again.
void WorkspaceSetupView::saveToken()
{
    if (m_tokenField->text().trimmed().isEmpty())
        return;
    const Result<void, SecureStoreError> saved =
        AppSecrets::saveNotionToken(m_services.secrets, m_tokenField->text());
    if (!saved) {
        m_error = saved.error().message();
        render();
        return;
    }
    // Clearing emits textChanged, so render() already runs once here, before the token flag is
    // set; the render() at the end shows the final state.
    m_tokenField->clear();
    m_hasToken = true;
    // An empty mapping makes the next load map automatically, so choices made under the previous
    // token don't carry over to this one.
    m_mapping.clear();
    m_error.reset();
    loadSources();
    // This has to follow loadSources(), which resets m_status and would wipe the line.
    m_status = u"Token saved. Loading databases…"_s;
    render();
}

// Starts the browser sign-in and reports how the start went. Nothing here waits for the end: a new
// identity reaches the sheet through the model's changed signal, which only redraws, so the user
// still starts the load with the existing sign-in button.
void WorkspaceSetupView::signIn()
{
    switch (m_model.connection().signIn()) {
    case ConnectionManager::SignInStart::started:
        m_status = u"Finish sign-in in your browser, then load the workspace."_s;
        break;
    case ConnectionManager::SignInStart::previewMode:
    case ConnectionManager::SignInStart::noHelper:
        // The model's notice says why nothing started.
        m_error = m_model.notice();
        break;
    case ConnectionManager::SignInStart::alreadyRunning:
        // The running sign-in's own line stands.
        break;
    }
    render();
}

// Both parts count: on the integration token route, a saved token is enough to make this false,
// and the button for loading comes back.
bool WorkspaceSetupView::helperNeedsToken() const
{
    return !m_hasToken && m_model.signInRoute() == SignInRoute::integrationToken;
}

void WorkspaceSetupView::signInRouteChanged()
{
    if (helperNeedsToken()) {
        // What a sign-in started here promised no longer holds: the token is the way on.
        m_status.reset();
        m_tokenField->setFocus(Qt::OtherFocusReason);
    }
    render();
}

void WorkspaceSetupView::openIntegrations()
{
    m_model.connection().open(QUrl(integrationsPage));
}

void WorkspaceSetupView::removeToken()
{
    AppSecrets::deleteNotionToken(m_services.secrets);
    // A load still running read the removed token: its outcome no longer counts.
    ++m_loadGeneration;
    // The overtaken load returns before it would reset this flag, so it has to be reset here or
    // the spinner would stay on.
    m_loading = false;
    m_hasToken = false;
    m_sources.clear();
    m_mapping.clear();
    m_status = u"Token removed."_s;
    rebuildMappingTable();
    render();
}

// Starts a load that replaces any earlier one. Taking a new generation first makes a load still
// waiting stale, so of two overlapping loads only the later one can write its result, whichever
// answers first.
void WorkspaceSetupView::loadSources()
{
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    m_status.reset();
    // Redrawing before the call shows the spinner and disables the load button while the request
    // runs.
    render();
    // The returned task is not awaited; the coroutine carries on by itself, so it has to check on
    // its own that the sheet still exists.
    runLoad(generation, m_services.makeService(m_services.secrets));
}

// The service is taken by value so that it lives in the coroutine's frame. The caller passes a
// temporary, and a reference to it would dangle after the first suspension.
QCoro::Task<> WorkspaceSetupView::runLoad(quint64 generation, NotionService service)
{
    // QPointer turns null when the sheet is destroyed. After the wait it has to be tested before
    // any member is read, which is why it stands first in the condition below.
    QPointer<WorkspaceSetupView> self(this);
    const Result<QList<NotionDataSource>, PelmDataError> loaded = co_await service.searchDataSources();
    // A closed sheet, or a load that a newer one or a changed token has overtaken, changes nothing.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // A failed load leaves m_sources and the rows as they were, so the result of an earlier load
    // stays usable beside the error.
    if (!loaded) {
        // A helper that refused for want of a token says so rather than blame the connection.
        m_error = service.transport()->needsIntegrationToken() ? NotionMessages::helperNeedsToken()
                                                               : loaded.error().message();
        render();
        co_return;
    }
    m_sources = *loaded;
    // Automatic mapping only fills an empty map; a saved mapping or the user's own choices survive
    // a reload.
    if (m_mapping.isEmpty())
        m_mapping = DataSourceMapping::autoMap(m_sources);
    m_status = m_sources.isEmpty() ? u"No shared databases found."_s
                                   : u"Loaded "_s + QString::number(m_sources.size()) + u" data sources."_s;
    rebuildMappingTable();
    render();
}

// Checks the mapping, writes it to the store, and only then applies it to the running app. If
// either of the first two steps fails, the sheet stays open with the error, and the brand and
// connection are untouched.
void WorkspaceSetupView::saveWorkspace()
{
    const Result<WorkspaceBinding, QString> binding = DataSourceMapping::binding(
        m_model.enabledCollections(), m_sources, m_mapping, m_workspaceName, QDateTime::currentDateTimeUtc());
    if (!binding) {
        m_error = binding.error();
        render();
        return;
    }
    if (const Result<void, FileError> saved = m_services.bindings.save(*binding); !saved) {
        m_error = saved.error().message;
        render();
        return;
    }
    Brand::apply(*binding);
    m_model.connection().reloadConnection();
    Q_EMIT closeRequested();
}

// Drops the stored mapping and goes back to the brand that holds without it. The token is not
// touched, so the credential outlives the mapping.
void WorkspaceSetupView::forgetMapping()
{
    m_services.bindings.clear();
    // The built-in brand first: without a brand file the forgotten identifiers would otherwise
    // stay in force until the next start.
    Brand::use(BrandConfig::pelm());
    BrandLoader::load();
    m_model.connection().reloadConnection();
    Q_EMIT closeRequested();
}

void WorkspaceSetupView::choose(PelmCollection collection, const QString &value)
{
    // An empty value is the picker's "no choice" entry. Removing the key, instead of storing an
    // empty ID, leaves the collection unmapped.
    if (value.isEmpty())
        m_mapping.remove(collection.rawValue());
    else
        m_mapping.insert(collection.rawValue(), value);
    render();
}

// Replaces all rows to match m_sources; with no sources the table ends up empty. The new pickers
// carry options but no selection from m_mapping, so callers have to run render() afterwards.
void WorkspaceSetupView::rebuildMappingTable()
{
    // The rows are deleted at once, and Qt takes them out of the layout. This must therefore not
    // be reached from a picker's own signal, as the sender would be destroyed while emitting;
    // choose() only calls render().
    qDeleteAll(m_rows);
    m_rows.clear();
    if (m_sources.isEmpty())
        return;
    QList<std::pair<QString, QString>> options;
    options.reserve(m_sources.size());
    for (const NotionDataSource &source : std::as_const(m_sources))
        options.append({DataSourceMapping::optionLabel(source), source.id});
    for (const PelmCollection collection : m_model.enabledCollections()) {
        auto *row = new SourceMappingRow(collection);
        row->picker()->setOptions(options);
        connect(row->picker(), &SourcePicker::valuePicked, this,
                [this, collection](const QString &value) { choose(collection, value); });
        m_mappingRows->addWidget(row);
        m_rows.append(row);
    }
}

// Derives every widget's state from the members and the model, so it can be called at any time and
// as often as needed. It runs on each edit of the token field, so work added here is repeated with
// every keystroke.
void WorkspaceSetupView::render()
{
    m_tokenField->setPrompt(m_hasToken ? u"Token saved — paste to replace"_s
                                       : u"Paste a Notion integration token"_s);
    m_saveToken->setEnabled(!m_tokenField->text().trimmed().isEmpty());
    // Only a token can help a helper that needs one: neither its sign-in nor a load with it.
    const bool needsToken = helperNeedsToken();
    // Browser sign-in is offered only while no identity is verified and the route is the browser;
    // on any other route the button stays hidden.
    m_signIn->setVisible(!m_model.verifiedIdentity().has_value() &&
                         m_model.signInRoute() == SignInRoute::browser);
    // A second sign-in cannot be asked for while one runs.
    const bool connecting = m_model.connection().connecting();
    m_signIn->setText(connecting ? u"Signing in…"_s : u"Sign in with Notion"_s);
    m_signIn->setEnabled(!connecting);
    m_useExisting->setVisible(!needsToken);
    m_useExisting->setEnabled(!m_loading);
    m_removeToken->setVisible(m_hasToken);
    m_tokenNeeded->setVisible(needsToken);

    m_spinner->setVisible(m_loading);
    m_workspaceLine->setText(m_workspaceName.isEmpty()
                                 ? u"Connect a credential, then load the databases this app may read."_s
                                 : m_workspaceName);
    if (m_sources.isEmpty()) {
        m_sourcesLine->setFont(PelmFont::sans(11, QFont::Normal));
        m_sourcesLine->setText(u"No databases loaded yet."_s);
    } else {
        m_sourcesLine->setFont(PelmFont::sans(10.5, QFont::Normal));
        m_sourcesLine->setText(QString::number(m_sources.size()) +
                               u" data sources available. Map the ones this workspace uses."_s);
    }
    m_statusLine->setText(m_status.value_or(QString()));
    m_statusLine->setVisible(m_status.has_value());

    m_mappingTable->setVisible(!m_sources.isEmpty());
    // An unmapped collection yields an empty string, which selects the "no choice" entry. setValue
    // blocks the picker's signals, so this doesn't come back through choose() and loop.
    for (SourceMappingRow *row : std::as_const(m_rows))
        row->picker()->setValue(m_mapping.value(row->collection().rawValue()));

    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());

    m_saveWorkspace->setEnabled(
        DataSourceMapping::canSave(m_model.enabledCollections(), m_sources, m_mapping));
    // The store is asked on each pass, so the link is shown only while a saved mapping can be
    // loaded.
    m_forget->setVisible(m_services.bindings.load().has_value());
    m_tokenState->setText(m_hasToken ? u"Integration token saved"_s : u"No integration token"_s);
}

} // namespace Pelmora

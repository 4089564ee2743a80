#pragma once

#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionDataSource.h"
#include "PelmCore/stores/SecureStore.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/settings/DataSourceMapping.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Pelmora {

class PelmSpinner;
class PelmButton;
class PelmLabel;
class SourceMappingRow;
class TokenField;
class WorkspaceModel;

// The workspace connection sheet: stores or removes the Notion integration token in the keychain,
// starts the browser sign-in, loads the data sources the credential can see with a Notion service
// of its own, maps the enabled collections to them and saves the binding, which the running app
// adopts at once. The stored token is only ever asked whether it exists; the field's text is never
// shown and is emptied once stored. Where the helper's own sign-in cannot reach the workspace, the
// sheet offers no sign-in and leads to the token field instead.
class WorkspaceSetupView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{700, 640};

    // What the sheet reaches outside itself; tests swap in an in-memory keychain, a binding folder
    // of their own and a Notion service on a fake transport.
    struct Services {
        PelmCore::SecureStore secrets;
        PelmCore::WorkspaceBindingStore bindings;
        // A new service for one load, with the credential stored in `secrets` at that moment.
        std::function<PelmCore::NotionService(const PelmCore::SecureStore &secrets)> makeService;
    };
    // The system keychain, the user's data folder and the `ntn` helper.
    static Services systemServices();

    WorkspaceSetupView(WorkspaceModel &model, Services services, QWidget *parent = nullptr);
    ~WorkspaceSetupView() override;

    // View state, for the window's tests.
    const QList<PelmCore::NotionDataSource> &sources() const { return m_sources; }
    const DataSourceMapping::Mapping &mapping() const { return m_mapping; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &status() const { return m_status; }
    bool hasToken() const { return m_hasToken; }

Q_SIGNALS:
    // The sheet is done: closed, or the workspace was saved or forgotten.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs once per presentation: whether a token is stored, the stored binding's choices, and a
    // load when there is a credential to load with.
    void appear();
    void saveToken();
    void signIn();
    // Whether the helper needs a token and none is stored: no sign-in of its own can help then.
    bool helperNeedsToken() const;
    void signInRouteChanged();
    void openIntegrations();
    void removeToken();
    // Starts a load and returns; only the latest load started applies its outcome.
    void loadSources();
    QCoro::Task<> runLoad(quint64 generation, PelmCore::NotionService service);
    void saveWorkspace();
    void forgetMapping();

    void choose(PelmCore::PelmCollection collection, const QString &value);
    // Shows the view state; the mapping table is made again only when the sources change.
    void render();
    void rebuildMappingTable();

    WorkspaceModel &m_model;
    Services m_services;
    bool m_appeared = false;

    QString m_workspaceName;
    QList<PelmCore::NotionDataSource> m_sources;
    DataSourceMapping::Mapping m_mapping;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_status;
    bool m_hasToken = false;
    // The load whose outcome counts; a newer load, a saved or a removed token moves it on.
    quint64 m_loadGeneration = 0;

    TokenField *m_tokenField;
    PelmButton *m_saveToken;
    PelmButton *m_signIn;
    PelmButton *m_useExisting;
    PelmButton *m_integrations;
    PelmButton *m_removeToken;
    PelmLabel *m_tokenNeeded;
    PelmSpinner *m_spinner;
    PelmLabel *m_workspaceLine;
    PelmLabel *m_sourcesLine;
    PelmLabel *m_statusLine;
    QWidget *m_mappingTable;
    QVBoxLayout *m_mappingRows;
    QList<SourceMappingRow *> m_rows;
    PelmLabel *m_errorLine;
    PelmButton *m_saveWorkspace;
    PelmButton *m_forget;
    PelmLabel *m_tokenState;
};

} // namespace Pelmora

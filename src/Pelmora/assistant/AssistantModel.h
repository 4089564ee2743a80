#pragma once

#include "PelmCore/assistant/AIClient.h"
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AIError.h"
#include "PelmCore/assistant/AITurn.h"
#include "PelmCore/assistant/AssistantHistoryFile.h"
#include "PelmCore/assistant/AssistantMessage.h"
#include "PelmCore/assistant/AssistantStore.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/assistant/WorkItemProposal.h"
#include "Pelmora/assistant/WorkspaceTools.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace Pelmora {

class WorkspaceModel;

// The assistant's engine: one conversation kept as the lines shown (`messages`) and the turns the
// model sees, a question answered through a bounded loop of tool calls over the loaded records,
// and the one work-item proposal waiting for the person's confirmation. It lives on the GUI thread
// for as long as the workspace model; the sheet that shows it comes and goes, so a request under
// way finishes and saves whether or not anything shows it. Every published field announces its
// changes through `changed`.
//
// Each run has a generation: `cancel`, `clear` and the next question start a new one, and a run
// that wakes up to find its generation gone drops what it brought and touches nothing.
class AssistantModel final : public QObject {
    Q_OBJECT

public:
    enum class Field {
        messages,
        input,
        busy,
        error,
        configuration,
        proposal,
        proposalError,
        creatingProposal
    };
    Q_ENUM(Field)

    // One question makes at most this many model requests, each followed by at most one pass of
    // tools.
    static constexpr int requestLimit = 6;

    // `workspace` and `network` outlive the model. The stored conversation is read on a worker
    // thread; until it is in place (`restoring`), questions are not taken.
    AssistantModel(WorkspaceModel &workspace, QNetworkAccessManager &network, PelmCore::SecureStore secrets,
                   PelmCore::AssistantStore store = PelmCore::AssistantStore(), QObject *parent = nullptr);
    ~AssistantModel() override;

    const QList<PelmCore::AssistantMessage> &messages() const { return m_messages; }
    // The conversation as the next request sends it.
    const QList<PelmCore::AITurn> &turns() const { return m_turns; }
    const QString &input() const { return m_input; }
    void setInput(const QString &input);
    bool busy() const { return m_busy; }
    bool restoring() const { return m_restoring; }
    const std::optional<QString> &error() const { return m_error; }
    const PelmCore::AIConfiguration &configuration() const { return m_configuration; }
    void setConfiguration(const PelmCore::AIConfiguration &configuration);
    const std::optional<WorkItemProposal> &proposal() const { return m_proposal; }
    const std::optional<QString> &proposalError() const { return m_proposalError; }
    // The id of the proposal whose record `createProposal` is saving, until the save's outcome.
    const std::optional<QUuid> &creatingProposal() const { return m_creatingProposal; }
    // The card's dismissal: the proposal and its error go.
    void dismissProposal();

    // Whether the configured provider can be asked, by the rule the Settings card shows.
    bool hasCredential() const;
    // The provider's title, " · " and the model; the title alone while the model is blank.
    QString providerLabel() const;

    // Asks `text`, or the composer's `input` when none is given. A blank question, a running
    // request or a conversation still being restored does nothing.
    void send(const std::optional<QString> &text = std::nullopt);
    // Stops the running request; nothing is added and nothing is saved.
    void cancel();
    // Forgets the conversation and deletes the history file; the proposal stays.
    void clear();
    // Saves the pending proposal through the workspace's guarded save.
    QCoro::Task<> createProposal();

    PelmCore::AIClient &client() { return m_client; }
    PelmCore::AssistantHistoryFile &historyFile() { return m_history; }

Q_SIGNALS:
    void changed(AssistantModel::Field field);
    // The stored conversation is in place (or there was none).
    void restored();
    // A question's run ended: answered, failed or stopped.
    void runEnded();

private:
    QCoro::Task<> restore(quint64 generation);
    QCoro::Task<> run(quint64 generation);
    // Answers one pass of tool calls; none can fail.
    void runTools(const QList<PelmCore::AIToolCall> &calls);
    // The tools over the records as they are now: kept from pass to pass of one question until the
    // workspace publishes other records, as gathering thousands of records each pass would stall
    // the GUI thread.
    const WorkspaceTools &tools();
    QString handleProposal(const PelmCore::AIToolCall &call);
    void appendMessage(PelmCore::AssistantMessage::Role role, const QString &text);
    void finish(const std::optional<PelmCore::AIError> &failure);
    void persist();
    std::optional<QString> apiKey() const;

    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);
    void setProposal(const std::optional<WorkItemProposal> &proposal);
    void setProposalError(const std::optional<QString> &error);
    void setCreatingProposal(const std::optional<QUuid> &id);

    WorkspaceModel &m_workspace;
    PelmCore::SecureStore m_secrets;
    PelmCore::AIClient m_client;
    PelmCore::AssistantHistoryFile m_history;

    QList<PelmCore::AssistantMessage> m_messages;
    QList<PelmCore::AITurn> m_turns;
    QString m_input;
    bool m_busy = false;
    bool m_restoring = true;
    std::optional<QString> m_error;
    PelmCore::AIConfiguration m_configuration;
    std::optional<WorkItemProposal> m_proposal;
    std::optional<QString> m_proposalError;
    std::optional<QUuid> m_creatingProposal;
    quint64 m_generation = 0;
    std::optional<WorkspaceTools> m_tools;
};

} // namespace Pelmora

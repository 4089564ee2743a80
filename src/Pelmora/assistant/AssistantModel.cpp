/*
 * Carries a question from `send` through model requests and tool passes to an answer, and turns a
 * confirmed proposal into a saved record. `send` adds the question to the shown messages and to
 * the turns, then starts `run`, which awaits the client, passes tool calls to `runTools` and ends
 * through `finish`. The coroutines hold a QPointer to the model and must test it after each
 * `co_await` before touching a member, since the model may be destroyed while they wait.
 */
#include "Pelmora/assistant/AssistantModel.h"

#include "PelmCore/assistant/AssistantConnection.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/assistant/AssistantPrompt.h"
#include "Pelmora/assistant/WorkspaceTools.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace Pelmora {

using namespace PelmCore;

namespace {

const QString proposalAccepted =
    uR"({"status":"proposed","message":"The app is showing a confirmation card. Nothing has been created."})"_s;
const QString proposalWithoutTitle = uR"({"error":"A proposal needs a title."})"_s;

} // namespace

AssistantModel::AssistantModel(WorkspaceModel &workspace, QNetworkAccessManager &network, SecureStore secrets,
                               AssistantStore store, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_secrets(std::move(secrets))
    , m_client(network)
    , m_history(std::move(store))
    , m_configuration(AIConfiguration::current())
{
    // The cached tools describe the old records once the snapshots change; dropping them makes the
    // next `tools()` call gather anew.
    connect(&m_workspace, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots)
            m_tools.reset();
    });
    // Started last, when the members it uses are built and the connection is in place.
    restore(m_generation);
}

// The generation has to move before the abort. A QPointer is cleared only in the QObject
// destructor, which runs after this body, so a coroutine resumed from `cancelAll` would still find
// the model there and be stopped by the generation alone.
AssistantModel::~AssistantModel()
{
    // A run woken by the abort below finds its generation gone and touches nothing.
    ++m_generation;
    m_client.cancelAll();
}

// Like the other setters here, it stays quiet on an equal value and stores the new one before
// `changed`, so a slot that reads the field gets the new value.
void AssistantModel::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT changed(Field::input);
}

void AssistantModel::setConfiguration(const AIConfiguration &configuration)
{
    if (m_configuration == configuration)
        return;
    m_configuration = configuration;
    Q_EMIT changed(Field::configuration);
}

void AssistantModel::dismissProposal()
{
    setProposal(std::nullopt);
    setProposalError(std::nullopt);
}

std::optional<QString> AssistantModel::apiKey() const
{
    return AppSecrets::aiKey(m_secrets, m_configuration.provider.rawValue());
}

bool AssistantModel::hasCredential() const
{
    return AssistantConnection::ready(m_configuration, m_secrets);
}

QString AssistantModel::providerLabel() const
{
    return m_configuration.providerLabel();
}

QCoro::Task<> AssistantModel::restore(quint64 generation)
{
    const QPointer<AssistantModel> self(this);
    const std::optional<AssistantHistory> history = co_await m_history.load();
    // A conversation cleared meanwhile stays cleared.
    if (!self || generation != m_generation)
        co_return;
    if (history) {
        m_messages = history->messages;
        m_turns = history->aiTurns();
        Q_EMIT changed(Field::messages);
    }
    // Lowered before `restored` is emitted, so a slot that answers the signal with `send` is not
    // turned away.
    m_restoring = false;
    Q_EMIT restored();
}

// Every check comes before the first change to the conversation, so a question refused for want of
// a credential stays in the composer. Once accepted, the question goes into the messages and the
// turns together and is handed to the history before the request starts. Raising the generation
// last gives the new run a number no earlier run holds.
void AssistantModel::send(const std::optional<QString> &text)
{
    const QString question = TextFolding::trimmed(text.value_or(m_input));
    if (question.isEmpty() || m_busy || m_restoring)
        return;
    // Settings saved elsewhere take effect with the next question.
    setConfiguration(AIConfiguration::current());
    if (!hasCredential()) {
        setError(u"Connect a model in AI settings first."_s);
        return;
    }
    setInput(QString());
    setError(std::nullopt);
    appendMessage(AssistantMessage::Role::user, question);
    m_turns.append(AITurn::user(question));
    persist();
    setBusy(true);
    m_tools.reset();
    run(++m_generation);
}

// Each pass sends all turns so far and gets either an answer, which ends the run, or tool calls,
// whose results become turns for the next pass. The system prompt is rebuilt for each request, so
// its time and counts follow the workspace. `self` is tested before `m_generation`, which can only
// be read while the model lives.
QCoro::Task<> AssistantModel::run(quint64 generation)
{
    const QPointer<AssistantModel> self(this);
    const std::optional<QString> key = apiKey();
    for (int request = 1;; ++request) {
        const Result<AICompletion, AIError> completion = co_await m_client.complete(
            m_configuration, key, AssistantPrompt::systemPrompt(m_workspace, QDateTime::currentDateTime()),
            m_turns, WorkspaceTools::definitions());
        // Stopped or cleared while the model answered: the answer belongs to no conversation now.
        if (!self || generation != m_generation)
            co_return;
        if (!completion) {
            finish(completion.error());
            co_return;
        }
        if (completion->toolCalls.isEmpty()) {
            const QString answer = TextFolding::trimmed(completion->text);
            // A blank answer becomes a failure and never enters the turns, so later requests do
            // not carry an empty assistant turn.
            if (answer.isEmpty()) {
                finish(AIError::invalidResponse(u"The model returned an empty answer."_s));
                co_return;
            }
            m_turns.append(AITurn::assistant(answer, {}));
            appendMessage(AssistantMessage::Role::assistant, answer);
            persist();
            finish(std::nullopt);
            co_return;
        }
        // The calls and every one of their results go in together: nothing waits in between, so a
        // stored conversation never holds a call without its result.
        m_turns.append(AITurn::assistant(completion->text, completion->toolCalls));
        runTools(completion->toolCalls);
        persist();
        // Tested after the tools have run. An answer to the sixth request is still accepted above;
        // if it asks for tools instead, they run, their results are kept and the question ends
        // without a seventh request.
        if (request == requestLimit) {
            finish(AIError::service(
                u"The assistant stopped after six tool rounds. Narrow the question and try again."_s));
            co_return;
        }
    }
}

// The reference holds only until the next reset of `m_tools`, so callers fetch it for each call
// instead of keeping it.
const WorkspaceTools &AssistantModel::tools()
{
    if (!m_tools)
        m_tools.emplace(m_workspace);
    return *m_tools;
}

// Answers the calls in their order, each result carrying its call's id and name so the model can
// match them. A proposal is handled by this class because it changes the pending proposal; other
// names go to `WorkspaceTools`.
void AssistantModel::runTools(const QList<AIToolCall> &calls)
{
    for (const AIToolCall &call : calls) {
        appendMessage(AssistantMessage::Role::activity, WorkspaceTools::activity(call));
        persist();
        const QString result = call.name == "propose_work_item"_L1 ? handleProposal(call) : tools().run(call);
        m_turns.append(AITurn::tool(call.id, call.name, result));
    }
}

// Replaces any proposal still pending and clears the error that belonged to it. Arguments that are
// not valid JSON turn into an empty object, and when no proposal comes out of them the pending one
// stays and the model is told a title is needed.
QString AssistantModel::handleProposal(const AIToolCall &call)
{
    const QList<WorkRecord> records = m_workspace.lists().assistantRecords();
    QList<WorkRecord> clients;
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(clients),
                 [](const WorkRecord &record) { return record.collection == PelmCollection::clients; });
    const std::optional<WorkItemProposal> proposal = WorkItemProposal::fromArguments(
        QJsonDocument::fromJson(call.arguments.toUtf8()).object(), m_workspace.lists().projects(), clients);
    if (!proposal)
        return proposalWithoutTitle;
    setProposal(proposal);
    setProposalError(std::nullopt);
    return proposalAccepted;
}

// Ends a run that was not overtaken. The failure goes both to the error field and into the
// messages, but not into the turns, so the model does not read it as its own words. Busy falls
// before `runEnded`, so a slot may ask the next question at once.
void AssistantModel::finish(const std::optional<AIError> &failure)
{
    // Only the person's own stop is silent.
    if (failure && failure->kind() != AIError::Kind::cancelled) {
        setError(failure->description());
        appendMessage(AssistantMessage::Role::assistant,
                      u"I couldn't finish that request. "_s + failure->description());
    }
    setBusy(false);
    Q_EMIT runEnded();
}

void AssistantModel::cancel()
{
    // Raised before the abort, so a run woken by `cancelAll` returns without reaching `finish`;
    // busy is therefore lowered here.
    ++m_generation;
    setBusy(false);
    m_client.cancelAll();
}

void AssistantModel::clear()
{
    ++m_generation;
    m_client.cancelAll();
    // A load overtaken by the new generation returns before lowering this flag itself; left up, it
    // would make `send` refuse every question.
    m_restoring = false;
    m_tools.reset();
    m_turns.clear();
    if (!m_messages.isEmpty()) {
        m_messages.clear();
        Q_EMIT changed(Field::messages);
    }
    setError(std::nullopt);
    setBusy(false);
    m_history.clear();
}

QCoro::Task<> AssistantModel::createProposal()
{
    if (!m_proposal)
        co_return;
    setProposalError(std::nullopt);
    if (m_workspace.isDemo()) {
        setProposalError(u"Preview mode never changes shared records."_s);
        co_return;
    }
    const QPointer<AssistantModel> self(this);
    // Copied, because `m_proposal` may be dismissed or replaced while the save is awaited. If A is
    // confirmed and the model proposes B meanwhile, the outcome is still judged by A's id and
    // title.
    const WorkItemProposal confirmed = *m_proposal;
    setCreatingProposal(confirmed.id);
    const bool saved = co_await m_workspace.writes().save(confirmed.draft(), std::nullopt);
    if (!self)
        co_return;
    setCreatingProposal(std::nullopt);
    // A newer proposal the model made meanwhile is not the one confirmed: it stays, untouched.
    const bool stillShown = m_proposal && m_proposal->id == confirmed.id;
    // A successful save is told in the conversation even when its card is gone, since the record
    // exists; a failure is written only onto the card it belongs to.
    if (saved) {
        appendMessage(AssistantMessage::Role::assistant, u"Created **"_s + confirmed.title + u"** in "_s +
                                                             confirmed.kind.displayName() + u"."_s);
        persist();
        if (stillShown)
            setProposal(std::nullopt);
    } else if (stillShown) {
        const std::optional<QString> notice = m_workspace.notice();
        setProposalError(
            notice && !notice->isEmpty()
                ? *notice
                : u"The record could not be created. Check the workspace connection and try again."_s);
    }
}

// Changes the shown lines only: the matching turn and the call to `persist` are the caller's part.
void AssistantModel::appendMessage(AssistantMessage::Role role, const QString &text)
{
    m_messages.append(AssistantMessage::make(role, text));
    Q_EMIT changed(Field::messages);
}

void AssistantModel::persist()
{
    m_history.save(m_messages, m_turns);
}

void AssistantModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed(Field::busy);
}

void AssistantModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT changed(Field::error);
}

void AssistantModel::setProposal(const std::optional<WorkItemProposal> &proposal)
{
    if (m_proposal == proposal)
        return;
    m_proposal = proposal;
    Q_EMIT changed(Field::proposal);
}

void AssistantModel::setProposalError(const std::optional<QString> &error)
{
    if (m_proposalError == error)
        return;
    m_proposalError = error;
    Q_EMIT changed(Field::proposalError);
}

void AssistantModel::setCreatingProposal(const std::optional<QUuid> &id)
{
    if (m_creatingProposal == id)
        return;
    m_creatingProposal = id;
    Q_EMIT changed(Field::creatingProposal);
}

} // namespace Pelmora

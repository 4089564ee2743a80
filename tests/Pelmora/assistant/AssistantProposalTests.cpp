#include "AssistantFixture.h"
#include "support/TestRegistry.h"
#include "support/WritingFixture.h"

#include <QCoro/QCoroSignal>

using namespace PelmTest;
using namespace PelmTest::AssistantFixture;
using namespace PelmTest::WritingFixture;

namespace {

const QString accepted =
    uR"({"status":"proposed","message":"The app is showing a confirmation card. Nothing has been created."})"_s;

AIToolCall propose(const QString &id, const QString &arguments)
{
    return {id, u"propose_work_item"_s, arguments};
}

// Holds the write of a new page until it is opened, so a test can act while a save is under way.
class Gate final : public QObject {
    Q_OBJECT

public:
    bool held = false;
    // A write has come to the gate.
    bool reached = false;
    void open()
    {
        held = false;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();
};

class GatedTransport final : public NotionTransport {
public:
    GatedTransport(std::shared_ptr<FakeNotionTransport> inner, std::shared_ptr<Gate> gate)
        : m_inner(std::move(inner))
        , m_gate(std::move(gate))
    {}

    QCoro::Task<FakeNotionTransport::Answer> run(QStringList arguments,
                                                 std::optional<QByteArray> input) const override
    {
        const std::shared_ptr<Gate> gate = m_gate;
        if (arguments == post())
            gate->reached = true;
        if (arguments == post() && gate->held)
            co_await qCoro(gate.get(), &Gate::opened);
        co_return co_await m_inner->run(std::move(arguments), std::move(input));
    }

private:
    std::shared_ptr<FakeNotionTransport> m_inner;
    std::shared_ptr<Gate> m_gate;
};

QByteArray listOf(const QList<Page> &pages)
{
    QJsonArray results;
    for (const Page &page : pages)
        results.append(pageJson(page));
    return json({{u"object"_s, u"list"_s}, {u"results"_s, results}, {u"has_more"_s, false}});
}

QStringList query(PelmCollection collection)
{
    return {u"datasources"_s, u"query"_s, collection.dataSourceID(), u"--limit"_s, u"100"_s, u"--json"_s};
}

} // namespace

// Proposals the model makes, and their confirmation through the workspace's guarded save: in
// preview, without a verified account, and over an in-process Notion that creates the record.
class AssistantProposalTests final : public FakeWorkspaceTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theModelProposesAndNothingIsWritten();
    void previewNeverSaves();
    void aRefusedSaveShowsTheWorkspaceNotice();
    void confirmingSavesAndSaysSo();
    void confirmingKeepsANewerProposal();

private:
    // The proposal tests' helpers live in an AssistantTest of their own: this class is a
    // FakeWorkspaceTest.
    struct Helper : AssistantTest {
        using AssistantTest::ask;
        using AssistantTest::m_folder;
        using AssistantTest::m_server;
        using AssistantTest::makeAssistant;
        using AssistantTest::previewWorkspace;
        using AssistantTest::settled;
        using AssistantTest::setUpFolders;
        using AssistantTest::store;
        using AssistantTest::tearDownFolders;
    };

    // A workspace signed in over the in-process Notion, its page-content run ended.
    std::unique_ptr<WorkspaceModel> signedInWorkspace();
    // The assistant after the model proposed `arguments` and then answered in text.
    void proposeThrough(AssistantModel &assistant, const QString &arguments);

    Helper m_helper;
    std::shared_ptr<Gate> m_gate;
};

void AssistantProposalTests::init()
{
    setUpWorkspace();
    m_helper.setUpFolders();
    m_gate = std::make_shared<Gate>();
    m_transport->answer(query(PelmCollection::tasks), listOf({}));
    m_transport->answer(query(PelmCollection::projects), listOf({projectPage(projectA, {clientA})}));
    m_transport->answer(query(PelmCollection::clients), listOf({clientPage(clientA)}));
}

void AssistantProposalTests::cleanup()
{
    m_helper.tearDownFolders();
    restoreBrand();
}

std::unique_ptr<WorkspaceModel> AssistantProposalTests::signedInWorkspace()
{
    auto workspace = std::make_unique<WorkspaceModel>(
        NotionService(std::make_shared<GatedTransport>(m_transport, m_gate), false),
        m_helper.m_folder->filePath(u"cache"_s), QStringList());
    awaitTask(finished(workspace->refresh()));
    if (!QTest::qWaitFor([&workspace] { return !workspace->content().contentLoading(); }, 10000))
        qWarning("The page-content run did not end.");
    return workspace;
}

void AssistantProposalTests::proposeThrough(AssistantModel &assistant, const QString &arguments)
{
    m_helper.m_server->enqueue(ScriptedReply::toolCalls({propose(u"p1"_s, arguments)}));
    m_helper.m_server->enqueue(ScriptedReply::text(u"The card is showing."_s));
    QVERIFY(m_helper.ask(assistant, u"Make a task"_s));
}

void AssistantProposalTests::theModelProposesAndNothingIsWritten()
{
    const auto workspace = m_helper.previewWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    const QString projectID = workspace->lists().projects().constFirst().id;
    m_helper.m_server->enqueue(ScriptedReply::toolCalls(
        {propose(u"p1"_s, uR"({"title":"First","kind":"task"})"_s),
         propose(
             u"p2"_s,
             uR"({"title":"  Launch site ","kind":"Project","status":"active","priority":"p1","project_id":")"_s +
                 projectID + uR"("})"_s),
         propose(u"p3"_s, uR"({"kind":"task","summary":"no title"})"_s)}));
    m_helper.m_server->enqueue(ScriptedReply::text(u"Confirm the card to create it."_s));

    QVERIFY(m_helper.ask(*assistant, u"Plan the launch"_s));
    QCOMPARE(lines(*assistant).mid(1, 3), QStringList(3, u"activity: Preparing a change for approval"_s));
    const QList<AITurn> &turns = assistant->turns();
    QCOMPARE(turns.at(2), AITurn::tool(u"p1"_s, u"propose_work_item"_s, accepted));
    QCOMPARE(turns.at(3), AITurn::tool(u"p2"_s, u"propose_work_item"_s, accepted));
    QCOMPARE(turns.at(4),
             AITurn::tool(u"p3"_s, u"propose_work_item"_s, uR"({"error":"A proposal needs a title."})"_s));

    // The second valid call replaced the first; the call without a title changed nothing.
    QVERIFY(assistant->proposal());
    QCOMPARE(assistant->proposal()->title, u"Launch site"_s);
    QCOMPARE(assistant->proposal()->kind, PelmCollection(PelmCollection::projects));
    QCOMPARE(assistant->proposal()->status, std::optional(u"Active"_s));
    QCOMPARE(assistant->proposal()->priority, std::optional(u"P1"_s));
    QCOMPARE(assistant->proposal()->projectID, std::optional(projectID));
    QCOMPARE(workspace->notice(), std::nullopt);

    // Clearing the conversation leaves the card.
    assistant->clear();
    QVERIFY(assistant->proposal());
}

void AssistantProposalTests::previewNeverSaves()
{
    const auto workspace = m_helper.previewWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    proposeThrough(*assistant, uR"({"title":"Call Ana"})"_s);
    const qsizetype shown = assistant->messages().size();

    awaitTask(finished(assistant->createProposal()));
    QCOMPARE(assistant->proposalError(), std::optional(u"Preview mode never changes shared records."_s));
    QVERIFY(assistant->proposal());
    QCOMPARE(assistant->messages().size(), shown);

    assistant->dismissProposal();
    QCOMPARE(assistant->proposal(), std::nullopt);
    QCOMPARE(assistant->proposalError(), std::nullopt);
}

void AssistantProposalTests::aRefusedSaveShowsTheWorkspaceNotice()
{
    // Never refreshed: no verified account.
    WorkspaceModel workspace(NotionService(m_transport, false), m_helper.m_folder->filePath(u"cache"_s), {});
    const auto assistant = m_helper.makeAssistant(workspace);
    proposeThrough(*assistant, uR"({"title":"Call Ana"})"_s);
    const qsizetype shown = assistant->messages().size();

    awaitTask(finished(assistant->createProposal()));
    QCOMPARE(assistant->proposalError(),
             std::optional(u"Connect your own Notion account and refresh before saving."_s));
    QVERIFY(assistant->proposal());
    QCOMPARE(assistant->messages().size(), shown);
    QVERIFY(!wrote());
}

void AssistantProposalTests::confirmingSavesAndSaysSo()
{
    const auto workspace = signedInWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    proposeThrough(*assistant,
                   uR"({"title":"New request","kind":"task","client_id":")"_s + clientA + uR"("})"_s);
    const WorkDraft draft = assistant->proposal()->draft();
    QCOMPARE(draft.clientIDs, QStringList({clientA}));
    serveCreate(draft);
    m_transport->clearCalls();

    QVERIFY(awaitTask(finished(assistant->createProposal()), 20000));
    QCOMPARE(lines(*assistant).constLast(), u"assistant: Created **New request** in Tasks."_s);
    QCOMPARE(assistant->proposal(), std::nullopt);
    QCOMPARE(assistant->proposalError(), std::nullopt);
    QVERIFY(calls().contains(post().join(u' ')));
    QVERIFY(workspace->notice() && workspace->notice()->contains(u"New request"_s));
    // No turn: the model hears of it only if the person tells it.
    QCOMPARE(assistant->turns().constLast().kind, AITurn::Kind::assistant);
    QVERIFY(m_helper.settled(*assistant));
    QCOMPARE(m_helper.store().load()->messages.constLast().text, u"Created **New request** in Tasks."_s);
}

void AssistantProposalTests::confirmingKeepsANewerProposal()
{
    const auto workspace = signedInWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    proposeThrough(*assistant, uR"({"title":"New request"})"_s);
    serveCreate(assistant->proposal()->draft());

    m_gate->held = true;
    const auto confirmed = std::make_shared<bool>(false);
    [](QCoro::Task<> task, std::shared_ptr<bool> done) -> QCoro::Task<> {
        co_await task;
        *done = true;
    }(assistant->createProposal(), confirmed);
    QVERIFY(QTest::qWaitFor([this] { return m_gate->reached; }, 10000));

    // While the write waits, the model proposes something else.
    proposeThrough(*assistant, uR"({"title":"Follow-up call"})"_s);
    QCOMPARE(assistant->proposal()->title, u"Follow-up call"_s);
    m_gate->open();
    QVERIFY(QTest::qWaitFor([&] { return *confirmed; }, 20000));

    QCOMPARE(lines(*assistant).constLast(), u"assistant: Created **New request** in Tasks."_s);
    QVERIFY(assistant->proposal());
    QCOMPARE(assistant->proposal()->title, u"Follow-up call"_s);
}

PELM_TEST_CLASS(AssistantProposalTests)

#include "AssistantProposalTests.moc"

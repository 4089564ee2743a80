/*
 * Takes a proposal from the model's tool call to the card in the sheet, and from the card's
 * buttons to a write or a refusal. Two fakes stand behind it: the server in m_helper plays the
 * model, and m_transport plays Notion. The order matters: the Notion answers are set before the
 * workspace refreshes, the proposal is made before the answer to its creation can be set, and that
 * answer must be there before the button is clicked. The outcome is then read from the assistant,
 * the card and the recorded calls.
 */
#include "AssistantSheetFixture.h"
#include "Pelmora/assistant/AssistantProposalCard.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "support/TestRegistry.h"
#include "support/WritingFixture.h"

#include <QScrollArea>

using namespace PelmTest;
using namespace PelmTest::AssistantSheet;
using namespace PelmTest::WritingFixture;

namespace {

// One id is enough, since each conversation here makes a single proposal.
AIToolCall propose(const QString &arguments)
{
    return {u"p1"_s, u"propose_work_item"_s, arguments};
}

// Wraps pages in Notion's list form. With has_more false the list is complete after one query, so
// no further page needs an answer.
QByteArray listOf(const QList<Page> &pages)
{
    QJsonArray results;
    for (const Page &page : pages)
        results.append(pageJson(page));
    return json({{u"object"_s, u"list"_s}, {u"results"_s, results}, {u"has_more"_s, false}});
}

// The arguments of one collection query. They have to agree with what a refresh asks for, or the
// prepared answer isn't the one it gets.
QStringList query(PelmCollection collection)
{
    return {u"datasources"_s, u"query"_s, collection.dataSourceID(), u"--limit"_s, u"100"_s, u"--json"_s};
}

// Every text the card shows, in order, hidden ones left out.
QStringList cardTexts(const AssistantProposalCard &card)
{
    QStringList texts;
    for (const PelmLabel *label : card.findChildren<PelmLabel *>()) {
        // isVisibleTo() looks at the label and its parents up to the card, so a label in a hidden
        // row is left out whether or not the card itself is on screen.
        if (label->isVisibleTo(&card) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

// The proposal card in the sheet: every value the save would write shown before confirming, the
// preview mode, the confirmation through the workspace's guarded save, and discarding.
class AssistantProposalCardTests final : public FakeWorkspaceTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setUpWorkspace();
        m_helper.setUpFolders();
        // No tasks, one project and its client: enough for the card to turn the ids in a proposal
        // into names.
        m_transport->answer(query(PelmCollection::tasks), listOf({}));
        m_transport->answer(query(PelmCollection::projects), listOf({projectPage(projectA, {clientA})}));
        m_transport->answer(query(PelmCollection::clients), listOf({clientPage(clientA)}));
    }
    void cleanup()
    {
        m_helper.tearDownFolders();
        restoreBrand();
    }

    void showsEveryValueTheSaveWrites();
    void previewOnlyAndDiscard();
    void confirmingCreatesTheRecord();
    void cardShowsTheSaveUntilItsOutcome_data();
    void cardShowsTheSaveUntilItsOutcome();
    void discardingAfterAFailureClearsBoth();

private:
    // Holds the assistant fixture as a member, because moc doesn't support deriving from two
    // QObject classes and this test already has one as its base. The using lines make the
    // inherited members public so the test can reach them.
    struct Helper : AssistantTest {
        using AssistantTest::ask;
        using AssistantTest::m_folder;
        using AssistantTest::m_network;
        using AssistantTest::m_secrets;
        using AssistantTest::m_server;
        using AssistantTest::makeAssistant;
        using AssistantTest::previewWorkspace;
        using AssistantTest::setUpFolders;
        using AssistantTest::tearDownFolders;
    };

    // A workspace that has loaded the prepared records and so may write. It also waits for the
    // page contents, so that work left over from the refresh doesn't mix with what a test does
    // next.
    std::unique_ptr<WorkspaceModel> signedInWorkspace()
    {
        auto workspace = std::make_unique<WorkspaceModel>(
            NotionService(m_transport, false), m_helper.m_folder->filePath(u"cache"_s), QStringList());
        awaitTask(finished(workspace->refresh()));
        // Only warns on a timeout, because QVERIFY returns without a value and can't be used in a
        // function that returns one.
        if (!QTest::qWaitFor([&workspace] { return !workspace->content().contentLoading(); }, 10000))
            qWarning("The page-content run did not end.");
        return workspace;
    }
    // Needs two replies: after the tool call the engine sends its result back and asks again, and
    // the closing text ends the run. A failed check marks the test as failed but returns only from
    // here.
    void proposeThrough(AssistantModel &assistant, const QString &arguments)
    {
        m_helper.m_server->enqueue(ScriptedReply::toolCalls({propose(arguments)}));
        m_helper.m_server->enqueue(ScriptedReply::text(u"The card is showing."_s));
        QVERIFY(m_helper.ask(assistant, u"Make a task"_s));
    }
    std::unique_ptr<WorkspaceAssistantView> sheet(AssistantModel &assistant, WorkspaceModel &workspace)
    {
        return makeSheet(assistant, workspace, SecureStore(m_helper.m_secrets), m_helper.m_network);
    }
    // Gives null when no button has this object name, so the names used here must match those set
    // in the sheet.
    static PelmButton *button(const WorkspaceAssistantView &sheet, const QString &name)
    {
        return sheet.findChild<PelmButton *>(name);
    }

    Helper m_helper;
};

// Fills in every field of a proposal and looks for each on the card. The model sends raw values
// and ids, while the card must show readable ones: "doing" becomes "Doing", "p1" becomes "P1" and
// the project id becomes "Project 1".
void AssistantProposalCardTests::showsEveryValueTheSaveWrites()
{
    const auto workspace = signedInWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    const auto view = sheet(*assistant, *workspace);
    QVERIFY(!view->proposalCard()->isVisible());
    // Sixty times 21 characters, less the last space, makes 1259, far more than fits in the
    // summary box.
    const QString summary = u"Line of the summary. "_s.repeated(60).trimmed();
    proposeThrough(*assistant, uR"({"title":"Call Ana about the launch","kind":"task","status":"doing",)"
                               uR"("priority":"p1","due_date":"2026-12-20","project_id":")"_s +
                                   projectA + uR"(","client_id":")"_s + clientA + uR"(","summary":")"_s +
                                   summary + uR"("})"_s);
    AssistantProposalCard *card = view->proposalCard();
    // The card appears through the assistant's change alone; the sheet was already open when the
    // proposal came.
    QVERIFY(card->isVisible());
    const QStringList texts = cardTexts(*card);
    for (const QString &shown :
         {u"Confirm before creating"_s, u"TASKS"_s, u"Call Ana about the launch"_s, u"STATUS"_s, u"Doing"_s,
          u"PRIORITY"_s, u"P1"_s, u"DUE"_s, u"2026-12-20"_s, u"PROJECT"_s, u"Project 1"_s, u"CLIENT"_s,
          u"Client 1"_s, u"TYPE"_s, u"Task"_s, summary})
        QVERIFY2(texts.contains(shown), qPrintable(shown + u" not in "_s + texts.join(u" | "_s)));
    // Ids are never shown.
    QVERIFY(!texts.join(u' ').contains(projectA));
    QVERIFY(!texts.join(u' ').contains(clientA));
    // The whole summary is there, in a box that scrolls rather than cut it.
    auto *area = card->findChild<QScrollArea *>(u"proposal-summary-area"_s);
    // The box is at most 96 pixels high while the text, wrapped to the width of the viewport,
    // needs more, so the rest can only be reached by scrolling.
    QVERIFY(area->height() <= 96);
    QVERIFY(area->widget()->heightForWidth(area->viewport()->width()) > area->height());
    // The button names the kind of record, here a task.
    QCOMPARE(button(*view, u"create-proposal"_s)->text(), u"Create task"_s);
    QVERIFY(button(*view, u"create-proposal"_s)->isEnabled());
}

// In a preview workspace the proposal is shown as usual, but the button that would create it is
// off and says why. Discarding still works there.
void AssistantProposalCardTests::previewOnlyAndDiscard()
{
    const auto workspace = m_helper.previewWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    const auto view = sheet(*assistant, *workspace);
    proposeThrough(*assistant, uR"({"title":"Launch site","kind":"project"})"_s);
    QVERIFY(view->proposalCard()->isVisible());
    QVERIFY(cardTexts(*view->proposalCard()).contains(u"PROJECTS"_s));
    PelmButton *create = button(*view, u"create-proposal"_s);
    QCOMPARE(create->text(), u"Preview only"_s);
    QVERIFY(!create->isEnabled());

    button(*view, u"discard-proposal"_s)->click();
    // Discarding removes the proposal from the assistant itself; the card hides because there is
    // nothing left to show.
    QCOMPARE(assistant->proposal(), std::nullopt);
    QVERIFY(!view->proposalCard()->isVisible());
}

void AssistantProposalCardTests::confirmingCreatesTheRecord()
{
    const auto workspace = signedInWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    const auto view = sheet(*assistant, *workspace);
    proposeThrough(*assistant,
                   uR"({"title":"New request","kind":"task","client_id":")"_s + clientA + uR"("})"_s);
    // The answer is built from the draft, which exists only once the proposal is in, and it must
    // be ready before the click.
    serveCreate(assistant->proposal()->draft());
    // Forgets the calls of the refresh, so the write found below was made by the click.
    m_transport->clearCalls();

    button(*view, u"create-proposal"_s)->click();
    // The button stays off while the write runs.
    QVERIFY(!button(*view, u"create-proposal"_s)->isEnabled());
    // On success the proposal is dropped, so its absence marks the end of the save.
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->proposal(), 20000);
    QVERIFY(!view->proposalCard()->isVisible());
    QVERIFY(calls().contains(post().join(u' ')));
    // The result is reported as the last row of the conversation, since the card that showed the
    // proposal is gone by then.
    QCOMPARE(shownRows(*view).constLast(), u"assistant: Created **New request** in Tasks."_s);
}

void AssistantProposalCardTests::cardShowsTheSaveUntilItsOutcome_data()
{
    QTest::addColumn<bool>("created");
    QTest::newRow("created") << true;
    QTest::newRow("refused by Notion") << false;
}

// Runs the same click with both outcomes. While the save runs the card shows progress; afterwards
// a success hides the card, and a refusal keeps it with the reason.
void AssistantProposalCardTests::cardShowsTheSaveUntilItsOutcome()
{
    QFETCH(bool, created);
    const auto workspace = signedInWorkspace();
    const auto assistant = m_helper.makeAssistant(*workspace);
    const auto view = sheet(*assistant, *workspace);
    proposeThrough(*assistant, uR"({"title":"New request","kind":"task"})"_s);
    if (created)
        serveCreate(assistant->proposal()->draft());
    else
        m_transport->answer(post(), PelmDataError::sourceUnavailable(u"Notion could not be reached."_s));
    AssistantProposalCard *card = view->proposalCard();
    auto *progress = card->findChild<PelmLabel *>(u"proposal-progress"_s);
    auto *spinner = card->findChild<PelmSpinner *>();
    QVERIFY(!progress->isVisibleTo(card));

    button(*view, u"create-proposal"_s)->click();
    // Checked right after the click, before events are processed again, so the progress must
    // appear as part of the click itself.
    QVERIFY(progress->isVisibleTo(card));
    QVERIFY(spinner->isVisibleTo(card));
    QCOMPARE(progress->text(), u"Saving and checking the shared record…"_s);
    // Waits for the save to end rather than for the proposal to vanish, since after a refusal the
    // proposal stays.
    QTRY_VERIFY_WITH_TIMEOUT(!workspace->writes().saving(), 20000);

    QCOMPARE(assistant->creatingProposal(), std::nullopt);
    // isVisibleTo(card) doesn't depend on the card's own state, so even in the row where the card
    // is hidden this shows that the progress line was turned off.
    QVERIFY(!progress->isVisibleTo(card));
    QVERIFY(!spinner->isVisibleTo(card));
    QCOMPARE(card->isVisible(), !created);
    if (!created) {
        auto *error = card->findChild<PelmLabel *>(u"proposal-error"_s);
        QVERIFY(error->isVisibleTo(card));
        // The card shows the same words as the workspace's notice, not a text of its own.
        QCOMPARE(std::optional(error->text()), workspace->notice());
    }
}

// A refusal leaves both the proposal and its error in place; one discard must remove the two
// together, so the error can't turn up on a later proposal.
void AssistantProposalCardTests::discardingAfterAFailureClearsBoth()
{
    // Never refreshed: no verified account, so the save is refused.
    WorkspaceModel workspace(NotionService(m_transport, false), m_helper.m_folder->filePath(u"cache"_s), {});
    const auto assistant = m_helper.makeAssistant(workspace);
    const auto view = sheet(*assistant, workspace);
    // A title alone is enough for a proposal.
    proposeThrough(*assistant, uR"({"title":"Call Ana"})"_s);

    button(*view, u"create-proposal"_s)->click();
    QTRY_VERIFY(assistant->proposalError());
    auto *error = view->proposalCard()->findChild<PelmLabel *>(u"proposal-error"_s);
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), u"Connect your own Notion account and refresh before saving."_s);
    // A failed creation can be tried again.
    QVERIFY(button(*view, u"create-proposal"_s)->isEnabled());

    button(*view, u"discard-proposal"_s)->click();
    QCOMPARE(assistant->proposal(), std::nullopt);
    QCOMPARE(assistant->proposalError(), std::nullopt);
    QVERIFY(!view->proposalCard()->isVisible());
    // The refusal came before anything was written, and discarding wrote nothing either.
    QVERIFY(!wrote());
}

PELM_TEST_CLASS(AssistantProposalCardTests)

#include "AssistantProposalCardTests.moc"

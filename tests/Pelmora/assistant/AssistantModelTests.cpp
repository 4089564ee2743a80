/*
 * Drives one assistant engine through real requests to a local scripted server and compares four
 * views of the result: the lines on screen, the turns kept for the model, the requests the server
 * recorded and the history on disk. Replies are queued before the request that takes them, and are
 * handed out in order. An answer ends the busy state, but the file is written separately, so a
 * test waits for settled() before it reads or checks the file. The server, secrets and folder
 * belong to the fixture and are renewed around every test, so no conversation leaks into the next
 * one.
 */
#include "AssistantFixture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace PelmTest;
using namespace PelmTest::AssistantFixture;

namespace {

// Start of the line shown for a failed run. The error text is appended directly, so the space at
// the end is part of the expected line.
const QString failed = u"assistant: I couldn't finish that request. "_s;

// A search with an empty query, which the tests expect to return loaded records without naming
// any. The id is passed in because a conversation with several calls needs a different one for
// each, to pair each result with its call.
AIToolCall searchCall(const QString &id)
{
    return {id, u"search_work"_s, uR"({"query":""})"_s};
}

// The roles of a request's chat messages, the system message first.
QStringList roles(const RecordedRequest &request)
{
    // A body without messages gives an empty list, and a message without a role adds an empty
    // string, so a malformed request fails the comparison instead of going unnoticed.
    QStringList found;
    for (const QJsonValue &message : request.json().value(u"messages"_s).toArray())
        found.append(message.toObject().value(u"role"_s).toString());
    return found;
}

} // namespace

// The engine's road of one question against a scripted provider: the tool loop and its limit, the
// failures, the guards, cancel and clear, and the history file it keeps.
class AssistantModelTests final : public AssistantTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and around each data row, so
    // every row of failuresBecomeALine() also starts with a new folder and server.
    void init() { setUpFolders(); }
    void cleanup() { tearDownFolders(); }

    void answersInText();
    void runsToolsThenAnswers();
    void toolsSeeRecordsPublishedBetweenPasses();
    void stopsAfterSixRequests();
    void failuresBecomeALine_data();
    void failuresBecomeALine();
    void refusesWhatItCannotSend();
    void cancelDropsTheRunAndKeepsTheNext();
    void clearForgetsTheConversationAndItsFile();
    void clearDuringARequestDropsItsAnswer();
    void restoresTheStoredConversation();
    void clearWhileRestoringKeepsItCleared();
    void anUnusableHistoryStartsEmpty();
    void aLinkedHistoryIsNeverWritten();
    void outlivesTheViewThatShowsIt();
};

// Follows the simplest run, one request and one text answer, through all the places it leaves a
// trace. Question and answer carry blanks at both ends to show that both are trimmed before they
// are shown, kept or sent on.
void AssistantModelTests::answersInText()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    QVERIFY(assistant->hasCredential());
    QCOMPARE(assistant->providerLabel(), u"OpenAI · model-x"_s);
    m_server->enqueue(ScriptedReply::text(u"  Two tasks are late.\n"_s));

    assistant->setInput(u"  What is late?  "_s);
    QVERIFY(ask(*assistant, assistant->input()));
    // The visible messages and the model's turns are two separate records. They agree here, but
    // part ways once tools or failures come in, so both are compared.
    QCOMPARE(lines(*assistant), QStringList({u"user: What is late?"_s, u"assistant: Two tasks are late."_s}));
    QCOMPARE(assistant->turns(), QList<AITurn>({AITurn::user(u"What is late?"_s),
                                                AITurn::assistant(u"Two tasks are late."_s, {})}));
    // An accepted question empties the input; refusesWhatItCannotSend() covers the cases where it
    // has to stay.
    QCOMPARE(assistant->input(), QString());
    QCOMPARE(assistant->error(), std::nullopt);

    const RecordedRequest request = m_server->requests().constFirst();
    QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer sk-test"));
    QCOMPARE(roles(request), QStringList({u"system"_s, u"user"_s}));
    // Only the opening, one middle line and the closing sentence are checked here, so the rest of
    // the prompt can change without breaking this test.
    const QString system =
        request.json().value(u"messages"_s).toArray().first().toObject().value(u"content"_s).toString();
    QVERIFY(system.startsWith(u"You are the workspace assistant inside "_s));
    QVERIFY(system.contains(u"\nSigned-in principal: "_s));
    QVERIFY(
        system.endsWith(u"If the loaded snapshot does not contain enough evidence, say what is missing."_s));
    // Every tool offered to the model counts here, so adding or removing one changes this number.
    QCOMPARE(request.json().value(u"tools"_s).toArray().size(), 4);

    // Saving may still be under way when the answer is shown; loading earlier could find no file.
    QVERIFY(settled(*assistant));
    const std::optional<AssistantHistory> stored = store().load();
    QVERIFY(stored);
    QCOMPARE(stored->messages, assistant->messages());
    QCOMPARE(stored->aiTurns(), assistant->turns());
}

// The first reply asks for two tools at once and the second answers the request that carries their
// results, so one question makes two requests.
void AssistantModelTests::runsToolsThenAnswers()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::toolCalls(
        {searchCall(u"c1"_s), {u"c2"_s, u"workspace_summary"_s, u"{}"_s}}, u"Let me look."_s));
    m_server->enqueue(ScriptedReply::text(u"Here is the summary."_s));

    QVERIFY(ask(*assistant, u"Summarise"_s));
    // Each call leaves an activity line, in call order, where the model's own turns hold the call
    // and its result.
    QCOMPARE(lines(*assistant),
             QStringList({u"user: Summarise"_s, u"activity: Searching the loaded workspace"_s,
                          u"activity: Checking workspace totals"_s, u"assistant: Here is the summary."_s}));
    // An assistant turn with calls is written with their number, so "assistant+2" is followed by
    // exactly two tool turns. Indexes 2 and 3 below are the results of c1 and c2.
    QCOMPARE(turnKinds(assistant->turns()),
             QStringList({u"user"_s, u"assistant+2"_s, u"tool"_s, u"tool"_s, u"assistant"_s}));
    // The text that came with the calls is kept for the model but never shown.
    QCOMPARE(assistant->turns().at(1).text, u"Let me look."_s);
    QCOMPARE(assistant->turns().at(2).toolName, u"search_work"_s);
    // The search result is a JSON array, so a size above zero shows that it found records in the
    // preview workspace rather than returning an error object.
    QVERIFY(QJsonDocument::fromJson(assistant->turns().at(2).text.toUtf8()).array().size() > 0);
    QVERIFY(assistant->turns().at(3).text.startsWith(u"{\"activeProjects\":"_s));

    // The second request repeats the whole exchange: the two calls share one assistant message,
    // and each result has its own tool message after it.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(roles(m_server->requests().at(1)),
             QStringList({u"system"_s, u"user"_s, u"assistant"_s, u"tool"_s, u"tool"_s}));
}

// Two searches with the same arguments run on either side of a snapshot change. The turns come out
// as user, call, result, call, result, answer, so the first result is at index 2 and the second at
// index 4.
void AssistantModelTests::toolsSeeRecordsPublishedBetweenPasses()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c1"_s)}));
    // The delay keeps the second request open for a second, which leaves room to swap the records
    // before the next search runs.
    m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c2"_s)}).after(1000));
    m_server->enqueue(ScriptedReply::text(u"Done."_s));
    assistant->send(u"What is next?"_s);
    // The second request carries the first results, so once it has arrived the first search is
    // over and can't see the new task.
    QTRY_COMPARE(m_server->requests().size(), 2);

    // A refresh lands while the model thinks about the first results.
    WorkRecord fresh;
    fresh.collection = PelmCollection::tasks;
    fresh.id = u"fresh"_s;
    fresh.title = u"Fresh task"_s;
    CollectionSnapshot tasks;
    tasks.collection = PelmCollection::tasks;
    tasks.records = {fresh};
    tasks.complete = true;
    // The test snapshots hold this one task, so the later search must return exactly one record; a
    // larger array would mean it still read the preview records.
    workspace->setSnapshotsForTests({{PelmCollection::tasks, tasks}});

    QVERIFY(QTest::qWaitFor([&] { return !assistant->busy(); }, 10000));
    QVERIFY(!assistant->turns().at(2).text.contains(u"Fresh task"_s));
    QCOMPARE(QJsonDocument::fromJson(assistant->turns().at(4).text.toUtf8()).array().size(), 1);
    QVERIFY(assistant->turns().at(4).text.contains(u"Fresh task"_s));
}

// Every reply asks for another search, so only the engine's own limit can end the run. Each pass
// adds a call turn and a result turn: with six passes that makes 1 + 2 * 6 = 13 turns, the first
// being the question.
void AssistantModelTests::stopsAfterSixRequests()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    // One reply more than the limit is queued, so a seventh request would get an answer and show
    // up in the count below.
    for (int request = 0; request < 7; ++request)
        m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c%1"_s.arg(request))}));

    QVERIFY(ask(*assistant, u"Keep looking"_s));
    // The sentence spells out six while the checks use requestLimit, so changing the constant
    // means changing this text and the number of queued replies too.
    const QString limit =
        u"The assistant stopped after six tool rounds. Narrow the question and try again."_s;
    QCOMPARE(m_server->requests().size(), AssistantModel::requestLimit);
    QStringList expected{u"user: Keep looking"_s};
    for (int request = 0; request < AssistantModel::requestLimit; ++request)
        expected.append(u"activity: Searching the loaded workspace"_s);
    expected.append(failed + limit);
    QCOMPARE(lines(*assistant), expected);
    QCOMPARE(assistant->error(), std::optional(limit));
    // The sixth pass's results are in, so no call is left without its answer, in memory or on disk.
    QCOMPARE(assistant->turns().size(), 1 + 2 * AssistantModel::requestLimit);
    QCOMPARE(assistant->turns().constLast().kind, AITurn::Kind::tool);
    // Even a run that ended in an error is saved, with its calls and results.
    QVERIFY(settled(*assistant));
    QCOMPARE(store().load()->aiTurns(), assistant->turns());
}

// Each row pairs a reply with the exact error text. The same text is expected in error() and,
// after the fixed opening words, in the visible line.
void AssistantModelTests::failuresBecomeALine_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("error");

    // Nothing is left of this answer after trimming, so it counts as a failure instead of showing
    // an empty line.
    QTest::newRow("blank answer") << ScriptedReply::text(u" \n "_s)
                                  << u"The model returned an empty answer."_s;
    // The status and the body are joined, so 503 with "busy" reads "503: busy".
    QTest::newRow("status") << ScriptedReply::withStatus(503, "busy") << u"503: busy"_s;
    QTest::newRow("error object") << ScriptedReply::errorObject(u"Rate limited"_s) << u"Rate limited"_s;
    QTest::newRow("not JSON") << ScriptedReply::raw("<html>") << u"The model returned no message."_s;
    // This row ends only because the test sets a time limit of 300 ms before it asks.
    QTest::newRow("no answer in time") << ScriptedReply::never() << u"The model request timed out."_s;
    // The body has 104,857,600 bytes. The expected error is the one for an unreadable response,
    // not the timeout, so the size must end the request before the time limit does.
    QTest::newRow("100 MB") << ScriptedReply::huge(100 * 1024 * 1024)
                            << u"The model endpoint returned an unreadable response."_s;
}

// Runs one failing question and then a good one, to show that a failure is reported once, stays
// out of what the model sees and doesn't block the conversation.
void AssistantModelTests::failuresBecomeALine()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, error);
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    // Short, so that the row without an answer ends quickly. It is raised again before the second
    // question, which is meant to succeed even on a slow machine.
    assistant->client().setTimeLimit(std::chrono::milliseconds(300));
    m_server->enqueue(reply);

    QVERIFY(ask(*assistant, u"Question"_s));
    QCOMPARE(lines(*assistant), QStringList({u"user: Question"_s, failed + error}));
    QCOMPARE(assistant->error(), std::optional(error));
    // The failure is shown but makes no turn. That is why the next request below holds two user
    // messages in a row and nothing between them.
    QCOMPARE(assistant->turns(), QList<AITurn>({AITurn::user(u"Question"_s)}));

    // The failure line is not saved on its own; the next question carries it into the file.
    QVERIFY(settled(*assistant));
    QCOMPARE(store().load()->messages.size(), 1);
    assistant->client().setTimeLimit(std::chrono::seconds(60));
    m_server->enqueue(ScriptedReply::text(u"Better now."_s));
    QVERIFY(ask(*assistant, u"Again"_s));
    QCOMPARE(assistant->error(), std::nullopt);
    QCOMPARE(roles(m_server->requests().constLast()), QStringList({u"system"_s, u"user"_s, u"user"_s}));
    // The four messages are the first question, its failure line, the second question and its
    // answer.
    QVERIFY(settled(*assistant));
    QCOMPARE(store().load()->messages.size(), 4);
}

// Goes through the reasons for not taking a question: no key, blank text and a run already under
// way. In each case nothing the user typed may be lost.
void AssistantModelTests::refusesWhatItCannotSend()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    QSignalSpy changes(assistant.get(), &AssistantModel::changed);

    // No key for the provider: the typed question stays.
    useProvider(AIProvider::anthropic, std::nullopt);
    assistant->setInput(u"Draft a task"_s);
    // Called without text, send() takes the input; the refusal leaves it there for the next
    // attempt.
    assistant->send();
    QCOMPARE(assistant->error(), std::optional(u"Connect a model in AI settings first."_s));
    QCOMPARE(assistant->input(), u"Draft a task"_s);
    // The provider was changed after the assistant was built, so this shows that it follows the
    // settings rather than what it read at the start.
    QCOMPARE(assistant->configuration().provider, AIProvider(AIProvider::anthropic));
    QVERIFY(!assistant->hasCredential());

    // A blank question changes nothing, not even the error.
    changes.clear();
    assistant->send(u" \n\t"_s);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(assistant->error(), std::optional(u"Connect a model in AI settings first."_s));

    // The local provider needs no key; while it answers, another question is not taken.
    useProvider(AIProvider::ollama, std::nullopt);
    m_server->enqueue(ScriptedReply::text(u"Local answer"_s).after(300));
    // The input still holds "Draft a task" from the refused send, so this sends it without typing
    // it again, and success clears the earlier error.
    assistant->send();
    QVERIFY(assistant->busy());
    QCOMPARE(assistant->error(), std::nullopt);
    assistant->setInput(u"Second"_s);
    // The 300 ms delay keeps the first run busy here, so this question must stay in the input and
    // never appear among the lines.
    assistant->send();
    QCOMPARE(assistant->input(), u"Second"_s);
    QVERIFY(QTest::qWaitFor([&] { return !assistant->busy(); }, 10000));
    QCOMPARE(lines(*assistant), QStringList({u"user: Draft a task"_s, u"assistant: Local answer"_s}));
    QVERIFY(!m_server->requests().constFirst().headers.contains("authorization"));
}

// Cancels a run while its request is open, then asks again at once, so the old answer has every
// chance to land in the new run.
void AssistantModelTests::cancelDropsTheRunAndKeepsTheNext()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::text(u"Old answer"_s).after(1000));
    assistant->send(u"First"_s);
    // The first request must have reached the server before the cancel. Otherwise the second
    // question could be the one to take the queued "Old answer".
    QTRY_COMPARE(m_server->requests().size(), 1);

    assistant->cancel();
    QVERIFY(!assistant->busy());
    // Cancelling keeps the question that was asked and adds no failure line.
    QCOMPARE(lines(*assistant), QStringList({u"user: First"_s}));

    m_server->enqueue(ScriptedReply::text(u"New answer"_s));
    QVERIFY(ask(*assistant, u"Second"_s));
    // The first answer comes or its connection is dropped: either way it is over.
    QVERIFY(m_server->waitForEveryExchange());
    // Compared only after both exchanges have ended, since a late first answer would otherwise go
    // unseen.
    QCOMPARE(lines(*assistant),
             QStringList({u"user: First"_s, u"user: Second"_s, u"assistant: New answer"_s}));
    QCOMPARE(assistant->error(), std::nullopt);
    QVERIFY(!assistant->busy());
}

// Clears a saved conversation and then asks again, to show that nothing of it is left on screen,
// on disk or in the next request.
void AssistantModelTests::clearForgetsTheConversationAndItsFile()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::text(u"One"_s));
    QVERIFY(ask(*assistant, u"First"_s));
    // The first save has to be finished, or there would be no file for the clear to remove.
    QVERIFY(settled(*assistant));
    QVERIFY(QFile::exists(store().path()));

    assistant->setInput(u"typed"_s);
    assistant->clear();
    QVERIFY(assistant->messages().isEmpty() && assistant->turns().isEmpty());
    // Text not yet sent isn't part of the conversation and survives the clear.
    QCOMPARE(assistant->input(), u"typed"_s);
    QVERIFY(settled(*assistant));
    QVERIFY(!QFile::exists(store().path()));

    m_server->enqueue(ScriptedReply::text(u"Two"_s));
    QVERIFY(ask(*assistant, u"Fresh"_s));
    QCOMPARE(roles(m_server->requests().constLast()), QStringList({u"system"_s, u"user"_s}));
}

// The late reply asks for a tool, so taking it would add turns and also cause a second request.
// Both are checked once the exchange is over.
void AssistantModelTests::clearDuringARequestDropsItsAnswer()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c1"_s)}).after(1000));
    assistant->send(u"First"_s);
    QTRY_COMPARE(m_server->requests().size(), 1);
    assistant->clear();
    QVERIFY(!assistant->busy());

    QVERIFY(m_server->waitForEveryExchange());
    QVERIFY(assistant->messages().isEmpty() && assistant->turns().isEmpty());
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(settled(*assistant));
    QVERIFY(!QFile::exists(store().path()));
}

// Writes a history first and then builds the assistant, because the file is read when the
// assistant is made.
void AssistantModelTests::restoresTheStoredConversation()
{
    const QList<AssistantMessage> earlier{
        AssistantMessage::make(AssistantMessage::Role::user, u"Earlier"_s),
        AssistantMessage::make(AssistantMessage::Role::assistant, u"Reply"_s)};
    store().save(
        AssistantHistory::of(earlier, {AITurn::user(u"Earlier"_s), AITurn::assistant(u"Reply"_s, {})}));

    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    // Compared without waiting, so this relies on makeAssistant() returning only after the history
    // is read. clearWhileRestoringKeepsItCleared() builds the model directly to catch it earlier.
    QCOMPARE(assistant->messages(), earlier);
    m_server->enqueue(ScriptedReply::text(u"Now"_s));
    QVERIFY(ask(*assistant, u"Later"_s));
    // The restored turns are sent along with the new question, so the model knows the earlier
    // exchange and not just the screen.
    QCOMPARE(roles(m_server->requests().constFirst()),
             QStringList({u"system"_s, u"user"_s, u"assistant"_s, u"user"_s}));
}

void AssistantModelTests::clearWhileRestoringKeepsItCleared()
{
    // Long enough that reading it is still under way when the clear comes.
    QList<AssistantMessage> earlier;
    QList<AITurn> turns;
    for (int n = 0; n < 400; ++n) {
        earlier.append(AssistantMessage::make(AssistantMessage::Role::user, QString(2000, u'q')));
        turns.append(AITurn::user(QString(2000, u'q')));
    }
    // Messages and turns each hold 400 * 2000 = 800,000 characters, so the file has at least 1.6
    // million to read.
    store().save(AssistantHistory::of(earlier, turns));

    const auto workspace = previewWorkspace();
    AssistantModel assistant(*workspace, m_network, SecureStore(m_secrets), store());
    // If the read had already ended, the clear below would be an ordinary one and the test would
    // prove nothing.
    QVERIFY(assistant.restoring());
    assistant.clear();
    // The clear ends the restoring state at once, even though the read behind it may still be
    // running; its result must then be dropped.
    QVERIFY(!assistant.restoring());
    // Idle once the dropped read has ended and the clear is on disk.
    QVERIFY(settled(assistant));
    QVERIFY(assistant.messages().isEmpty() && assistant.turns().isEmpty());
    QVERIFY(!QFile::exists(store().path()));
}

// The file is valid JSON but holds a turn of a kind that can't be used. The assistant must start
// as if there were no history.
void AssistantModelTests::anUnusableHistoryStartsEmpty()
{
    // Nothing has been saved yet, so the folder for the history may not exist and open() would
    // fail without it.
    QVERIFY(QDir().mkpath(QFileInfo(store().path()).path()));
    QFile file(store().path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"messages":[],"turns":[{"kind":"function"}]})");
    file.close();

    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    QVERIFY(assistant->messages().isEmpty());
    m_server->enqueue(ScriptedReply::text(u"Fine"_s));
    QVERIFY(ask(*assistant, u"Hello"_s));
    QVERIFY(settled(*assistant));
    // The new question and answer make two messages, so the unusable file was replaced by the next
    // save and can be loaded again.
    QCOMPARE(store().load()->messages.size(), 2);
}

// Puts a symbolic link where the history belongs and checks that neither a save nor a clear
// reaches the file it points to.
void AssistantModelTests::aLinkedHistoryIsNeverWritten()
{
    const QString target = m_folder->filePath(u"target.json"_s);
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QVERIFY(QDir().mkpath(QFileInfo(store().path()).path()));
    QVERIFY(QFile::link(target, store().path()));

    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    m_server->enqueue(ScriptedReply::text(u"Fine"_s));
    QVERIFY(ask(*assistant, u"Hello"_s));
    // Without this wait the target could look untouched just because the save had not run yet.
    QVERIFY(settled(*assistant));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    file.close();

    assistant->clear();
    QVERIFY(settled(*assistant));
    // The clear removes the link itself and leaves its target in place.
    QVERIFY(!QFileInfo(store().path()).isSymLink());
    QVERIFY(QFile::exists(target));
}

void AssistantModelTests::outlivesTheViewThatShowsIt()
{
    const auto workspace = previewWorkspace();
    const auto assistant = makeAssistant(*workspace);
    // A view that draws from the engine while it is open, as the sheet does.
    auto view = std::make_unique<QObject>();
    int redraws = 0;
    // The view is the context object of the connection, so Qt ends the connection when the view is
    // destroyed and the engine needs no notice of it.
    connect(assistant.get(), &AssistantModel::changed, view.get(), [&redraws] { ++redraws; });

    m_server->enqueue(ScriptedReply::text(u"Answered after the sheet closed."_s).after(300));
    assistant->send(u"Question"_s);
    QTRY_COMPARE(m_server->requests().size(), 1);
    // Taken after the request arrived and just before the view goes, so the change signals of the
    // answer are the ones that must not be counted.
    const int redrawsWhileOpen = redraws;
    view.reset();

    QVERIFY(QTest::qWaitFor([&] { return !assistant->busy(); }, 10000));
    QCOMPARE(redraws, redrawsWhileOpen);
    QVERIFY(settled(*assistant));
    QCOMPARE(store().load()->messages.constLast().text, u"Answered after the sheet closed."_s);
}

// Q_OBJECT is used in a source file here, so the .moc include after this line is needed to bring
// in the generated code.
PELM_TEST_CLASS(AssistantModelTests)

#include "AssistantModelTests.moc"

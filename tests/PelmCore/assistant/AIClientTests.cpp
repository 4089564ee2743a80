/*
 * Runs AIClient against a scripted HTTP server on this machine and checks both directions: what
 * the client sends and how it reads the reply. A typical test enqueues replies, calls complete(),
 * compares the answer as one line from describe(), and then inspects the requests the server
 * recorded. Server and client are made anew for each test and each data row, so request counts
 * start at zero, while the network access manager is shared by them all.
 */
#include "PelmCore/assistant/AIClient.h"
#include "support/ScriptedModelServer.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace PelmTest;

namespace {

using Answer = Result<AICompletion, AIError>;

const QString endpointMessage = u"Enter an HTTPS model endpoint, or a local Ollama endpoint."_s;

// The answer as one line: the text and the calls, or the error's kind and text.
QString describe(const std::optional<Answer> &answer)
{
    // An absent answer means that the task has not finished, so a hanging request shows up as
    // readable text in the failed comparison.
    if (!answer)
        return u"still running"_s;
    if (!*answer) {
        // Indexed by the number of the kind, so the order here has to follow the enumerators of
        // AIError::Kind.
        static const QStringList kinds{u"invalidConfiguration"_s, u"invalidResponse"_s, u"service"_s,
                                       u"transport"_s, u"cancelled"_s};
        return kinds.at(int(answer->error().kind())) + u": "_s + answer->error().description();
    }
    // Empty text with one call gives "text:  | c1 workspace_summary {}". The two blanks after the
    // colon are the empty text, and the expected strings rely on them.
    QString line = u"text: "_s + (*answer)->text;
    for (const AIToolCall &call : (*answer)->toolCalls)
        line += u" | "_s + call.id + u" "_s + call.name + u" "_s + call.arguments;
    return line;
}

// Comparing parsed values makes key order and white space irrelevant. Text that is not JSON
// becomes an empty object, so a typing error in an expected body shows up as a mismatch with {}.
QJsonValue parsed(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Covers the turns a format has to translate: a user question, an assistant turn with two calls
// and no text, one result for each call matched by id, and a closing assistant text without calls.
// The second call's arguments are deliberately not JSON, which the two formats treat differently.
QList<AITurn> conversation()
{
    return {AITurn::user(u"What is overdue?"_s),
            AITurn::assistant(QString(), {{u"call_1"_s, u"search_work"_s, uR"({"query":"late"})"_s},
                                          {u"call_2"_s, u"get_work_item"_s, u"not json"_s}}),
            AITurn::tool(u"call_1"_s, u"search_work"_s, u"[]"_s),
            AITurn::tool(u"call_2"_s, u"get_work_item"_s, uR"({"error":"Missing record ID."})"_s),
            AITurn::assistant(u"Nothing is late."_s, {})};
}

// The second schema cannot be parsed. Both formats are expected to send an object schema without
// properties in its place, so one bad tool does not stop the request.
QList<AIToolDefinition> tools()
{
    return {
        {u"search_work"_s, u"Search."_s, uR"({"type":"object","properties":{"query":{"type":"string"}}})"_s},
        {u"broken"_s, u"Bad schema."_s, u"{not json"_s}};
}

} // namespace

class AIClientTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedModelServer>();
        m_client = std::make_unique<AIClient>(m_network);
    }
    void cleanup()
    {
        // The client goes before the server it talks to, the reverse of init().
        m_client.reset();
        m_server.reset();
    }

    void checksTheSettingsBeforeSending_data();
    void checksTheSettingsBeforeSending();
    void sendsTheChatCompletionsFormat();
    void sendsTheMessagesFormat();
    void buildsTheRequestAddress_data();
    void buildsTheRequestAddress();
    void readsAnswers_data();
    void readsAnswers();
    void refusesAHugeAnswer();
    void timesOutWithAMessage();
    void cancelAllStopsRequestsUnderWay();
    void anUnreachableServerIsATransportError();
    void redirectsKeepTheKeyAtItsOrigin();
    void redirectsAreCheckedLikeTheEndpoint();
    void connectionTest_data();
    void connectionTest();

private:
    // The 2500 tokens given here reappear as max_tokens in the expected request bodies.
    AIConfiguration config(AIProvider provider) const
    {
        return {provider, u"model-x"_s, m_server->base(), 2500};
    }
    // The key is optional so that a test can tell no key at all from a blank one.
    std::optional<Answer> complete(const AIConfiguration &configuration, const std::optional<QString> &key,
                                   const QList<AITurn> &turns = {AITurn::user(u"Hello"_s)},
                                   const QList<AIToolDefinition> &offered = {})
    {
        return awaitTask(m_client->complete(configuration, key, u"System text"_s, turns, offered), 20000);
    }

    // Declared before the client, which is built on it, and therefore destroyed after it.
    QNetworkAccessManager m_network;
    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<AIClient> m_client;
};

void AIClientTests::checksTheSettingsBeforeSending_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("base"); // "server": the scripted server's base
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // This text also marks the rows that expect a request: the test wants one request for them and
    // none for the others.
    const QString sent = u"text: fine"_s;
    QTest::newRow("https is accepted as an endpoint, not sent further here")
        << int(AIProvider::openAI) << u"server"_s << u"m"_s << u"k"_s << sent;
    QTest::newRow("ollama on localhost needs no key")
        << int(AIProvider::ollama) << u"localhost"_s << u"llama"_s << QString() << sent;
    // A private network address is not this machine, so plain http is refused there even for the
    // provider that may use it on localhost.
    QTest::newRow("plain http to the local network")
        << int(AIProvider::ollama) << u"http://192.168.1.20:11434/v1"_s << u"m"_s << QString()
        << u"invalidConfiguration: "_s + endpointMessage;
    QTest::newRow("no scheme") << int(AIProvider::openAI) << u"api.openai.com/v1"_s << u"m"_s << u"k"_s
                               << u"invalidConfiguration: "_s + endpointMessage;
    QTest::newRow("another scheme") << int(AIProvider::openAI) << u"ftp://example.com/v1"_s << u"m"_s
                                    << u"k"_s << u"invalidConfiguration: "_s + endpointMessage;
    // Endpoint, model and key are all unusable here, and the one message expected shows that the
    // endpoint is checked first.
    QTest::newRow("bad endpoint wins over a blank model")
        << int(AIProvider::openAI) << u"http://example.com"_s << u" \n"_s << QString()
        << u"invalidConfiguration: "_s + endpointMessage;
    // White space alone does not count as a model name. Endpoint and key are valid, so the model
    // is the one thing left to complain about.
    QTest::newRow("blank model") << int(AIProvider::openAI) << u"server"_s << u" \t"_s << u"k"_s
                                 << u"invalidConfiguration: Choose a model before asking the assistant."_s;
    // A key of blanks is refused just like a missing one.
    QTest::newRow("blank key names the provider")
        << int(AIProvider::deepSeek) << u"server"_s << u"m"_s << u"  "_s
        << u"invalidConfiguration: Add an API key for DeepSeek V4.1 Flash in Settings."_s;
    // The null string turns into an absent key in the test, unlike the blanks in the row above.
    QTest::newRow("no key") << int(AIProvider::anthropic) << u"server"_s << u"m"_s << QString()
                            << u"invalidConfiguration: Add an API key for Anthropic in Settings."_s;
}

void AIClientTests::checksTheSettingsBeforeSending()
{
    QFETCH(int, provider);
    QFETCH(QString, base);
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // Qt Test collects the data rows before init() has made the server, so its port is not known
    // there. The rows hold a placeholder that is filled in here.
    if (base == "server"_L1)
        base = m_server->base();
    if (base == "localhost"_L1)
        base = u"http://localhost:%1/v1"_s.arg(m_server->port());
    // Enqueued for the refused rows too. Should such a request be sent after all, it gets an
    // answer, and the test fails on the comparison.
    m_server->enqueue(ScriptedReply::text(u"fine"_s));
    const AIConfiguration configuration{AIProvider(AIProvider::Case(provider)), model, base, 2500};
    // A null string becomes nullopt, while a string of blanks is passed on as a key that is
    // present.
    QCOMPARE(describe(complete(configuration, key.isNull() ? std::nullopt : std::optional(key))), expected);
    // Refused settings have to be caught before anything reaches the network.
    QCOMPARE(m_server->requests().size(), expected == "text: fine"_L1 ? 1 : 0);
    // Without a key the header has to be missing altogether, not sent with an empty value.
    if (!m_server->requests().isEmpty() && key.isNull())
        QVERIFY(!m_server->requests().constFirst().headers.contains("authorization"));
}

void AIClientTests::sendsTheChatCompletionsFormat()
{
    m_server->enqueue(ScriptedReply::text(u"ok"_s));
    AIConfiguration configuration = config(AIProvider::deepSeek);
    // Below the smallest limit the client sends: the expected body has 64 instead of 10.
    configuration.maxTokens = 10;
    // The key starts with a blank, which is why the expected header has two blanks after "Bearer".
    QCOMPARE(describe(complete(configuration, u" secret"_s, conversation(), tools())), u"text: ok"_s);

    const RecordedRequest request = m_server->requests().constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, u"/v1/chat/completions"_s);
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    // The key goes exactly as stored, untrimmed.
    QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer  secret"));
    QVERIFY(!request.headers.contains("x-api-key"));
    // The body goes out as compact JSON; indented output would contain line breaks.
    QVERIFY(!request.body.contains('\n'));
    // In this format arguments travel as a string, so the second call's "not json" arrives
    // unchanged. The unreadable schema is replaced, and the last assistant turn has no
    // "tool_calls" entry because it made no calls.
    const QJsonValue expected1 = parsed(R"({
        "model": "model-x", "max_tokens": 64, "tool_choice": "auto",
        "messages": [
            {"role": "system", "content": "System text"},
            {"role": "user", "content": "What is overdue?"},
            {"role": "assistant", "content": "", "tool_calls": [
                {"id": "call_1", "type": "function", "function": {"name": "search_work", "arguments": "{\"query\":\"late\"}"}},
                {"id": "call_2", "type": "function", "function": {"name": "get_work_item", "arguments": "not json"}}]},
            {"role": "tool", "tool_call_id": "call_1", "content": "[]"},
            {"role": "tool", "tool_call_id": "call_2", "content": "{\"error\":\"Missing record ID.\"}"},
            {"role": "assistant", "content": "Nothing is late."}],
        "tools": [
            {"type": "function", "function": {"name": "search_work", "description": "Search.",
                "parameters": {"type": "object", "properties": {"query": {"type": "string"}}}}},
            {"type": "function", "function": {"name": "broken", "description": "Bad schema.",
                "parameters": {"type": "object", "properties": {}}}}]
    })");
    QCOMPARE(request.json(), QJsonValue(expected1));

    // Without tools there is neither "tools" nor "tool_choice"; 2500 tokens go as they are.
    m_server->enqueue(ScriptedReply::text(u"ok"_s));
    // The answer does not matter here; the request is read from the end of the server's list,
    // after the first one.
    complete(config(AIProvider::openAI), u"k"_s);
    const QJsonValue expected2 = parsed(R"({
        "model": "model-x", "max_tokens": 2500,
        "messages": [{"role": "system", "content": "System text"}, {"role": "user", "content": "Hello"}]
    })");
    QCOMPARE(m_server->requests().constLast().json(), QJsonValue(expected2));
}

// Sends the same conversation and tools as the chat completions test, so the differences come from
// the format: the system text stands beside the messages, contents are lists of typed blocks, call
// arguments are objects, and the key has a header of its own.
void AIClientTests::sendsTheMessagesFormat()
{
    m_server->enqueue(ScriptedReply::text(u"ok"_s));
    QCOMPARE(describe(complete(config(AIProvider::anthropic), u"sk-ant"_s, conversation(), tools())),
             u"text: ok"_s);

    const RecordedRequest request = m_server->requests().constFirst();
    QCOMPARE(request.path, u"/v1/messages"_s);
    QCOMPARE(request.headers.value("x-api-key"), QByteArray("sk-ant"));
    QCOMPARE(request.headers.value("anthropic-version"), QByteArray("2023-06-01"));
    QVERIFY(!request.headers.contains("authorization"));
    // Each tool result is a user message of its own; arguments that are not JSON go as {}.
    const QJsonValue expected3 = parsed(R"({
        "model": "model-x", "max_tokens": 2500, "system": "System text",
        "messages": [
            {"role": "user", "content": [{"type": "text", "text": "What is overdue?"}]},
            {"role": "assistant", "content": [
                {"type": "tool_use", "id": "call_1", "name": "search_work", "input": {"query": "late"}},
                {"type": "tool_use", "id": "call_2", "name": "get_work_item", "input": {}}]},
            {"role": "user", "content": [{"type": "tool_result", "tool_use_id": "call_1", "content": "[]"}]},
            {"role": "user", "content": [{"type": "tool_result", "tool_use_id": "call_2",
                "content": "{\"error\":\"Missing record ID.\"}"}]},
            {"role": "assistant", "content": [{"type": "text", "text": "Nothing is late."}]}],
        "tools": [
            {"name": "search_work", "description": "Search.",
                "input_schema": {"type": "object", "properties": {"query": {"type": "string"}}}},
            {"name": "broken", "description": "Bad schema.", "input_schema": {"type": "object", "properties": {}}}]
    })");
    QCOMPARE(request.json(), QJsonValue(expected3));
}

void AIClientTests::buildsTheRequestAddress_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("path");

    // Trailing slashes go before the path is appended, otherwise the address would contain
    // "/v1//chat/completions".
    QTest::newRow("trailing slash") << int(AIProvider::openAI) << u"/v1/"_s << u"/v1/chat/completions"_s;
    // An address that already names the call is recognised once its slashes are stripped, and the
    // path is not appended a second time.
    QTest::newRow("full chat address with slashes")
        << int(AIProvider::openAI) << u"/v1/chat/completions//"_s << u"/v1/chat/completions"_s;
    // Ending in "/messages" is enough for the address to count as complete, although the provider
    // is not the one that the messages format tests use.
    QTest::newRow("a messages address is used by either format")
        << int(AIProvider::compatible) << u"/api/messages"_s << u"/api/messages"_s;
    QTest::newRow("messages format appends its path")
        << int(AIProvider::anthropic) << u"/v1"_s << u"/v1/messages"_s;
    // The client adds no version segment by itself; "/v1" has to be part of the configured
    // address.
    QTest::newRow("no path") << int(AIProvider::openAI) << QString() << u"/chat/completions"_s;
}

void AIClientTests::buildsTheRequestAddress()
{
    QFETCH(int, provider);
    QFETCH(QString, suffix);
    QFETCH(QString, path);
    m_server->enqueue(ScriptedReply::text(u"ok"_s));
    // Built from the port because the server's base() already ends in a path, and these rows
    // supply the path themselves.
    const AIConfiguration configuration{AIProvider(AIProvider::Case(provider)), u"m"_s,
                                        u"http://127.0.0.1:%1"_s.arg(m_server->port()) + suffix, 100};
    QCOMPARE(describe(complete(configuration, u"k"_s)), u"text: ok"_s);
    QCOMPARE(m_server->requests().constFirst().path, path);
}

void AIClientTests::readsAnswers_data()
{
    QTest::addColumn<bool>("messagesFormat");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("expected");

    // The two formats word a missing answer differently, so the expected sentence also shows which
    // reader handled the body.
    const QString noMessage = u"invalidResponse: The model returned no message."_s;
    const QString noContent = u"invalidResponse: The model returned no content."_s;
    QTest::newRow("chat: text") << false << ScriptedReply::text(u"Two tasks are late."_s)
                                << u"text: Two tasks are late."_s;
    // A null content is no error when calls are present; it reads as empty text.
    QTest::newRow("chat: null content and a call")
        << false << ScriptedReply::toolCalls({{u"c1"_s, u"workspace_summary"_s, u"{}"_s}})
        << u"text:  | c1 workspace_summary {}"_s;
    // The first call has no arguments and gets {}. The second has no id, so no result could refer
    // to it, and it is dropped. The third gives its arguments as an object where a string is
    // expected, and they become {} too, losing the "7".
    QTest::newRow("chat: call without arguments, call without id")
        << false << ScriptedReply::raw(R"({"choices":[{"message":{"content":"x","tool_calls":[
               {"id":"c1","function":{"name":"search_work"}},
               {"function":{"name":"get_work_item","arguments":"{}"}},
               {"id":"c3","function":{"name":"get_work_item","arguments":{"id":"7"}}}]}}]})")
        << u"text: x | c1 search_work {} | c3 get_work_item {}"_s;
    // A single entry that is not an object discards the whole list, including the valid call after
    // it, while the text is kept.
    QTest::newRow("chat: calls that are not all objects")
        << false
        << ScriptedReply::raw(
               R"({"choices":[{"message":{"content":"x","tool_calls":[1,{"id":"c","function":{"name":"n"}}]}}]})")
        << u"text: x"_s;
    QTest::newRow("chat: empty choices") << false << ScriptedReply::raw(R"({"choices":[]})") << noMessage;
    QTest::newRow("chat: no choices") << false << ScriptedReply::raw(R"({"id":"x"})") << noMessage;
    // Text placed directly in the choice is not taken as a substitute for a message.
    QTest::newRow("chat: choice without message")
        << false << ScriptedReply::raw(R"({"choices":[{"text":"x"}]})") << noMessage;
    QTest::newRow("chat: not JSON") << false << ScriptedReply::raw("<html>busy</html>") << noMessage;
    QTest::newRow("chat: empty body") << false << ScriptedReply::raw({}) << noMessage;
    QTest::newRow("chat: error object")
        << false << ScriptedReply::errorObject(u"Model overloaded"_s) << u"service: Model overloaded"_s;
    // An "error" member ends the reading when it is an object; as plain text it is passed over and
    // the choices are read as usual.
    QTest::newRow("chat: error as text is ignored")
        << false << ScriptedReply::raw(R"({"error":"ignored","choices":[{"message":{"content":"fine"}}]})")
        << u"text: fine"_s;
    // Qt's parser would keep a raw control character as text: the body reads as no JSON at all.
    QTest::newRow("chat: a raw NUL in the text")
        << false
        << ScriptedReply::raw(
               QByteArray(R"({"choices":[{"message":{"content":"he%llo"}}]})").replace('%', '\0'))
        << noMessage;
    // Escaped, the character is legal JSON. It has to survive in the middle of the text without
    // cutting off what follows.
    QTest::newRow("chat: an escaped NUL is text")
        << false << ScriptedReply::raw(R"({"choices":[{"message":{"content":"he\u0000llo"}}]})")
        << u"text: he"_s + QChar(0) + u"llo"_s;
    // The raw character makes the body unreadable here as well, reported in the messages format's
    // own wording.
    QTest::newRow("messages: a raw NUL in a text block")
        << true
        << ScriptedReply::raw(
               QByteArray(R"({"content":[{"type":"text","text":"he%llo"}]})").replace('%', '\0'))
        << noContent;
    // The blocks are joined without a separator: the blank in "One two" comes from the first
    // block.
    QTest::newRow("messages: text blocks joined")
        << true
        << ScriptedReply::raw(R"({"content":[{"type":"text","text":"One "},{"type":"text","text":"two"}]})")
        << u"text: One two"_s;
    // Of the four blocks, the first lacks an id and is dropped, the second is kept with its input
    // written as compact JSON, the third has an array as input and gets {}, and the image adds
    // nothing. No text block remains, hence the empty text.
    QTest::newRow("messages: tool use, without id skipped, array input")
        << true << ScriptedReply::raw(R"({"content":[{"type":"tool_use","name":"search_work","input":{}},
               {"type":"tool_use","id":"t2","name":"search_work","input":{"query":"a/b"}},
               {"type":"tool_use","id":"t3","name":"get_work_item","input":[1]},
               {"type":"image"}]})")
        << uR"(text:  | t2 search_work {"query":"a/b"} | t3 get_work_item {})"_s;
    // An empty list is a valid answer without text, unlike the missing list in the next row.
    QTest::newRow("messages: empty content")
        << true << ScriptedReply::raw(R"({"content":[]})") << u"text: "_s;
    QTest::newRow("messages: no content") << true << ScriptedReply::raw(R"({"id":"x"})") << noContent;
    // One block that is not an object rejects the whole answer, even though a readable text block
    // comes first. The chat format is milder with its calls and keeps the text.
    QTest::newRow("messages: a block that is not an object")
        << true << ScriptedReply::raw(R"({"content":[{"type":"text","text":"a"},"b"]})") << noContent;
    QTest::newRow("messages: error object")
        << true << ScriptedReply::errorObject(u"Overloaded"_s) << u"service: Overloaded"_s;
    // An error status is put before the message, and a fixed sentence stands in for an empty body.
    QTest::newRow("status 500, empty body")
        << false << ScriptedReply::withStatus(500, {}) << u"service: 500: The model request failed."_s;
    // Of the 2000 characters sent, 500 remain after the "400: " prefix, which is not counted.
    QTest::newRow("status 400, long body cut at 500 characters")
        << false << ScriptedReply::withStatus(400, QByteArray(2000, 'e'))
        << u"service: 400: "_s + QString(500, u'e');
    // With an error status the body is shown as it came. The message is not taken out of it, as
    // happens in the error object rows, which have no status in their text.
    QTest::newRow("status 401 with the provider's body")
        << true << ScriptedReply::withStatus(401, R"({"error":{"message":"bad key"}})")
        << uR"(service: 401: {"error":{"message":"bad key"}})"_s;
    // Bytes that cannot be decoded are treated like an empty body.
    QTest::newRow("status 429, body not UTF-8") << false << ScriptedReply::withStatus(429, "\xff\xfe")
                                                << u"service: 429: The model request failed."_s;
    QTest::newRow("a delayed answer still arrives")
        << false << ScriptedReply::text(u"late"_s).after(300) << u"text: late"_s;
}

void AIClientTests::readsAnswers()
{
    QFETCH(bool, messagesFormat);
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, expected);
    m_server->enqueue(reply);
    // One reader per format: the flag picks a provider that speaks the messages format or one that
    // speaks chat completions.
    QCOMPARE(describe(complete(config(messagesFormat ? AIProvider::anthropic : AIProvider::openAI), u"k"_s)),
             expected);
}

void AIClientTests::refusesAHugeAnswer()
{
    // 100 MiB, or 104,857,600 bytes. The error differs from the one for a body that is not JSON,
    // so the two cases can be told apart.
    m_server->enqueue(ScriptedReply::huge(100 * 1024 * 1024));
    QCOMPARE(describe(complete(config(AIProvider::openAI), u"k"_s)),
             u"invalidResponse: The model endpoint returned an unreadable response."_s);
}

void AIClientTests::timesOutWithAMessage()
{
    m_server->enqueue(ScriptedReply::never());
    // The server does not reply, so a short limit keeps the test quick. It ends with this client,
    // because init() makes a new one for the next test.
    m_client->setTimeLimit(std::chrono::milliseconds(300));
    QCOMPARE(describe(complete(config(AIProvider::openAI), u"k"_s)),
             u"transport: The model request timed out."_s);
}

void AIClientTests::cancelAllStopsRequestsUnderWay()
{
    m_server->enqueue(ScriptedReply::never());
    // Shared between the test and the coroutine below, which fills it in after the statement that
    // started it has ended.
    auto outcome = std::make_shared<std::optional<Answer>>();
    // Task and outcome are parameters because a coroutine keeps its parameters in its own frame.
    // Captures would live in the temporary lambda, which is gone at the end of this statement
    // while the coroutine still waits.
    [](QCoro::Task<Answer> task, std::shared_ptr<std::optional<Answer>> into) -> QCoro::Task<> {
        into->emplace(co_await task);
    }(m_client->complete(config(AIProvider::openAI), u"k"_s, u"s"_s, {AITurn::user(u"q"_s)}, {}), outcome);
    // Waits until the request has reached the server, so that the cancellation meets one under way
    // and not one still to be sent.
    QTRY_COMPARE(m_server->requests().size(), 1);
    QVERIFY(!*outcome);

    m_client->cancelAll();
    // The awaiting coroutine may resume through the event loop, so the outcome is polled for
    // instead of read at once.
    QTRY_VERIFY(outcome->has_value());
    QCOMPARE(describe(*outcome), u"cancelled: The assistant request was cancelled."_s);
}

void AIClientTests::anUnreachableServerIsATransportError()
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the socket again leaves an address where
    // nothing is expected to listen.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const AIConfiguration configuration{AIProvider::ollama, u"m"_s, u"http://127.0.0.1:%1/v1"_s.arg(port),
                                        100};
    // This provider is accepted without a key, so the request gets as far as the connection
    // attempt.
    const std::optional<Answer> answer = complete(configuration, std::nullopt);
    QVERIFY(answer && !*answer);
    // The wording of a refused connection comes from below and can differ between systems, so the
    // test asks for the kind and for some text.
    QCOMPARE(answer->error().kind(), AIError::Kind::transport);
    QVERIFY(!answer->error().description().isEmpty());
}

void AIClientTests::redirectsKeepTheKeyAtItsOrigin()
{
    // A second server on the same host has another port, which already makes it another origin.
    ScriptedModelServer other;
    // Same origin first: the key follows; then to another origin (another port): it does not.
    m_server->enqueue(ScriptedReply::redirect(307, u"/v2/chat/completions"_s));
    // This is the answer to the redirected request, so the whole path is first server, first
    // server again, second server.
    m_server->enqueue(ScriptedReply::redirect(308, other.base() + u"/chat/completions"_s));
    other.enqueue(ScriptedReply::text(u"moved"_s));

    QCOMPARE(describe(complete(config(AIProvider::openAI), u"secret"_s)), u"text: moved"_s);
    // The original request and the hop within the origin; the last hop went to the other server.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->requests().at(1).path, u"/v2/chat/completions"_s);
    QCOMPARE(m_server->requests().at(1).headers.value("authorization"), QByteArray("Bearer secret"));
    // Statuses 307 and 308 require the request to be repeated unchanged, so the same body has to
    // arrive at both later stops.
    QCOMPARE(m_server->requests().at(1).body, m_server->requests().at(0).body);
    QCOMPARE(other.requests().size(), 1);
    QVERIFY(!other.requests().constFirst().headers.contains("authorization"));
    QCOMPARE(other.requests().constFirst().body, m_server->requests().at(0).body);

    // The messages format's key header is held back the same way.
    m_server->enqueue(ScriptedReply::redirect(302, other.base() + u"/messages"_s));
    other.enqueue(ScriptedReply::text(u"moved"_s));
    QCOMPARE(describe(complete(config(AIProvider::anthropic), u"secret"_s)), u"text: moved"_s);
    // The last request is looked at, because this server still holds the one from the first half
    // of the test.
    QVERIFY(!other.requests().constLast().headers.contains("x-api-key"));
    // The version header is no secret and still goes along; it is the key alone that stays behind.
    QCOMPARE(other.requests().constLast().headers.value("anthropic-version"), QByteArray("2023-06-01"));
}

void AIClientTests::redirectsAreCheckedLikeTheEndpoint()
{
    // Plain http to another machine is refused as a redirect target with the same message as a
    // configured endpoint.
    m_server->enqueue(ScriptedReply::redirect(302, u"http://192.0.2.10/v1/chat/completions"_s));
    QCOMPARE(describe(complete(config(AIProvider::openAI), u"k"_s)),
             u"invalidConfiguration: "_s + endpointMessage);

    // A redirect without end stops at the limit and reads as the status it ended on.
    for (int hop = 0; hop <= AIClient::redirectLimit; ++hop)
        m_server->enqueue(ScriptedReply::redirect(307, u"/v1/chat/completions"_s));
    // One more redirect was enqueued than may be followed, so the last one is not acted on and its
    // status 307 becomes the error.
    QCOMPARE(describe(complete(config(AIProvider::openAI), u"k"_s)),
             u"service: 307: The model request failed."_s);
    // One request from the first half, the original one of the second half, and one for each
    // redirect followed. With a limit of 5 that would be 7.
    QCOMPARE(m_server->requests().size(), 1 + AIClient::redirectLimit + 1);
}

// The connection test returns the trimmed reply, whatever it says. Just a blank reply or an error
// makes it fail.
void AIClientTests::connectionTest_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("expected");
    QTest::newRow("connected between blanks") << ScriptedReply::text(u"  connected. \n"_s) << u"connected."_s;
    QTest::newRow("any other reply passes") << ScriptedReply::text(u" Hello there"_s) << u"Hello there"_s;
    // The reply carries a call next to its text, and the result is the text alone.
    QTest::newRow("calls are ignored")
        << ScriptedReply::toolCalls({{u"c"_s, u"n"_s, u"{}"_s}}, u"ok"_s) << u"ok"_s;
    // Nothing is left after trimming, which is reported as a failure although the request itself
    // succeeded.
    QTest::newRow("blank") << ScriptedReply::text(u" \n "_s) << u"The model returned an empty response."_s;
    QTest::newRow("error object") << ScriptedReply::errorObject(u"No such model"_s) << u"No such model"_s;
}

void AIClientTests::connectionTest()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, expected);
    m_server->enqueue(reply);
    const auto result = awaitTask(m_client->test(config(AIProvider::openAI), u"k"_s), 20000);
    QVERIFY(result);
    // A reply and an error description share one expected column; the error text comes here
    // without the kind that describe() would put in front.
    QCOMPARE(*result ? result->value() : result->error().description(), expected);
    // The prompt is fixed and no tools are offered, so neither "tools" nor "tool_choice" may
    // appear. Model and token limit still come from the configuration under test.
    const QJsonValue expected4 = parsed(R"({
        "model": "model-x", "max_tokens": 2500,
        "messages": [{"role": "system", "content": "You are a connection test. Reply with exactly: connected."},
                     {"role": "user", "content": "Reply with exactly: connected."}]
    })");
    QCOMPARE(m_server->requests().constFirst().json(), QJsonValue(expected4));
}

PELM_TEST_CLASS(AIClientTests)

#include "AIClientTests.moc"

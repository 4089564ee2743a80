#include "AssistantSheetFixture.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/assistant/AssistantAnswerDocument.h"
#include "Pelmora/assistant/AssistantComposer.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/TokenField.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextFragment>

using namespace PelmTest;
using namespace PelmTest::AssistantSheet;

namespace {

AIToolCall searchCall(const QString &id)
{
    return {id, u"search_work"_s, uR"({"query":""})"_s};
}

// The fragments of `document` set in a heavier face than regular.
QStringList strongFragments(const QTextDocument &document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() > QFont::Medium)
                found.append(it.fragment().text());
        }
    }
    return found;
}

} // namespace

// The assistant sheet against a scripted provider: what the conversation area shows, the rows of
// the list with the busy row and the error line, the composer's send and stop, copying an answer,
// and links in answers, which only the link rule may open.
class WorkspaceAssistantViewTests final : public AssistantTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setUpFolders();
        m_opened.clear();
        m_workspace = previewWorkspace();
        recordLinks(*m_workspace, m_opened);
    }
    void cleanup()
    {
        m_workspace.reset();
        tearDownFolders();
    }

    void theAreaFollowsTheKeyAndTheConversation();
    void theHeaderNamesTheProviderAndModel_data();
    void theHeaderNamesTheProviderAndModel();
    void aQuestionWithAToolCallAndABoldAnswer();
    void sixToolRoundsEndInTheErrorLine();
    void stopsDuringADelayedReply();
    void theComposerSendsOnlyText();
    void copiesTheAnswerAsWritten();
    void linksOpenOnlyThroughTheLinkRule_data();
    void linksOpenOnlyThroughTheLinkRule();
    void answersLoadNothingAndReadNoHTML();
    void theListIsASoundItemModel();

private:
    QStackedWidget *area(const WorkspaceAssistantView &sheet) const
    {
        return sheet.findChild<QStackedWidget *>();
    }
    static PelmButton *button(const WorkspaceAssistantView &sheet, const QString &name)
    {
        return sheet.findChild<PelmButton *>(name);
    }

    std::unique_ptr<WorkspaceModel> m_workspace;
    QList<QUrl> m_opened;
};

void WorkspaceAssistantViewTests::theAreaFollowsTheKeyAndTheConversation()
{
    m_secrets->items.clear();
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    QVERIFY(sheet->minimumWidth() >= WorkspaceAssistantView::minimumSheetSize.width());
    QCOMPARE(area(*sheet)->currentWidget()->findChild<PelmButton *>(u"connect-assistant-model"_s)->text(),
             u"Connect OpenAI"_s);
    QCOMPARE(sheet->findChild<PelmLabel *>(u"assistant-provider"_s)->text(), u"OpenAI · model-x"_s);

    // A key saved in the AI settings over the sheet brings the empty state.
    button(*sheet, u"connect-assistant-model"_s)->click();
    QVERIFY(sheet->settings());
    sheet->settings()->findChild<TokenField *>(u"ai-key"_s)->setText(u"sk-now"_s);
    QSignalSpy keySaved(sheet->settings(), &AISettingsView::keySaveFinished);
    sheet->settings()->findChild<PelmButton *>(u"save-ai-key"_s)->click();
    // A keychain that answers at once may finish the save before the click returns.
    QVERIFY(keySaved.size() == 1 || keySaved.wait(10000));
    sheet->settings()->findChild<PelmButton *>(u"close-ai-settings"_s)->click();
    QVERIFY(!sheet->settings());
    QVERIFY(area(*sheet)->currentWidget()->findChild<QWidget *>(u"assistant-prompt-1"_s));

    // A suggested question asks exactly its text; the list replaces the empty state.
    m_server->enqueue(ScriptedReply::text(u"Focus on the launch."_s));
    sheet->findChild<QAbstractButton *>(u"assistant-prompt-1"_s)->click();
    QTRY_VERIFY(!assistant->busy());
    QCOMPARE(lines(*assistant).constFirst(), u"user: What should I focus on today?"_s);
    QCOMPARE(area(*sheet)->currentWidget(), sheet->conversation());
    QVERIFY(button(*sheet, u"clear-assistant"_s)->isEnabled());

    // Clear empties the conversation: back to the empty state.
    button(*sheet, u"clear-assistant"_s)->click();
    QVERIFY(assistant->messages().isEmpty());
    QVERIFY(area(*sheet)->currentWidget() != sheet->conversation());
    QVERIFY(!button(*sheet, u"clear-assistant"_s)->isEnabled());

    // Settings saved with another provider follow into the header at once.
    button(*sheet, u"assistant-ai-settings"_s)->click();
    auto *picker = sheet->settings()->findChild<QComboBox *>(u"ai-provider"_s);
    const int ollama = picker->findData(u"ollama"_s);
    picker->setCurrentIndex(ollama);
    Q_EMIT picker->activated(ollama);
    sheet->settings()->findChild<PelmButton *>(u"save-ai-settings"_s)->click();
    QVERIFY(!sheet->settings());
    QCOMPARE(sheet->findChild<PelmLabel *>(u"assistant-provider"_s)->text(),
             AIProvider(AIProvider::ollama).title() + u" · "_s +
                 AIProvider(AIProvider::ollama).defaultModel());

    // Escape in the settings closes them, not the sheet under them.
    button(*sheet, u"assistant-ai-settings"_s)->click();
    QTest::keyClick(sheet->settings()->findChild<TokenField *>(u"ai-model"_s), Qt::Key_Escape);
    QVERIFY(!sheet->settings());
}

void WorkspaceAssistantViewTests::theHeaderNamesTheProviderAndModel_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("label");

    QTest::newRow("with a model") << u"openai"_s << u"model-x"_s << u"OpenAI · model-x"_s;
    QTest::newRow("blank model") << u"ollama"_s << QString() << u"Ollama (local)"_s;
    QTest::newRow("model of blanks") << u"ollama"_s << u"  "_s << u"Ollama (local)"_s;
}

void WorkspaceAssistantViewTests::theHeaderNamesTheProviderAndModel()
{
    QFETCH(QString, provider);
    QFETCH(QString, model);
    QFETCH(QString, label);
    AIConfiguration{*AIProvider::fromRawValue(provider), model, m_server->base(), 2500}.save();
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    QCOMPARE(sheet->findChild<PelmLabel *>(u"assistant-provider"_s)->text(), label);
}

void WorkspaceAssistantViewTests::aQuestionWithAToolCallAndABoldAnswer()
{
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c1"_s)}).after(300));
    m_server->enqueue(ScriptedReply::text(u"**Two** tasks are late."_s));

    QTest::keyClicks(sheet->composer()->field(), u"What is late?"_s);
    QCOMPARE(assistant->input(), u"What is late?"_s);
    QTest::keyClick(sheet->composer()->field(), Qt::Key_Return, Qt::ControlModifier);
    // While the request runs the busy row closes the list.
    QCOMPARE(shownRows(*sheet),
             QStringList({u"user: What is late?"_s, u"busy: Working through the workspace…"_s}));
    QCOMPARE(sheet->composer()->field()->toPlainText(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->busy(), 20000);

    QCOMPARE(shownRows(*sheet),
             QStringList({u"user: What is late?"_s, u"activity: Searching the loaded workspace"_s,
                          u"assistant: **Two** tasks are late."_s}));
    const auto answer = AssistantAnswerDocument::build(u"**Two** tasks are late."_s, ColorScheme::light);
    QCOMPARE(answer->toPlainText(), u"Two tasks are late."_s);
    QCOMPARE(strongFragments(*answer), QStringList({u"Two"_s}));
    // The user's own marks stay as typed.
    QCOMPARE(rows(*sheet).index(0, 0).data().toString(), u"What is late?"_s);
}

void WorkspaceAssistantViewTests::sixToolRoundsEndInTheErrorLine()
{
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    for (int round = 1; round <= 6; ++round)
        m_server->enqueue(ScriptedReply::toolCalls({searchCall(u"c%1"_s.arg(round))}));
    assistant->send(u"Dig deep"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->busy(), 20000);

    const QString stopped =
        u"The assistant stopped after six tool rounds. Narrow the question and try again."_s;
    const QStringList shown = shownRows(*sheet);
    QCOMPARE(shown.count(u"activity: Searching the loaded workspace"_s), 6);
    QCOMPARE(shown.constLast(), u"error: "_s + stopped);
    QCOMPARE(shown.at(shown.size() - 2), u"assistant: I couldn't finish that request. "_s + stopped);
    QCOMPARE(m_server->requests().size(), 6);
}

void WorkspaceAssistantViewTests::stopsDuringADelayedReply()
{
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    m_server->enqueue(ScriptedReply::text(u"Too late."_s).after(3000));
    PelmButton *send = sheet->composer()->sendButton();
    QCOMPARE(send->symbol(), u"arrow.up"_s);
    QVERIFY(!send->isEnabled());

    QTest::keyClicks(sheet->composer()->field(), u"Slow one"_s);
    QVERIFY(send->isEnabled());
    QCOMPARE(send->toolTip(),
             u"Send (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText)));
    send->click();
    QVERIFY(assistant->busy());
    QCOMPARE(send->symbol(), u"stop.fill"_s);
    QCOMPARE(send->toolTip(), u"Stop"_s);
    QVERIFY(send->isEnabled());
    // Typing still works while it runs.
    QTest::keyClicks(sheet->composer()->field(), u"next"_s);
    QCOMPARE(assistant->input(), u"next"_s);

    // Ctrl+Return stops instead of sending.
    QTest::keyClick(sheet->composer()->field(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!assistant->busy());
    QCOMPARE(send->symbol(), u"arrow.up"_s);
    QCOMPARE(shownRows(*sheet), QStringList({u"user: Slow one"_s}));
    QVERIFY(m_server->waitForEveryExchange());
    QCOMPARE(shownRows(*sheet), QStringList({u"user: Slow one"_s}));
    QCOMPARE(assistant->input(), u"next"_s);
}

void WorkspaceAssistantViewTests::theComposerSendsOnlyText()
{
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    AssistantQuestionField *field = sheet->composer()->field();
    const int oneLine = field->height();
    QTest::keyClicks(field, u"  "_s);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, u" "_s);
    QVERIFY(!sheet->composer()->sendButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(assistant->messages().isEmpty());
    QCOMPARE(m_server->requests().size(), 0);

    // The field grows to five lines, every one of them in sight, and no further; past five it
    // scrolls, with its scroll bar inside the outline.
    field->clear();
    QTest::keyClicks(field, u"line"_s);
    for (int line = 1; line < 5; ++line) {
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, u"line"_s);
    }
    QVERIFY(field->height() > oneLine);
    const int five = field->height();
    QCOMPARE(field->verticalScrollBar()->maximum(), 0);
    QVERIFY(!field->verticalScrollBar()->isVisible());
    for (int line = 0; line < 3; ++line) {
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, u"more"_s);
    }
    QCOMPARE(field->height(), five);
    QVERIFY(field->verticalScrollBar()->maximum() > 0);
    QVERIFY(field->verticalScrollBar()->isVisible());
    // Clear of the rounded corners as well.
    const QRect bar = field->verticalScrollBar()->parentWidget()->geometry();
    QVERIFY2(field->rect().adjusted(2, 2, -2, -2).contains(bar),
             qPrintable(u"%1,%2 %3x%4"_s.arg(bar.x()).arg(bar.y()).arg(bar.width()).arg(bar.height())));
    // The text keeps clear of the outline: the viewport lies inside the padding.
    QVERIFY(field->rect().adjusted(1, 1, -1, -1).contains(field->viewport()->geometry()));
}

void WorkspaceAssistantViewTests::copiesTheAnswerAsWritten()
{
    const QString answer = u"# Plan\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n`code`"_s;
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    m_server->enqueue(ScriptedReply::text(answer));
    assistant->send(u"Plan?"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->busy(), 20000);
    QApplication::clipboard()->setText(u"before"_s);

    const std::optional<QPoint> copy = pointOfCopy(*sheet->conversation(), 1);
    QVERIFY(copy);
    QTest::mouseClick(sheet->conversation()->viewport(), Qt::LeftButton, {}, *copy);
    QCOMPARE(QApplication::clipboard()->text(), answer);

    // The question is not an answer: nothing to copy.
    QApplication::clipboard()->setText(u"kept"_s);
    sheet->conversation()->copyAnswer(0);
    QCOMPARE(QApplication::clipboard()->text(), u"kept"_s);
}

void WorkspaceAssistantViewTests::linksOpenOnlyThroughTheLinkRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://example.com/plan"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("custom scheme") << u"pelmora://settings"_s << false;
    QTest::newRow("credentials") << u"https://ana:secret@example.com/"_s << false;
    QTest::newRow("plain http") << u"http://example.com/"_s << false;
    QTest::newRow("relative") << u"notes/plan.md"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
}

void WorkspaceAssistantViewTests::linksOpenOnlyThroughTheLinkRule()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    const auto assistant = makeAssistant(*m_workspace);
    const auto sheet = makeSheet(*assistant, *m_workspace, SecureStore(m_secrets), m_network);
    m_server->enqueue(ScriptedReply::text(u"Read [the plan]("_s + address + u") first."_s));
    assistant->send(u"Where?"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->busy(), 20000);

    const std::optional<QPoint> link = pointOfLink(*sheet->conversation(), 1, address);
    QVERIFY(link);
    QTest::mouseClick(sheet->conversation()->viewport(), Qt::LeftButton, {}, *link);
    QCOMPARE(m_opened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
}

void WorkspaceAssistantViewTests::answersLoadNothingAndReadNoHTML()
{
    const QString answer = u"<img src=\"https://example.com/t.png\"> ![x](https://example.com/i.png) "
                           u"<a href=\"https://example.com\">here</a> &lt;"_s;
    const auto document = AssistantAnswerDocument::build(answer, ColorScheme::dark);
    QCOMPARE(document->toPlainText(), answer);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QVERIFY(!it.fragment().charFormat().isImageFormat());
            QVERIFY(!it.fragment().charFormat().isAnchor());
        }
    }
    QCOMPARE(document->resource(QTextDocument::ImageResource, QUrl(u"https://example.com/t.png"_s)),
             QVariant());
}

void WorkspaceAssistantViewTests::theListIsASoundItemModel()
{
    AssistantMessageList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const AssistantMessage question = AssistantMessage::make(AssistantMessage::Role::user, u"Q"_s);
    const AssistantMessage answer = AssistantMessage::make(AssistantMessage::Role::assistant, u"A"_s);
    list.setMessages({question});
    list.setBusy(true);
    list.setMessages({question, answer});
    list.setError(u"Failed"_s);
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(list.kind(1), AssistantMessageList::RowKind::assistant);
    QCOMPARE(list.kind(2), AssistantMessageList::RowKind::busy);
    QCOMPARE(list.kind(3), AssistantMessageList::RowKind::error);
    list.setBusy(false);
    list.setError(u"Other"_s);
    QCOMPARE(list.index(2, 0).data().toString(), u"Other"_s);
    list.setMessages({});
    list.setError(std::nullopt);
    QCOMPARE(list.rowCount(), 0);
}

PELM_TEST_CLASS(WorkspaceAssistantViewTests)

#include "WorkspaceAssistantViewTests.moc"

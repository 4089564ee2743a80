/*
 * Drives the settings sheet the way a user does: widgets are found by object name, typed into or
 * clicked, and the result is read back from labels, signals, the in-memory secret store and the
 * saved configuration. The fixture starts each test with OpenAI configured at the scripted server
 * and the key `sk-test` stored, so a test that needs the built-in defaults or an empty keyring
 * clears that first. Storing a key and testing the connection end later through the event loop, so
 * those tests set up a signal spy before the click and wait on it. The other checks run directly
 * after the click that causes them.
 */
#include "AssistantFixture.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/TokenField.h"
#include "support/DesignSystemFixture.h"
#include "support/HeldSecretBackend.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

using namespace PelmTest;
using namespace PelmTest::AssistantFixture;

namespace {

// Reads the backend's map directly instead of going through the code under test. A missing entry
// reads as an empty string, because `value()` returns an empty byte array for it.
QString key(const MemorySecretBackend &secrets, AIProvider provider)
{
    return QString::fromUtf8(secrets.items.value({AppSecrets::aiService(), provider.rawValue()}));
}

} // namespace

// The AI settings: the edited copy of the configuration that only "Save" stores, the key buttons
// on the secure store, the connection test against a scripted provider, and every text they show.
class AISettingsViewTests final : public AssistantTest {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row, on the same
    // object, so `m_opened` has to be emptied by hand while the fixture makes a new folder, server
    // and secret store.
    void init()
    {
        setUpFolders();
        m_opened.clear();
    }
    void cleanup() { tearDownFolders(); }

    void opensOnTheStoredDefaults();
    void switchingProviderResetsItsFields();
    void theLocalProviderHasNoKeySection();
    void savesAndRemovesAKey();
    void aRefusedKeyKeepsTheSheetOpen();
    // QtTest pairs a `_data` slot with the slot of the same name and runs that one once for each
    // row the table holds.
    void savingWaitsForTheKeychainWithoutHoldingTheWindow_data();
    void savingWaitsForTheKeychainWithoutHoldingTheWindow();
    void savesTheConfigurationAndATypedKey();
    void closingSavesNothing();
    void testsWithWhatIsTyped_data();
    void testsWithWhatIsTyped();
    void theKeyPageOpensThroughTheLinkRule();
    void outcomeLinesShowWithoutScrolling_data();
    void outcomeLinesShowWithoutScrolling();
    void theKeyPageLinkNamesTheProvider_data();
    void theKeyPageLinkNamesTheProvider();

private:
    // The sheet shares `m_secrets` with the test, so `key()` sees what the sheet writes as soon as
    // it is written.
    std::unique_ptr<AISettingsView> makeSheet() { return makeSheet(SecureStore(m_secrets)); }
    // Takes any store, which lets the slow-keychain test bring its own backend. The opener passed
    // in only records the address, so no test starts a browser.
    std::unique_ptr<AISettingsView> makeSheet(SecureStore secrets)
    {
        auto sheet = std::make_unique<AISettingsView>(std::move(secrets), m_network,
                                                      [this](const QUrl &url) { m_opened.append(url); });
        // The sheet has to be shown: a child of a window that was never shown reports
        // `isVisible()` as false, and `line()` and the visibility checks would then fail for every
        // widget.
        sheet->show();
        return sheet;
    }
    // Clicks `button` and waits until the key it stores has been stored or refused.
    static bool clickAndAwaitTheKey(AISettingsView &sheet, PelmButton *button)
    {
        // The spy must exist before the click. The signal may already have come when `click()`
        // returns, and `wait()` only counts emissions after it starts, hence the size check first.
        // A refused key also ends in this signal, so true means finished, not stored.
        QSignalSpy finished(&sheet, &AISettingsView::keySaveFinished);
        button->click();
        return finished.size() == 1 || finished.wait(10000);
    }
    // Searches the whole widget tree under the sheet by object name and type. Callers use the
    // pointer unchecked, so the name must exist; when it does not, the warning says which one
    // before the null pointer is used.
    template <typename T>
    static T *child(const AISettingsView &sheet, const QString &name)
    {
        T *found = sheet.findChild<T *>(name);
        if (!found)
            qWarning("No %s", qPrintable(name));
        return found;
    }
    // QComboBox emits `activated` only for a choice made by the user, not for `setCurrentIndex()`,
    // so the signal is sent by hand after the index is set. The provider must be in the list,
    // since `findData()` gives -1 otherwise.
    static void chooseProvider(AISettingsView &sheet, AIProvider provider)
    {
        auto *picker = child<QComboBox>(sheet, u"ai-provider"_s);
        const int index = picker->findData(provider.rawValue());
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
    // A hidden label reads as empty whatever text it still holds, so comparing with `QString()`
    // asks whether the user sees a line at all.
    static QString line(const AISettingsView &sheet, const QString &name)
    {
        auto *label = child<PelmLabel>(sheet, name);
        return label->isVisible() ? label->text() : QString();
    }

    // Addresses the sheet asked to open, in the order it asked.
    QList<QUrl> m_opened;
};

void AISettingsViewTests::opensOnTheStoredDefaults()
{
    // Drops the OpenAI configuration the fixture saved, so the sheet falls back to its defaults,
    // which are DeepSeek's. The secrets are not part of the settings, so a DeepSeek key is added
    // to bring up the saved-key state.
    QSettings().clear();
    (void)AppSecrets::saveAIKey(SecureStore(m_secrets), u"sk-deep"_s,
                                AIProvider(AIProvider::deepSeek).rawValue());
    const auto sheet = makeSheet();
    QCOMPARE(sheet->size(), AISettingsView::sheetSize);
    const AIProvider deepSeek = AIProvider::deepSeek;
    QCOMPARE(child<QComboBox>(*sheet, u"ai-provider"_s)->currentText(), deepSeek.title());
    QCOMPARE(child<TokenField>(*sheet, u"ai-model"_s)->text(), deepSeek.defaultModel());
    QCOMPARE(child<TokenField>(*sheet, u"ai-endpoint"_s)->text(), deepSeek.defaultBaseURL());
    auto *field = child<TokenField>(*sheet, u"ai-key"_s);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(field->placeholderText(), u"Key saved in keyring — paste to replace"_s);
    QVERIFY(child<PelmButton>(*sheet, u"remove-ai-key"_s)->isVisible());
    QCOMPARE(child<PelmButton>(*sheet, u"ai-key-page"_s)->text(),
             u"Create a "_s + deepSeek.title() + u" API key"_s);
    // A stored key alone does not enable saving: the field is empty, so there is nothing new to
    // store.
    QVERIFY(!child<PelmButton>(*sheet, u"save-ai-key"_s)->isEnabled());
    QVERIFY(!child<QWidget>(*sheet, u"ollama-note"_s)->isVisible());
}

void AISettingsViewTests::switchingProviderResetsItsFields()
{
    // Starts on the DeepSeek defaults with a key stored for OpenAI but none for DeepSeek, so the
    // switch goes from a provider whose key is saved during the test to one whose key was there
    // before.
    QSettings().clear();
    (void)AppSecrets::saveAIKey(SecureStore(m_secrets), u"sk-open"_s,
                                AIProvider(AIProvider::openAI).rawValue());
    const auto sheet = makeSheet();
    child<TokenField>(*sheet, u"ai-model"_s)->setText(u"custom"_s);
    // Real key presses raise `textEdited`, which `setText()` does not, so the model in the sheet's
    // edited configuration differs from the default before the switch.
    QTest::keyClicks(child<TokenField>(*sheet, u"ai-model"_s), u"-typed"_s);
    QTest::keyClicks(child<TokenField>(*sheet, u"ai-key"_s), u"sk-typed-for-deepseek"_s);
    // A status from before stays.
    QVERIFY(clickAndAwaitTheKey(*sheet, child<PelmButton>(*sheet, u"save-ai-key"_s)));
    QCOMPARE(line(*sheet, u"ai-status"_s), u"Key saved in your system keyring."_s);

    // Leaves unsaved text in the key field. The switch has to drop it, or a key typed for DeepSeek
    // could be stored under OpenAI.
    QTest::keyClicks(child<TokenField>(*sheet, u"ai-key"_s), u"typed-again"_s);
    chooseProvider(*sheet, AIProvider::openAI);
    const AIProvider openAI = AIProvider::openAI;
    // The edited copy and the field are both checked, because they could drift apart: the field
    // might be refilled while the configuration kept `custom-typed`.
    QCOMPARE(sheet->configuration().model, openAI.defaultModel());
    QCOMPARE(child<TokenField>(*sheet, u"ai-model"_s)->text(), openAI.defaultModel());
    QCOMPARE(child<TokenField>(*sheet, u"ai-endpoint"_s)->text(), openAI.defaultBaseURL());
    QCOMPARE(child<TokenField>(*sheet, u"ai-key"_s)->text(), QString());
    // The field now speaks for OpenAI, whose key is in the keyring, so it offers to replace it.
    QCOMPARE(child<TokenField>(*sheet, u"ai-key"_s)->placeholderText(),
             u"Key saved in keyring — paste to replace"_s);
    QCOMPARE(line(*sheet, u"ai-status"_s), u"Key saved in your system keyring."_s);
    // Nothing was stored by the switch.
    QCOMPARE(key(*m_secrets, AIProvider::deepSeek), u"sk-typed-for-deepseek"_s);
    // The settings are still empty here, so the stored provider reads as the default. A switch
    // that saved its choice would make this OpenAI.
    QCOMPARE(AIConfiguration::current().provider, AIProvider(AIProvider::deepSeek));

    // The compatible provider takes a key but has no page to create one, and nothing is stored for
    // it, so the field stays while the link and the remove button go.
    chooseProvider(*sheet, AIProvider::compatible);
    QVERIFY(child<QWidget>(*sheet, u"ai-key"_s)->isVisible());
    QVERIFY(!child<PelmButton>(*sheet, u"ai-key-page"_s)->isVisible());
    QVERIFY(!child<PelmButton>(*sheet, u"remove-ai-key"_s)->isVisible());
    QCOMPARE(child<TokenField>(*sheet, u"ai-key"_s)->placeholderText(), u"Paste the provider key"_s);
}

void AISettingsViewTests::theLocalProviderHasNoKeySection()
{
    const auto sheet = makeSheet();
    // The fixture's OpenAI key is still stored; the key section goes away because of the provider,
    // not because the keyring is empty.
    chooseProvider(*sheet, AIProvider::ollama);
    QVERIFY(!child<QWidget>(*sheet, u"ai-key"_s)->isVisible());
    QVERIFY(!child<PelmButton>(*sheet, u"save-ai-key"_s)->isVisible());
    QVERIFY(!child<PelmButton>(*sheet, u"ai-key-page"_s)->isVisible());
    auto *note = child<PelmLabel>(*sheet, u"ollama-note"_s);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             u"Ollama runs locally and does not need a key. Start it with `ollama serve` and pull a "
             u"model first."_s);
}

void AISettingsViewTests::savesAndRemovesAKey()
{
    // Removes the fixture's `sk-test`, so the sheet opens without a saved key and the first save
    // creates the entry.
    m_secrets->items.clear();
    const auto sheet = makeSheet();
    auto *field = child<TokenField>(*sheet, u"ai-key"_s);
    auto *save = child<PelmButton>(*sheet, u"save-ai-key"_s);
    QCOMPARE(field->placeholderText(), u"Paste the provider key"_s);
    QVERIFY(!child<PelmButton>(*sheet, u"remove-ai-key"_s)->isVisible());
    // Spaces and tabs alone count as no key, so the button stays disabled.
    field->setText(u"  \t "_s);
    QVERIFY(!save->isEnabled());

    // The white space around a pasted key is trimmed before storing: `  sk-new \n` ends up in the
    // keyring as `sk-new`.
    field->setText(u"  sk-new \n"_s);
    QVERIFY(save->isEnabled());
    QVERIFY(clickAndAwaitTheKey(*sheet, save));
    QCOMPARE(key(*m_secrets, AIProvider::openAI), u"sk-new"_s);
    // The field is emptied once the key is stored, so the secret does not stay in the window and
    // the placeholder can say that one is saved.
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->placeholderText(), u"Key saved in keyring — paste to replace"_s);
    QVERIFY(child<PelmButton>(*sheet, u"remove-ai-key"_s)->isVisible());
    QCOMPARE(line(*sheet, u"ai-status"_s), u"Key saved in your system keyring."_s);
    QVERIFY(sheet->hasKey());

    // An error line from before stays through a removal.
    child<TokenField>(*sheet, u"ai-model"_s)->clear();
    // `clear()` changes the text without raising `textEdited`, so the signal is sent by hand to
    // carry the empty model into the edited configuration.
    Q_EMIT child<TokenField>(*sheet, u"ai-model"_s)->textEdited(QString());
    QSignalSpy tested(sheet.get(), &AISettingsView::testFinished);
    child<PelmButton>(*sheet, u"test-ai-connection"_s)->click();
    // No reply is queued on the server here: the expected line is about the missing model, not
    // something a provider answered.
    QTRY_COMPARE_WITH_TIMEOUT(tested.size(), 1, 10000);
    QCOMPARE(line(*sheet, u"ai-error"_s), u"Choose a model before asking the assistant."_s);

    // Removal is finished when `click()` returns, unlike a save, so the checks follow without
    // waiting.
    child<PelmButton>(*sheet, u"remove-ai-key"_s)->click();
    QVERIFY(!m_secrets->items.contains({AppSecrets::aiService(), u"openai"_s}));
    QCOMPARE(line(*sheet, u"ai-status"_s), u"Key removed."_s);
    QVERIFY(!child<PelmButton>(*sheet, u"remove-ai-key"_s)->isVisible());
    QCOMPARE(field->placeholderText(), u"Paste the provider key"_s);
    // The status and error lines are independent: the removal sets its own status and leaves the
    // error of the earlier connection test in place.
    QCOMPARE(line(*sheet, u"ai-error"_s), u"Choose a model before asking the assistant."_s);
}

void AISettingsViewTests::aRefusedKeyKeepsTheSheetOpen()
{
    const auto sheet = makeSheet();
    QSignalSpy saved(sheet.get(), &AISettingsView::saved);
    QSignalSpy closing(sheet.get(), &AISettingsView::closeRequested);
    child<TokenField>(*sheet, u"ai-key"_s)->setText(u"sk-refused"_s);
    // Makes the next write fail in the backend. It is set after the sheet is built and before the
    // click, so the failure meets the key that "Save" tries to store.
    m_secrets->nextWriteFailure = SecureStoreError::keychain(-25308, u"User interaction is not allowed."_s);
    QVERIFY(clickAndAwaitTheKey(*sheet, child<PelmButton>(*sheet, u"save-ai-settings"_s)));
    QCOMPARE(line(*sheet, u"ai-error"_s),
             SecureStoreError::keychain(-25308, u"User interaction is not allowed."_s).message());
    QVERIFY(line(*sheet, u"ai-error"_s).startsWith(u"Could not use the system keyring: "_s));
    // The typed key stays in the field so the user can try again, and with neither signal sent the
    // sheet stays open with its edits.
    QCOMPARE(child<TokenField>(*sheet, u"ai-key"_s)->text(), u"sk-refused"_s);
    QCOMPARE(saved.size(), 0);
    QCOMPARE(closing.size(), 0);
    // The refused write leaves the earlier key in the keyring as it was.
    QCOMPARE(key(*m_secrets, AIProvider::openAI), u"sk-test"_s);
}

void AISettingsViewTests::savingWaitsForTheKeychainWithoutHoldingTheWindow_data()
{
    // Crosses both buttons that can store a key with both ways the keychain can end. The `button`
    // column holds an object name that the test looks up.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answered");

    QTest::newRow("Save key, stored") << u"save-ai-key"_s << true;
    QTest::newRow("Save key, no answer") << u"save-ai-key"_s << false;
    QTest::newRow("Save, stored") << u"save-ai-settings"_s << true;
    QTest::newRow("Save, no answer") << u"save-ai-settings"_s << false;
}

// A keychain that takes its time, or never answers, as a Secret Service that is not running: the
// click returns at once, the sheet shows that it is saving, and the answer or the time-out comes
// to the sheet when the keychain gives it.
void AISettingsViewTests::savingWaitsForTheKeychainWithoutHoldingTheWindow()
{
    QFETCH(QString, button);
    QFETCH(bool, answered);
    // This backend holds the write until the test answers it or lets it time out, so the state in
    // between can be checked without racing the keychain.
    const auto keychain = std::make_shared<HeldSecretBackend>(std::chrono::seconds(3));
    const auto sheet = makeSheet(SecureStore(keychain));
    QSignalSpy finished(sheet.get(), &AISettingsView::keySaveFinished);
    QSignalSpy closing(sheet.get(), &AISettingsView::closeRequested);
    auto *pressed = child<PelmButton>(*sheet, button);
    // Taken before the click, because the button's text turns into the saving text and has to come
    // back exactly afterwards.
    const QString label = pressed->text();
    auto *field = child<TokenField>(*sheet, u"ai-key"_s);
    field->setText(u" sk-slow "_s);

    pressed->click();
    // No event loop has run between the click and these checks, so the saving state must be set
    // inside the click itself.
    QCOMPARE(pressed->text(), u"Saving…"_s);
    QVERIFY(sheet->saving());
    // All three buttons that touch the stored key are blocked, so no second write or removal can
    // overlap the one that is waiting.
    for (const QString &waiting : {u"save-ai-key"_s, u"save-ai-settings"_s, u"remove-ai-key"_s})
        QVERIFY2(!child<PelmButton>(*sheet, waiting)->isEnabled(), qPrintable(waiting));
    // The provider and the key text are held still as well, so what the sheet shows still matches
    // the key being stored.
    QVERIFY(!child<QComboBox>(*sheet, u"ai-provider"_s)->isEnabled());
    QVERIFY(field->isReadOnly());
    // The window goes on with its events while the keychain keeps the write waiting.
    QTRY_VERIFY(keychain->waiting());
    bool ticked = false;
    // A zero timer fires only from a running event loop. `ticked` turning true while the write is
    // still held therefore shows that the wait does not block the window's thread.
    QTimer::singleShot(0, sheet.get(), [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(sheet->saving());
    QCOMPARE(finished.size(), 0);

    if (answered)
        keychain->answer();
    else
        keychain->timeOut();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(!sheet->saving());
    QCOMPARE(pressed->text(), label);
    QVERIFY(child<PelmButton>(*sheet, u"save-ai-settings"_s)->isEnabled());
    QVERIFY(child<QComboBox>(*sheet, u"ai-provider"_s)->isEnabled());
    QVERIFY(!field->isReadOnly());
    if (answered) {
        // ` sk-slow ` is stored trimmed, as `sk-slow`.
        QCOMPARE(keychain->item(AppSecrets::aiService(), u"openai"_s), std::optional(QByteArray("sk-slow")));
        QCOMPARE(field->text(), QString());
        QCOMPARE(line(*sheet, u"ai-status"_s), u"Key saved in your system keyring."_s);
        QCOMPARE(line(*sheet, u"ai-error"_s), QString());
    } else {
        QCOMPARE(keychain->item(AppSecrets::aiService(), u"openai"_s), std::nullopt);
        // After a time-out the text is left exactly as typed, spaces included, and the key can be
        // saved again at once.
        QCOMPARE(field->text(), u" sk-slow "_s);
        QVERIFY(child<PelmButton>(*sheet, u"save-ai-key"_s)->isEnabled());
        QCOMPARE(line(*sheet, u"ai-error"_s),
                 u"Could not use the system keyring: The keychain service did not answer in time."_s);
    }
    // Of the four rows only "Save, stored" closes the sheet: "Save key" leaves it open even on
    // success, and a failed "Save" keeps it open to show the error.
    QCOMPARE(closing.size(), answered && button == u"save-ai-settings"_s ? 1 : 0);
}

void AISettingsViewTests::savesTheConfigurationAndATypedKey()
{
    const auto sheet = makeSheet();
    QSignalSpy saved(sheet.get(), &AISettingsView::saved);
    QSignalSpy closing(sheet.get(), &AISettingsView::closeRequested);
    chooseProvider(*sheet, AIProvider::anthropic);
    // The choice of provider has filled in Anthropic's default model, and the key presses append
    // to it, so the stored name is that default followed by `-x`.
    QTest::keyClicks(child<TokenField>(*sheet, u"ai-model"_s), u"-x"_s);
    child<TokenField>(*sheet, u"ai-key"_s)->setText(u" sk-ant \n"_s);
    QVERIFY(clickAndAwaitTheKey(*sheet, child<PelmButton>(*sheet, u"save-ai-settings"_s)));
    const AIConfiguration stored = AIConfiguration::current();
    QCOMPARE(stored.provider, AIProvider(AIProvider::anthropic));
    QCOMPARE(stored.model, AIProvider(AIProvider::anthropic).defaultModel() + u"-x"_s);
    // The fixture saved 2500 before the sheet opened. It comes through the change of provider and
    // the save, although the provider and the model are replaced.
    QCOMPARE(stored.maxTokens, 2500);
    QCOMPARE(key(*m_secrets, AIProvider::anthropic), u"sk-ant"_s);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(closing.size(), 1);

    // A blank key field saves the configuration and leaves the keychain alone.
    const auto again = makeSheet();
    QSignalSpy closingAgain(again.get(), &AISettingsView::closeRequested);
    // Forgets the operations of the first save, so a write found below can only come from the
    // second sheet.
    m_secrets->operations.clear();
    child<TokenField>(*again, u"ai-key"_s)->setText(u"   "_s);
    // A plain click is enough: with no key to store there is no keychain to wait for, and the
    // sheet asks to close before `click()` returns.
    child<PelmButton>(*again, u"save-ai-settings"_s)->click();
    QVERIFY(!m_secrets->operations.contains(u"write"_s));
    QCOMPARE(closingAgain.size(), 1);
}

void AISettingsViewTests::closingSavesNothing()
{
    const AIConfiguration before = AIConfiguration::current();
    {
        // The inner scope destroys the sheet before the checks, so anything it stored while
        // closing or being destroyed would show up too.
        const auto sheet = makeSheet();
        chooseProvider(*sheet, AIProvider::deepSeek);
        child<TokenField>(*sheet, u"ai-key"_s)->setText(u"sk-dropped"_s);
        QSignalSpy closing(sheet.get(), &AISettingsView::closeRequested);
        child<PelmButton>(*sheet, u"close-ai-settings"_s)->click();
        QCOMPARE(closing.size(), 1);
    }
    QCOMPARE(AIConfiguration::current(), before);
    QVERIFY(!m_secrets->items.contains({AppSecrets::aiService(), u"deepseek"_s}));
    // A new sheet reads the stored configuration again, which shows that the abandoned choice of
    // DeepSeek lived only in the first sheet's copy.
    const auto again = makeSheet();
    QCOMPARE(again->configuration(), before);
}

void AISettingsViewTests::testsWithWhatIsTyped_data()
{
    // An empty `typedKey` means the stored key is used. A filled `error` makes the server refuse,
    // and `reply` is then ignored.
    QTest::addColumn<QString>("typedKey");
    QTest::addColumn<QByteArray>("sentKey");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");

    // 59 times `a` and `bcdef` make 64 characters. The status keeps the first 60, which are the 59
    // letters and the `b`.
    const QString longReply = u"a"_s.repeated(59) + u"bcdef"_s;
    QTest::newRow("stored key, long reply cut to 60")
        << QString() << QByteArray("Bearer sk-test") << longReply
        << u"Connected. Model replied: "_s + u"a"_s.repeated(59) + u"b"_s << QString();
    // The typed key wins over the stored `sk-test` and is trimmed before it goes into the header.
    QTest::newRow("typed key tried, not stored")
        << u"  sk-typed "_s << QByteArray("Bearer sk-typed") << u"pong"_s
        << u"Connected. Model replied: pong"_s << QString();
    QTest::newRow("provider error shown as the client says")
        << QString() << QByteArray("Bearer sk-test") << QString() << QString() << u"quota exceeded"_s;
}

void AISettingsViewTests::testsWithWhatIsTyped()
{
    QFETCH(QString, typedKey);
    QFETCH(QByteArray, sentKey);
    QFETCH(QString, reply);
    QFETCH(QString, status);
    QFETCH(QString, error);
    // The reply has to be queued before the click, so that it is there when the request arrives.
    m_server->enqueue(error.isEmpty() ? ScriptedReply::text(reply) : ScriptedReply::errorObject(error));
    const auto sheet = makeSheet();
    child<TokenField>(*sheet, u"ai-key"_s)->setText(typedKey);
    QSignalSpy tested(sheet.get(), &AISettingsView::testFinished);
    auto *test = child<PelmButton>(*sheet, u"test-ai-connection"_s);
    test->click();
    // Checked before any event has been handled, so the test cannot have ended yet.
    QVERIFY(sheet->testing());
    QCOMPARE(test->text(), u"Testing…"_s);
    QVERIFY(!test->isEnabled());
    // A running connection test does not block "Save", unlike a running key save.
    QVERIFY(child<PelmButton>(*sheet, u"save-ai-settings"_s)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(tested.size(), 1, 10000);
    QCOMPARE(test->text(), u"Test connection"_s);
    QVERIFY(test->isEnabled());
    // The header the server received is what proves which key was used; nothing in the sheet shows
    // it.
    QCOMPARE(m_server->requests().constLast().headers.value("authorization"), sentKey);
    QCOMPARE(line(*sheet, u"ai-status"_s), status);
    if (error.isEmpty())
        QCOMPARE(line(*sheet, u"ai-error"_s), QString());
    else
        QVERIFY2(line(*sheet, u"ai-error"_s).contains(error), qPrintable(line(*sheet, u"ai-error"_s)));
    // Nothing was stored by the test.
    QCOMPARE(key(*m_secrets, AIProvider::openAI), u"sk-test"_s);
}

void AISettingsViewTests::theKeyPageOpensThroughTheLinkRule()
{
    const auto sheet = makeSheet();
    child<PelmButton>(*sheet, u"ai-key-page"_s)->click();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.constFirst().scheme(), u"https"_s);
    // The fixture's provider is OpenAI, so its address is expected. The `*` requires that this
    // provider has a page.
    QCOMPARE(m_opened.constFirst(), *AISettingsView::keyURL(AIProvider::openAI));
}

void AISettingsViewTests::outcomeLinesShowWithoutScrolling_data()
{
    // The column is the object name of the label that should appear; the test also picks the
    // action to take from it.
    QTest::addColumn<QString>("line");
    QTest::newRow("a key saved") << u"ai-status"_s;
    QTest::newRow("a test refused") << u"ai-error"_s;
}

// What an action came to is read where the action was taken, in the sheet's fixed size.
void AISettingsViewTests::outcomeLinesShowWithoutScrolling()
{
    QFETCH(QString, line);
    // Assets are registered before the sheet is built, since the fonts decide how tall the lines
    // are and whether they fit.
    PelmTest::DesignSystem::registerBundleAssets();
    m_secrets->items.clear();
    const auto sheet = makeSheet();
    // Waits until the window is really on screen, so the sizes measured below are those of a
    // laid-out sheet.
    QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
    QCOMPARE(sheet->size(), AISettingsView::sheetSize);
    if (line == u"ai-status"_s) {
        child<TokenField>(*sheet, u"ai-key"_s)->setText(u"sk-new"_s);
        child<PelmButton>(*sheet, u"save-ai-key"_s)->click();
    } else {
        // An empty model is the quickest way to an error line: the test is refused without a
        // scripted reply.
        child<TokenField>(*sheet, u"ai-model"_s)->clear();
        Q_EMIT child<TokenField>(*sheet, u"ai-model"_s)->textEdited(QString());
        child<PelmButton>(*sheet, u"test-ai-connection"_s)->click();
    }
    auto *label = child<PelmLabel>(*sheet, line);
    QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 10000);
    // Showing the label posts layout requests. They are delivered here so that its position and
    // height are final before they are measured.
    QCoreApplication::sendPostedEvents();

    auto *scroll = sheet->findChild<QScrollArea *>();
    // The sheet must not have scrolled to reveal the line: it has to fit at the top position.
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    // A label scrolled out of sight still reports `isVisible()`, so its rectangle is moved into
    // the viewport's coordinates and must lie wholly inside.
    const QRect shown(label->mapTo(scroll->viewport(), QPoint()), label->size());
    QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(line));
    // A wrapped text needs more height at a narrow width; a label given less than that would be
    // inside the viewport but cut off.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
}

void AISettingsViewTests::theKeyPageLinkNamesTheProvider_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("text");

    // The article has to follow the name: "an" for OpenAI and Anthropic, "a" for DeepSeek.
    QTest::newRow("OpenAI") << u"openai"_s << u"Create an OpenAI API key"_s;
    QTest::newRow("Anthropic") << u"anthropic"_s << u"Create an Anthropic API key"_s;
    QTest::newRow("DeepSeek") << u"deepseek"_s << u"Create a DeepSeek V4.1 Flash API key"_s;
}

void AISettingsViewTests::theKeyPageLinkNamesTheProvider()
{
    QFETCH(QString, provider);
    QFETCH(QString, text);
    const auto sheet = makeSheet();
    // The sheet opens on OpenAI, so choosing OpenAI directly would change nothing. Going through
    // the compatible provider, which hides the link, makes each row a real switch that has to show
    // it again.
    chooseProvider(*sheet, AIProvider::compatible);
    chooseProvider(*sheet, *AIProvider::fromRawValue(provider));
    auto *link = child<PelmButton>(*sheet, u"ai-key-page"_s);
    QVERIFY(link->isVisible());
    QCOMPARE(link->text(), text);
}

PELM_TEST_CLASS(AISettingsViewTests)

#include "AISettingsViewTests.moc"

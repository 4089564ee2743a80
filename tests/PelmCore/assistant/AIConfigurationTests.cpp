/*
 * Checks how the assistant's configuration is built from a provider's defaults, read from settings
 * and saved. The settings live in a temporary folder chosen once before the tests and are emptied
 * before each run of a test, so a test sees only what it stored itself. Raw values are planted
 * through a helper that bypasses saving, then read with current(), which yields either the stored
 * configuration or the complete default, never a mixture of the two.
 */
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/platform/Settings.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace {

// Spelled out here and not taken from the provider, so that a changed default shows up as a failed
// comparison.
const QString deepSeekBase = u"https://api.deepseek.com/v1"_s;

// Bypasses AIConfiguration::save(), so a test can plant wrong types, broken bytes and retired
// model names.
void store(const QVariant &value)
{
    Settings().setValue(SettingKey::aiConfiguration, value);
}

} // namespace

class AIConfigurationTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        PelmTest::keepUserFoldersIn(m_folder);
        // Settings of this run alone: QtTest's test mode would share one file between runs.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.filePath(u"config"_s));
        // A default-constructed QSettings, like the one init() clears, finds its storage by these
        // names, so they have to be set before the first test runs.
        QCoreApplication::setOrganizationName(u"com.example.ai-configuration-tests"_s);
        QCoreApplication::setApplicationName(u"com.example.ai-configuration-tests"_s);
    }
    // QtTest calls this before each data row as well as each plain test, so one row's value does
    // not reach the next.
    void init() { QSettings().clear(); }

    void providersOfferTheirDefaults();
    void makeFillsOnlyWhatIsMissing();
    void readsTheStoredValueOrTheWholeDefault_data();
    void readsTheStoredValueOrTheWholeDefault();
    void readingNeverRewritesAndSavingRoundTrips();

private:
    QTemporaryDir m_folder;
};

// Flattens each provider into one line of text and compares the whole list, which pins the order
// and number of providers along with their values. A new provider needs a line here.
void AIConfigurationTests::providersOfferTheirDefaults()
{
    QStringList rows;
    for (const AIProvider provider : AIProvider::allCases()) {
        rows.append(QStringList{provider.rawValue(), provider.title(), provider.defaultModel(),
                                provider.defaultBaseURL(), provider.requiresKey() ? u"key"_s : u"no key"_s,
                                provider.usesMessagesFormat() ? u"messages"_s : u"chat"_s}
                        .join(u" | "_s));
    }
    QCOMPARE(
        rows,
        QStringList({
            u"openai | OpenAI | gpt-4.1-mini | https://api.openai.com/v1 | key | chat"_s,
            u"anthropic | Anthropic | claude-sonnet-4-5 | https://api.anthropic.com/v1 | key | messages"_s,
            u"deepseek | DeepSeek V4.1 Flash | deepseek-flash | https://api.deepseek.com/v1 | key | chat"_s,
            u"ollama | Ollama (local) | llama3.2 | http://127.0.0.1:11434/v1 | no key | chat"_s,
            u"compatible | OpenAI-compatible | gpt-4.1-mini | https://api.openai.com/v1 | key | chat"_s,
        }));
    // Raw names match exactly: another capitalisation or a leading blank gives no provider, not
    // the nearest one.
    QCOMPARE(AIProvider::fromRawValue(u"DeepSeek"_s), std::nullopt);
    QCOMPARE(AIProvider::fromRawValue(u" openai"_s), std::nullopt);
}

void AIConfigurationTests::makeFillsOnlyWhatIsMissing()
{
    // Absent values come from the provider, while the token limit of 1000 is taken as passed.
    QCOMPARE(AIConfiguration::make(AIProvider::ollama, std::nullopt, std::nullopt, 1000),
             AIConfiguration({AIProvider::ollama, u"llama3.2"_s, u"http://127.0.0.1:11434/v1"_s, 1000}));
    QCOMPARE(AIConfiguration::make(AIProvider::compatible, u""_s, std::nullopt, 10).baseURL,
             AIProvider(AIProvider::openAI).defaultBaseURL());
    // An empty model counts as given and stays empty, although this provider's default is
    // gpt-4.1-mini. Only nullopt asks for the default.
    QCOMPARE(AIConfiguration::make(AIProvider::compatible, u""_s, std::nullopt, 10).model, QString());
}

void AIConfigurationTests::readsTheStoredValueOrTheWholeDefault_data()
{
    // A QVariant column lets a row hold text, bytes or nothing, since the type of the stored value
    // matters too.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<AIConfiguration>("expected");

    const AIConfiguration defaults{AIProvider::deepSeek, u"deepseek-flash"_s, deepSeekBase, 2500};
    QTest::newRow("nothing stored") << QVariant() << defaults;
    // The same JSON would be readable as bytes; here the type alone makes it fall back to the
    // default.
    QTest::newRow("text instead of bytes")
        << QVariant(uR"({"provider":"openai","model":"m","baseURL":"https://x","maxTokens":9})"_s)
        << defaults;
    QTest::newRow("not JSON") << QVariant(QByteArray("{provider")) << defaults;
    // One missing key discards the other three: the result is the DeepSeek default, not openai
    // with 2500 tokens filled in.
    QTest::newRow("without maxTokens")
        << QVariant(QByteArray(R"({"provider":"openai","model":"m","baseURL":"https://x"})")) << defaults;
    QTest::newRow("capitalised provider")
        << QVariant(QByteArray(R"({"provider":"DeepSeek","model":"m","baseURL":"https://x","maxTokens":9})"))
        << defaults;
    // 9.5 is neither rounded nor cut to 9; it makes the whole value unreadable.
    QTest::newRow("fractional maxTokens")
        << QVariant(QByteArray(R"({"provider":"openai","model":"m","baseURL":"https://x","maxTokens":9.5})"))
        << defaults;
    QTest::newRow("model as a number")
        << QVariant(QByteArray(R"({"provider":"openai","model":4,"baseURL":"https://x","maxTokens":9})"))
        << defaults;
    QTest::newRow("readable, other keys ignored")
        << QVariant(QByteArray(
               R"({"maxTokens":9,"baseURL":"https://x","model":"m","provider":"openai","extra":true})"))
        << AIConfiguration{AIProvider::openAI, u"m"_s, u"https://x"_s, 9};
    // Only the model is replaced. The proxy address and the 900 tokens stay as the user stored
    // them.
    QTest::newRow("retired DeepSeek model")
        << QVariant(QByteArray(
               R"({"provider":"deepseek","model":"deepseek-reasoner","baseURL":"https://proxy","maxTokens":900})"))
        << AIConfiguration{AIProvider::deepSeek, u"deepseek-flash"_s, u"https://proxy"_s, 900};
    // The replacement depends on the provider as well as the name, so the same kind of name is
    // left alone under openai.
    QTest::newRow("retired name under another provider")
        << QVariant(QByteArray(
               R"({"provider":"openai","model":"deepseek-chat","baseURL":"https://x","maxTokens":9})"))
        << AIConfiguration{AIProvider::openAI, u"deepseek-chat"_s, u"https://x"_s, 9};
    // Retired names are matched without trimming, so the blank keeps this one as it is.
    QTest::newRow("retired name with a blank before it")
        << QVariant(
               QByteArray(R"({"provider":"deepseek","model":" deepseek-chat","baseURL":"","maxTokens":9})"))
        << AIConfiguration{AIProvider::deepSeek, u" deepseek-chat"_s, QString(), 9};
    // A QByteArray built from a C string ends at the first NUL, so a percent sign holds the place
    // until replace() puts the zero byte in.
    QTest::newRow("a raw NUL in the model")
        << QVariant(QByteArray(R"({"provider":"openai","model":"m%m","baseURL":"https://x","maxTokens":9})")
                        .replace('%', '\0'))
        << defaults;
    // In a raw string literal the escape stays six characters for the JSON reader to decode. The
    // expected text needs the explicit length 3, or it would end after the first m.
    QTest::newRow("an escaped NUL is text")
        << QVariant(
               QByteArray(R"({"provider":"openai","model":"m\u0000m","baseURL":"https://x","maxTokens":9})"))
        << AIConfiguration{AIProvider::openAI, QString::fromUtf16(u"m\0m", 3), u"https://x"_s, 9};
    // Empty texts and a limit of 0 are values in their own right and do not bring back the
    // defaults.
    QTest::newRow("empty texts kept")
        << QVariant(QByteArray(R"({"provider":"ollama","model":"","baseURL":"","maxTokens":0})"))
        << AIConfiguration{AIProvider::ollama, QString(), QString(), 0};
}

void AIConfigurationTests::readsTheStoredValueOrTheWholeDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(AIConfiguration, expected);
    // An invalid QVariant stands for a key that was never written, so nothing is stored for it.
    if (stored.isValid())
        store(stored);
    QCOMPARE(AIConfiguration::current(), expected);
}

void AIConfigurationTests::readingNeverRewritesAndSavingRoundTrips()
{
    const QByteArray retired =
        R"({"provider":"deepseek","model":"deepseek-v4-flash","baseURL":"https://proxy","maxTokens":900})";
    store(retired);
    QCOMPARE(AIConfiguration::current().model, u"deepseek-flash"_s);
    // current() swaps the retired model only in the value it returns; the stored bytes must stay
    // identical.
    QCOMPARE(Settings().value(SettingKey::aiConfiguration).toByteArray(), retired);

    const AIConfiguration configuration{AIProvider::anthropic, u"claude"_s, u"https://example.com/v1/"_s,
                                        4096};
    configuration.save();
    // Saving has to produce bytes, because current() rejects the same JSON held as text.
    QCOMPARE(Settings().value(SettingKey::aiConfiguration).typeId(), QMetaType::QByteArray);
    QCOMPARE(AIConfiguration::current(), configuration);
}

PELM_TEST_CLASS(AIConfigurationTests)

#include "AIConfigurationTests.moc"

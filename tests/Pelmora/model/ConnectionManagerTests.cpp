/*
 * Exercises browser sign-in, token reload and link opening through a WorkspaceModel. makeModel()
 * joins the model to a fake transport, in-memory secrets and a link opener that only records,
 * while writeScript() puts a shell script where the connector looks for its helper. The scripts
 * leave traces in the test's folder, which linesOf() reads back: the disk shows what ran, and the
 * fake's call list shows what was asked of Notion. init() replaces the folder, the fake, the
 * secrets and the recorded links before each test.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/FakeNotionTransport.h"
#include "support/MemorySecretBackend.h"
#include "support/QueuedWork.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <signal.h>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Expected while a sign-in runs, and also after a failed start, since no refresh replaces it then.
const QString signInMessage = u"Finish sign-in in your browser. This window will refresh when you finish."_s;

} // namespace

// The browser sign-in runs a fake helper written by each test: a shell script that records how it
// was run and then exits at once, never exits, or cannot be started at all.
class ConnectionManagerTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void previewModeConnectsNothing();
    void withoutHelperTheGuideOpens();
    void signInRunsTheFirstExecutableHelperThenRefreshes();
    void signInEndsAtTheTimeLimitAndIgnoresASecondConnect();
    void helperThatCannotStartReportsTheFailure();
    void modelReleasedDuringSignInIsLeftAlone();
    void reloadConnectionUsesTheStoredToken_data();
    void reloadConnectionUsesTheStoredToken();
    void openFollowsTheLinkPolicy_data();
    void openFollowsTheLinkPolicy();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {});
    // An executable script at `name` in the test's folder that runs `body` under /bin/sh.
    QString writeScript(const QString &name, const QByteArray &body, const QByteArray &shebang = "#!/bin/sh");
    QString path(const QString &name) const { return m_folder->filePath(name); }
    QByteArrayList linesOf(const QString &name) const;

    // Kept for the whole class, unlike m_folder, which init() replaces and cleanup() deletes.
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    // The test holds its own share, so the calls can still be read after the model has been
    // destroyed.
    std::shared_ptr<const PelmTest::FakeNotionTransport> m_transport;
    // Shared with the model's connector: a token that a test saves here is the one a reload finds.
    std::shared_ptr<PelmTest::MemorySecretBackend> m_secrets;
    QList<QUrl> m_opened;
};

void ConnectionManagerTests::initTestCase()
{
    // The user folders are redirected before the first init(), because its QSettings().clear()
    // would otherwise act on the settings of the person running the tests.
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
}

void ConnectionManagerTests::init()
{
    QSettings().clear();
    Brand::use(BrandConfig::pelm());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_transport = std::make_shared<const PelmTest::FakeNotionTransport>();
    m_secrets = std::make_shared<PelmTest::MemorySecretBackend>();
    m_opened.clear();
}

void ConnectionManagerTests::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<WorkspaceModel> ConnectionManagerTests::makeModel(const QStringList &arguments)
{
    NotionService service(m_transport, false);
    auto model = std::make_unique<WorkspaceModel>(std::move(service), path(u"cache"_s), arguments);
    ConnectionManager::Connector connector;
    // The first path is never created, so a sign-in has to pass over it to reach the script named
    // ntn in the test's folder.
    connector.helperCandidates = {path(u"missing/ntn"_s), path(u"ntn"_s)};
    // Short polling lets the end of a helper be noticed quickly. The limit stays well above the
    // run time of the scripts used with this connector, so it does not end them.
    connector.pollInterval = std::chrono::milliseconds(20);
    connector.timeLimit = std::chrono::milliseconds(5'000);
    connector.secrets = SecureStore(m_secrets);
    connector.openURL = [this](const QUrl &url) { m_opened.append(url); };
    model->connection().setConnector(std::move(connector));
    return model;
}

// Returns the script's full path, or an empty string if the file cannot be opened or written,
// which callers check before they go on. The body "exit 0\n" gives a file of "#!/bin/sh\nexit
// 0\n".
QString ConnectionManagerTests::writeScript(const QString &name, const QByteArray &body,
                                            const QByteArray &shebang)
{
    QFile script(path(name));
    if (!script.open(QIODevice::WriteOnly) || script.write(shebang + '\n' + body) < 0)
        return {};
    // Closing writes out the buffered text and releases the file; Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script.fileName();
}

// A file that does not exist yet gives an empty list, just like an empty one, so tests can poll
// this until a script has written something.
QByteArrayList ConnectionManagerTests::linesOf(const QString &name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    // Splitting "login\n" gives "login" and an empty piece; dropping the empty pieces makes the
    // list's size the number of lines written.
    lines.removeAll(QByteArray());
    return lines;
}

void ConnectionManagerTests::previewModeConnectsNothing()
{
    const QByteArray runs = QFile::encodeName(path(u"runs"_s));
    // A working helper is in place, so only preview mode can be the reason that nothing runs.
    QVERIFY(!writeScript(u"ntn"_s, "echo run >> '" + runs + "'\n").isEmpty());
    const auto model = makeModel({u"--demo"_s});
    QVERIFY(model->isDemo());

    QCOMPARE(model->connection().signIn(), ConnectionManager::SignInStart::previewMode);

    QCOMPARE(model->notice(), std::optional<QString>(u"Preview mode does not connect accounts."_s));
    QVERIFY(!model->connection().connecting());
    QVERIFY(m_opened.isEmpty());
    // Lets work that signIn() may have queued run first; otherwise the missing trace file would
    // prove nothing.
    QVERIFY(PelmTest::queuedWorkRan());
    QVERIFY(!QFile::exists(path(u"runs"_s)));
}

void ConnectionManagerTests::withoutHelperTheGuideOpens()
{
    // A file at a lookup place that may not be executed is no helper.
    QFile plain(path(u"ntn"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    const auto model = makeModel();

    QCOMPARE(model->connection().signIn(), ConnectionManager::SignInStart::noHelper);

    QCOMPARE(model->notice(),
             std::optional<QString>(
                 u"Install the official Notion connection helper, then connect your own account."_s));
    QVERIFY(!model->connection().connecting());
    QCOMPARE(m_opened.size(), 1);
    // Only the host is compared, so the guide may move to another page there without failing the
    // test.
    QCOMPARE(m_opened.constFirst().host(), u"developers.notion.com"_s);
}

void ConnectionManagerTests::signInRunsTheFirstExecutableHelperThenRefreshes()
{
    const QByteArray runs = QFile::encodeName(path(u"runs"_s));
    const QByteArray environment = QFile::encodeName(path(u"environment"_s));
    // The script appends its arguments to one file, dumps its environment to another and writes to
    // both output streams, which must not disturb the sign-in.
    QVERIFY(!writeScript(u"ntn"_s, "echo \"$@\" >> '" + runs + "'\nenv > '" + environment +
                                       "'\necho 'helper output'\necho 'helper errors' >&2\n")
                 .isEmpty());
    // The helper's environment derives from this process's, so the variables are set before
    // signIn(). The made-up NOTION_SOMETHING_NEW shows that an unfamiliar name is withheld too,
    // and PELM_SIGN_IN_PROBE shows that an unrelated one gets through.
    qputenv("NOTION_API_TOKEN", "secret_from_the_shell");
    qputenv("NOTION_SOMETHING_NEW", "1");
    qputenv("NTN_PROFILE", "other");
    qputenv("PELM_SIGN_IN_PROBE", "kept");
    const auto model = makeModel();
    model->setNotice(u"Earlier notice"_s);
    QSignalSpy connectingChanges(&model->connection(), &ConnectionManager::connectingChanged);

    QCOMPARE(model->connection().signIn(), ConnectionManager::SignInStart::started);
    // They can go as soon as signIn() returns: the helper's environment has to be settled by then,
    // since the probe is expected in its dump below.
    qunsetenv("NOTION_API_TOKEN");
    qunsetenv("NOTION_SOMETHING_NEW");
    qunsetenv("NTN_PROFILE");
    qunsetenv("PELM_SIGN_IN_PROBE");

    QVERIFY(model->connection().connecting());
    QCOMPARE(model->connectionMessage(), signInMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!model->connection().connecting(), 5000);
    // Announced as the sign-in starts and as it ends.
    QCOMPARE(connectingChanges.count(), 2);
    // The refresh that follows asks who is signed in.
    QTRY_VERIFY_WITH_TIMEOUT(!m_transport->calls().isEmpty(), 5000);
    // A successful sign-in puts up no notice of its own and leaves the one already showing.
    QCOMPARE(model->notice(), std::optional<QString>(u"Earlier notice"_s));
    // One line means one run, and its text is what the helper received as arguments.
    QCOMPARE(linesOf(u"runs"_s), QByteArrayList{"login"});

    QStringList names;
    // Keeps the part before the equals sign: "HOME=/tmp/x" gives "HOME".
    for (const QByteArray &line : linesOf(u"environment"_s))
        names.append(QString::fromLocal8Bit(line.left(line.indexOf('='))));
    // Of the two XDG folders, the configuration one is withheld from the helper and the data one
    // is passed on.
    for (const QString &scrubbed :
         {u"NOTION_API_TOKEN"_s, u"NOTION_SOMETHING_NEW"_s, u"NTN_PROFILE"_s, u"XDG_CONFIG_HOME"_s})
        QVERIFY2(!names.contains(scrubbed), qPrintable(scrubbed));
    for (const QString &kept : {u"PELM_SIGN_IN_PROBE"_s, u"HOME"_s, u"PATH"_s, u"XDG_DATA_HOME"_s})
        QVERIFY2(names.contains(kept), qPrintable(kept));
}

void ConnectionManagerTests::signInEndsAtTheTimeLimitAndIgnoresASecondConnect()
{
    const QByteArray runs = QFile::encodeName(path(u"runs"_s));
    const QByteArray pid = QFile::encodeName(path(u"pid"_s));
    // $$ is the shell's process id, and exec keeps that id while sleep takes the shell's place.
    // The recorded id is therefore the process that the time limit has to end; without exec, sleep
    // would be a separate child.
    QVERIFY(!writeScript(u"ntn"_s, "echo run >> '" + runs + "'\necho $$ > '" + pid + "'\nexec sleep 60\n")
                 .isEmpty());
    const auto model = makeModel();
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.helperCandidates = {path(u"ntn"_s)};
    connector.pollInterval = std::chrono::milliseconds(20);
    // Far below the helper's 60 seconds, so within the waits below only the limit can end this
    // sign-in.
    connector.timeLimit = std::chrono::milliseconds(600);
    model->connection().setConnector(connector);

    QCOMPARE(model->connection().signIn(), ConnectionManager::SignInStart::started);
    // The second connect is tried only once the script has shown that it is running.
    QTRY_VERIFY_WITH_TIMEOUT(!linesOf(u"pid"_s).isEmpty(), 5000);
    QCOMPARE(model->connection().signIn(), ConnectionManager::SignInStart::alreadyRunning);
    QVERIFY(model->connection().connecting());

    QTRY_VERIFY_WITH_TIMEOUT(!model->connection().connecting(), 5000);
    // A sign-in cut off by the limit is still followed by a refresh, unlike one whose helper could
    // not start.
    QTRY_VERIFY_WITH_TIMEOUT(!m_transport->calls().isEmpty(), 5000);
    // A single line shows that the second connect started no other process.
    QCOMPARE(linesOf(u"runs"_s).size(), 1);
    // Asked to end, and gone: nothing of the helper outlives the sign-in.
    const pid_t helper = pid_t(linesOf(u"pid"_s).constFirst().toInt());
    // Signal 0 delivers nothing and only asks whether the process exists. A process that has ended
    // but has not been reaped still exists, so this waits for the reaping as well.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(helper, 0) != 0, 5000);
    QVERIFY(m_opened.isEmpty());
}

void ConnectionManagerTests::helperThatCannotStartReportsTheFailure()
{
    // The file has execute permission, so the lookup accepts it, but its interpreter does not
    // exist and the start itself fails.
    QVERIFY(!writeScript(u"ntn"_s, "exit 0\n", "#!/nonexistent/interpreter").isEmpty());
    const auto model = makeModel();

    model->connection().signIn();

    // The failure is not handled inside signIn(): the sign-in still counts as running here and
    // ends once the event loop turns.
    QVERIFY(model->connection().connecting());
    QTRY_VERIFY_WITH_TIMEOUT(!model->connection().connecting(), 5000);
    QCOMPARE(model->notice(), std::optional<QString>(
                                  u"Could not complete Notion sign-in. Try connecting again in Settings."_s));
    // No refresh: the connection line keeps its sign-in text until the next one.
    QCOMPARE(model->connectionMessage(), signInMessage);
    // Waiting first means that a request still under way would be counted by the check that
    // follows.
    QVERIFY(m_transport->waitUntilIdle());
    QVERIFY(m_transport->calls().isEmpty());
}

void ConnectionManagerTests::modelReleasedDuringSignInIsLeftAlone()
{
    const QByteArray ended = QFile::encodeName(path(u"ended"_s));
    const QByteArray pid = QFile::encodeName(path(u"pid"_s));
    // The short sleep leaves time to destroy the model while the helper runs. The last command
    // shows that the helper reached its own end instead of being stopped along with the model.
    QVERIFY(!writeScript(u"ntn"_s, "echo $$ > '" + pid + "'\nsleep 0.2\necho ended > '" + ended + "'\n")
                 .isEmpty());
    auto model = makeModel();

    model->connection().signIn();
    model.reset();

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"ended"_s)), 5000);
    // The sign-in is answered before its helper is reaped; the answer, queued to this thread by
    // then, ends the sign-in's task ahead of any work queued after it.
    QTRY_VERIFY_WITH_TIMEOUT(!linesOf(u"pid"_s).isEmpty(), 5000);
    const pid_t helper = pid_t(linesOf(u"pid"_s).constFirst().toInt());
    QTRY_VERIFY_WITH_TIMEOUT(::kill(helper, 0) != 0, 5000);
    QVERIFY(PelmTest::queuedWorkRan());
    QVERIFY(m_transport->waitUntilIdle());
    // The end of the sign-in would normally start a refresh; with the model gone, nothing may be
    // asked.
    QVERIFY(m_transport->calls().isEmpty());
}

void ConnectionManagerTests::reloadConnectionUsesTheStoredToken_data()
{
    QTest::addColumn<QString>("storedToken");
    QTest::addColumn<bool>("usesToken");

    // The spaces and the line break around the token must not keep it from being recognized.
    QTest::newRow("token stored") << u"  secret_integration\n"_s << true;
    QTest::newRow("no token") << QString() << false;
}

void ConnectionManagerTests::reloadConnectionUsesTheStoredToken()
{
    QFETCH(QString, storedToken);
    QFETCH(bool, usesToken);
    const auto model = makeModel();
    // A selected record gives the reload a detail to close, and the signal for that closing is the
    // moment examined below.
    WorkRecord shown;
    shown.id = u"task-1"_s;
    shown.collection = PelmCollection::tasks;
    model->setSelected(shown);
    if (!storedToken.isEmpty())
        QVERIFY(AppSecrets::saveNotionToken(SecureStore(m_secrets), storedToken));
    // This copy keeps the earlier transport for comparison: it must still be in use as the detail
    // closes and be replaced by the time the reload returns.
    const PelmCore::NotionService before = model->service();
    // What shows once the detail closes, before the new service's refresh publishes anything.
    bool droppedAtOnce = false;
    // The slot runs inside the emission, so it sees the model partway through reloadConnection().
    // The old workspace's data must already be gone while the old service is still in place. If
    // the signal never comes, the flag stays false and the test fails.
    QObject::connect(model.get(), &WorkspaceModel::changed, this, [&](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::selected)
            droppedAtOnce = model->snapshots().isEmpty() && model->content().contentByID().isEmpty() &&
                            model->currentCollections().isEmpty() && !model->verifiedIdentity() &&
                            model->service().transport() == before.transport();
    });

    model->connection().reloadConnection();

    // No event loop has run since the call, so all of this must have happened before
    // reloadConnection() returned.
    QVERIFY(droppedAtOnce);
    QVERIFY(!model->selected());
    QVERIFY(model->service().transport() != before.transport());
    QCOMPARE(model->service().usesIntegrationToken(), usesToken);
    // Null for any other kind of transport, including the fake. Without a token the reload still
    // has to end with a helper transport, only one that has no explicit token.
    const auto *transport = dynamic_cast<const CLITransport *>(model->service().transport().get());
    QVERIFY(transport);
    QCOMPARE(transport->hasExplicitToken(), usesToken);
}

void ConnectionManagerTests::openFollowsTheLinkPolicy_data()
{
    // A null link stands for an absent one.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");

    QTest::newRow("https page") << u"https://www.notion.so/acme/Page"_s << true;
    QTest::newRow("absent") << QString() << false;
    // The same host as in the accepted row, so the scheme alone is enough for a refusal; the next
    // row shows the same for a user name in the address.
    QTest::newRow("http") << u"http://www.notion.so/"_s << false;
    QTest::newRow("user name") << u"https://user@www.notion.so/"_s << false;
    QTest::newRow("mail") << u"mailto:someone@example.com"_s << false;
}

void ConnectionManagerTests::openFollowsTheLinkPolicy()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    const auto model = makeModel();
    QSignalSpy changes(model.get(), &WorkspaceModel::changed);

    // QString() is null and becomes an absent link here, which is a different case from a present
    // but empty address.
    model->connection().open(link.isNull() ? std::nullopt : std::optional<QUrl>(QUrl(link)));

    QCOMPARE(m_opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
    // A refused link is dropped silently: no part of the model announces a change.
    QVERIFY(changes.isEmpty());
}

PELM_TEST_CLASS(ConnectionManagerTests)

#include "ConnectionManagerTests.moc"

/*
 * Checks how the assistant's conversation is kept on disk: its JSON format, which files are
 * accepted, the permissions and the order of writes. Most tests drive AssistantStore directly,
 * saving a history or planting bytes at its path and then looking at what load() returns and what
 * lies on disk. The last one goes through AssistantHistoryFile, which queues the same work away
 * from the caller, so it has to wait for idle() before looking. Each test gets a new temporary
 * root, and the folder below it does not exist until the store or the test creates it.
 */
#include "PelmCore/assistant/AssistantHistory.h"
#include "PelmCore/assistant/AssistantHistoryFile.h"
#include "PelmCore/assistant/AssistantStore.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace PelmTest;

namespace {

// lstat describes a link itself, not its target. The mask drops the file type, so 0100600 becomes
// 0600, and -1 for a failure cannot equal any real mode.
int modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// A file that cannot be opened reads as empty, the same as one with no bytes.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating lets a test replace a longer file with a shorter one. The QFile closes on return, so
// the bytes can be read back at once.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The rejection rows below are made by replacing fragments of this text. Changing its spacing or
// key order would leave replace() nothing to find, and the row would then hold a valid file.
const QByteArray validFile =
    R"({"messages":[{"id":"0e4b5c1a-8f3d-4a6b-9c2e-1d7f3a5b9c0e","role":"user","text":"Hi"}],)"
    R"("turns":[{"kind":"user","text":"Hi"}]})";

// One full exchange: a question, a call without text, the call's result and an answer without
// calls. The slash in the query is there for the escaping check.
QList<AITurn> everyKindOfTurn()
{
    return {AITurn::user(u"What is late?"_s),
            AITurn::assistant(QString(), {{u"c1"_s, u"search_work"_s, uR"({"query":"a/b"})"_s}}),
            AITurn::tool(u"c1"_s, u"search_work"_s, u"[]"_s), AITurn::assistant(u"Nothing."_s, {})};
}

} // namespace

class AssistantHistoryTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Assigning a new folder deletes the previous test's folder with its contents.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        // Two levels deep and not created here, so a first save has to make both.
        m_folder = m_root->filePath(u"data/com.example.app"_s);
    }

    void savesAndLoadsTheWholeConversation()
    {
        const AssistantStore store(m_folder);
        // No file yet, not even a folder, is simply no history.
        QCOMPARE(store.load(), std::nullopt);

        const QList<AssistantMessage> messages{
            AssistantMessage::make(AssistantMessage::Role::user, u"What is late?"_s),
            AssistantMessage::make(AssistantMessage::Role::activity, u"Searching"_s),
            AssistantMessage::make(AssistantMessage::Role::assistant, u"**None**"_s)};
        const AssistantHistory history = AssistantHistory::of(messages, everyKindOfTurn());
        store.save(history);

        // A folder the store creates itself is for the owner only; one that already existed is
        // left as it was, as a later test shows.
        QCOMPARE(modeOf(m_folder), 0700);
        QCOMPARE(modeOf(store.path()), 0600);
        QCOMPARE(QFileInfo(store.path()).fileName(), u"AssistantHistory.json"_s);
        const std::optional<AssistantHistory> loaded = store.load();
        QVERIFY(loaded);
        QCOMPARE(*loaded, history);
        QCOMPARE(loaded->aiTurns(), everyKindOfTurn());

        // Compact, each kind of turn with only its own keys, slashes escaped, ids in upper case.
        const QByteArray bytes = read(store.path());
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains(R"(a\/b)"));
        const QJsonObject file = QJsonDocument::fromJson(bytes).object();
        const QJsonArray turns = file.value(u"turns"_s).toArray();
        // keys() returns names sorted, so these lists are alphabetical and say nothing about the
        // order on disk.
        QCOMPARE(turns.at(0).toObject().keys(), QStringList({u"kind"_s, u"text"_s}));
        QCOMPARE(turns.at(1).toObject().keys(), QStringList({u"calls"_s, u"kind"_s, u"text"_s}));
        QCOMPARE(turns.at(2).toObject().keys(), QStringList({u"content"_s, u"id"_s, u"kind"_s, u"name"_s}));
        // A turn without calls still carries an empty list, not a missing key.
        QCOMPARE(turns.at(3).toObject().value(u"calls"_s), QJsonValue(QJsonArray()));
        const QString id = file.value(u"messages"_s).toArray().at(0).toObject().value(u"id"_s).toString();
        // QUuid::toString gives lower case, hence toUpper() for the comparison.
        QCOMPARE(id, messages.at(0).id.toString(QUuid::WithoutBraces).toUpper());
    }

    void anEmptyConversationIsTwoEmptyLists()
    {
        const AssistantStore store(m_folder);
        store.save({});
        // Both keys have to be written even when empty, since load() refuses a file without turns.
        QCOMPARE(QJsonDocument::fromJson(read(store.path())).object(),
                 QJsonObject({{u"messages"_s, QJsonArray()}, {u"turns"_s, QJsonArray()}}));
    }

    void readsLenientlyWhereTheFormatAllows()
    {
        const AssistantStore store(m_folder);
        QVERIFY(QDir().mkpath(m_folder));
        // Collects the tolerated gaps: a tool turn without content, an assistant turn with null
        // text and no calls, null calls on a user turn, and unknown keys at two levels.
        write(
            store.path(),
            R"({"messages":[{"id":"0e4b5c1a-8f3d-4a6b-9c2e-1d7f3a5b9c0e","role":"activity","text":"x","at":1}],)"
            R"("turns":[{"kind":"tool","id":"c","name":"n"},{"kind":"assistant","text":null},)"
            R"({"kind":"user","text":"q","calls":null}],"version":3})");
        const std::optional<AssistantHistory> loaded = store.load();
        QVERIFY(loaded);
        QCOMPARE(loaded->aiTurns(), QList<AITurn>({AITurn::tool(u"c"_s, u"n"_s, QString()),
                                                   AITurn::assistant(QString(), {}), AITurn::user(u"q"_s)}));
        // QUuid compares values, so the lower-case id read from the file equals its upper-case
        // spelling.
        QCOMPARE(loaded->messages.at(0).id, QUuid::fromString(u"0E4B5C1A-8F3D-4A6B-9C2E-1D7F3A5B9C0E"_s));

        // Unknown keys are not written back; the assistant turn gets its empty calls.
        store.save(*loaded);
        const QByteArray bytes = read(store.path());
        QVERIFY(!bytes.contains("version") && !bytes.contains("\"at\""));
        QVERIFY(bytes.contains("0E4B5C1A-8F3D-4A6B-9C2E-1D7F3A5B9C0E"));
        // The null text is remembered as missing, so no text key is written. A turn built from an
        // empty QString does get one, as the first test shows.
        QVERIFY(bytes.contains(R"({"calls":[],"kind":"assistant"})"));
    }

    void aFileIsTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("not json");
        QTest::newRow("truncated") << validFile.left(validFile.size() - 5);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("without turns") << QByteArray(
            R"({"messages":[{"id":"0e4b5c1a-8f3d-4a6b-9c2e-1d7f3a5b9c0e","role":"user","text":"Hi"}]})");
        QTest::newRow("a system message")
            << QByteArray(validFile).replace("\"user\",\"text\"", "\"system\",\"text\"");
        QTest::newRow("a function turn")
            << QByteArray(validFile).replace("{\"kind\":\"user\"", "{\"kind\":\"function\"");
        QTest::newRow("an id that is not a UUID") << QByteArray(validFile).replace("0e4b5c1a-", "0e4b5c1a");
        // QUuid::fromString would accept the braces, so the reader has to be stricter than Qt
        // here.
        QTest::newRow("an id in braces") << QByteArray(validFile).replace(
            "\"0e4b5c1a-8f3d-4a6b-9c2e-1d7f3a5b9c0e\"", "\"{0e4b5c1a-8f3d-4a6b-9c2e-1d7f3a5b9c0e}\"");
        QTest::newRow("text of the wrong type")
            << QByteArray(validFile).replace("\"text\":\"Hi\"}]", "\"text\":5}]");
        QTest::newRow("a call missing its arguments") << QByteArray(
            R"({"messages":[],"turns":[{"kind":"assistant","calls":[{"id":"c","name":"n"}]}]})");
        QTest::newRow("an array at the top") << QByteArray("[]");
        // Qt's parser would keep these as text; the file is strict JSON, which never holds them.
        QTest::newRow("a raw NUL in a message")
            << QByteArray(validFile).replace("\"text\":\"Hi\"}]", "\"text\":\"H%i\"}]").replace('%', '\0');
        // Only the turns list is followed by a closing brace, the messages list by a comma, so
        // this fragment matches the turn alone. The line feed is a real byte, not an escape.
        QTest::newRow("a raw line feed in a turn")
            << QByteArray(validFile).replace("\"text\":\"Hi\"}]}", "\"text\":\"H\ni\"}]}");
    }

    void aFileIsTakenWholeOrNotAtAll()
    {
        QFETCH(QByteArray, bytes);
        const AssistantStore store(m_folder);
        QVERIFY(QDir().mkpath(m_folder));
        // The valid file is loaded first, which proves path and folder work; the refusal that
        // follows can only come from the changed bytes.
        write(store.path(), validFile);
        QVERIFY(store.load());
        write(store.path(), bytes);
        QCOMPARE(store.load(), std::nullopt);
    }

    void aLinkIsNeitherReadNorWritten()
    {
        const AssistantStore store(m_folder);
        QVERIFY(QDir().mkpath(m_folder));
        const QString target = m_root->filePath(u"elsewhere.json"_s);
        write(target, validFile);
        QVERIFY(QFile::link(target, store.path()));

        // The target holds a valid history, so nothing but the link itself can be the reason for
        // refusing it.
        QCOMPARE(store.load(), std::nullopt);
        store.save({});
        QCOMPARE(read(target), validFile);
        store.clear();
        // exists() follows links and is also false for a link with a missing target, so
        // isSymLink() is needed to show that the link is gone. Clearing removes the link and
        // leaves its target.
        QVERIFY(!QFileInfo::exists(store.path()) && !QFileInfo(store.path()).isSymLink());
        QCOMPARE(read(target), validFile);
    }

    // A history that cannot be written is not an error for the conversation, but it leaves a trace.
    void aFailedWriteIsLogged()
    {
        // The parent is a real folder, but a plain file takes the place of the history folder, so
        // the path exists and still cannot hold the file.
        QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
        write(m_folder, "not a folder");
        const AssistantStore store(m_folder);
        // Has to come before the save. QtTest also fails the test if this exact warning never
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, "History not saved: the file could not be written");
        store.save({});
        QVERIFY(!QFileInfo::exists(store.path()));
    }

    void anExistingFolderKeepsItsPermissions()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup));
        // Whatever the umask, the file is owner-only from the moment it exists.
        const mode_t previous = ::umask(0);
        // The umask belongs to the whole process, so it is put back right after the save, before a
        // failing check could leave the function early.
        const AssistantStore store(m_folder);
        store.save({});
        ::umask(previous);
        // 0750 is what was set above: the store does not tighten a folder it did not create.
        QCOMPARE(modeOf(m_folder), 0750);
        QCOMPARE(modeOf(store.path()), 0600);
        // Listing hidden files too shows that saving leaves no temporary file behind.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"AssistantHistory.json"_s}));

        store.clear();
        QVERIFY(!QFileInfo::exists(store.path()));
        QVERIFY(QFileInfo(m_folder).isDir());
        store.clear(); // a missing file is no error
    }

    void aFolderThatCannotBeMadeWritesNothing()
    {
        // Here the parent is the plain file, so the folder cannot even be created.
        write(m_root->filePath(u"data"_s), "a file where the folder should be");
        const AssistantStore store(m_folder);
        store.save({});
        QVERIFY(!QFileInfo::exists(store.path()));
    }

    void theFileIsWrittenOffTheCallersThreadInOrder()
    {
        auto file = std::make_unique<AssistantHistoryFile>(AssistantStore(m_folder));
        // Save number n holds n messages and a turn reading n, so the final file reveals which
        // save landed last.
        for (int n = 1; n <= 20; ++n) {
            QList<AssistantMessage> messages;
            for (int m = 0; m < n; ++m)
                messages.append(AssistantMessage::make(AssistantMessage::Role::user, QString::number(m)));
            file->save(messages, {AITurn::user(QString::number(n))});
        }
        // Checked before the event loop runs again: the queued saves must still be pending when
        // the calls return.
        QVERIFY(!file->idle());
        QTRY_VERIFY(file->idle());
        // The result is an optional within an optional; value_or turns a wait without a result and
        // a refused file into the same nullopt.
        const std::optional<AssistantHistory> last = awaitTask(file->load(), 10000).value_or(std::nullopt);
        QVERIFY(last);
        QCOMPARE(last->messages.size(), 20);
        QCOMPARE(last->aiTurns(), QList<AITurn>({AITurn::user(u"20"_s)}));

        // A clear asked for after a save lands after it.
        file->save({}, {AITurn::user(u"again"_s)});
        file->clear();
        QTRY_VERIFY(file->idle());
        QVERIFY(!QFileInfo::exists(file->store().path()));

        // A write under way finishes after its owner has gone.
        file->save({}, {AITurn::user(u"kept"_s)});
        file.reset();
        // With the owner gone there is no idle() to ask, so the disk is polled through a separate
        // store until a complete file can be loaded.
        QTRY_VERIFY(AssistantStore(m_folder).load().has_value());
        QCOMPARE(AssistantStore(m_folder).load()->aiTurns(), QList<AITurn>({AITurn::user(u"kept"_s)}));
    }

private:
    // Held by pointer so that init() can replace the folder for each test.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
};

PELM_TEST_CLASS(AssistantHistoryTests)

#include "AssistantHistoryTests.moc"

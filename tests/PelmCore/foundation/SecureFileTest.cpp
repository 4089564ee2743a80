#include "PelmCore/foundation/SecureFile.h"

#include "PelmCore/foundation/SecureFileWriter.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The permission bits of a path itself (a link is not followed), or -1 when there is nothing.
int modeOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in a folder, hidden files and broken links included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class SecureFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_root.emplace();
        QVERIFY(m_root->isValid());
    }

    void ensureFolderCreatesOwnerOnlyFolders()
    {
        const QString deepest = m_root->filePath(u"a/b/c"_s);
        QVERIFY(SecureFile::ensureFolder(deepest));
        for (const QString &folder : {u"a"_s, u"a/b"_s, u"a/b/c"_s})
            QCOMPARE(modeOf(m_root->filePath(folder)), 0700);
        QVERIFY(SecureFile::ensureFolder(deepest));
    }

    void ensureFolderKeepsExistingPermissions()
    {
        const QString existing = m_root->filePath(u"shared"_s);
        QVERIFY(QDir().mkdir(existing));
        QCOMPARE(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
        QVERIFY(SecureFile::ensureFolder(existing + u"/inner"_s));
        QCOMPARE(modeOf(existing), 0755);
        QCOMPARE(modeOf(existing + u"/inner"_s), 0700);
    }

    void ensureFolderFailsOverAFile()
    {
        writePlain(m_root->filePath(u"file"_s), "x");
        QVERIFY(!SecureFile::ensureFolder(m_root->filePath(u"file"_s)));
        QVERIFY(!SecureFile::ensureFolder(m_root->filePath(u"file/inner"_s)));
        QVERIFY(!SecureFile::ensureFolder(QString()));
    }

    void writeCreatesOwnerOnlyFile()
    {
        const QString path = m_root->filePath(u"WorkspaceBinding.json"_s);
        QCOMPARE(SecureFile::write(path, "{\"a\":1}"), SecureFile::Result::Written);
        QCOMPARE(contentOf(path), QByteArray("{\"a\":1}"));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(entriesOf(m_root->path()), QStringList{u"WorkspaceBinding.json"_s});
    }

    void writeReplacesAnExistingFileWhole()
    {
        const QString path = m_root->filePath(u"snapshot.json"_s);
        writePlain(path, QByteArray(4096, 'o'));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        QCOMPARE(SecureFile::write(path, "new"), SecureFile::Result::Written);
        QCOMPARE(contentOf(path), QByteArray("new"));
        QCOMPARE(modeOf(path), 0600);
        // A new file took the old one's place (a rename), rather than the old one being rewritten.
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QVERIFY(before.st_ino != after.st_ino);
        QCOMPARE(entriesOf(m_root->path()).size(), 1);
    }

    void writeEmptyContent()
    {
        const QString path = m_root->filePath(u"empty"_s);
        QCOMPARE(SecureFile::write(path, QByteArray()), SecureFile::Result::Written);
        QVERIFY(QFile::exists(path));
        QCOMPARE(contentOf(path), QByteArray());
    }

    void linkedFileIsRefused_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }

    void linkedFileIsRefused()
    {
        QFETCH(bool, dangling);
        const QString elsewhere = m_root->filePath(u"elsewhere.json"_s);
        if (!dangling) {
            writePlain(elsewhere, "original");
            QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
        }
        const QString link = m_root->filePath(u"cache.json"_s);
        QVERIFY(QFile::link(elsewhere, link));

        QCOMPARE(SecureFile::write(link, "replaced"), SecureFile::Result::LinkRefused);
        QVERIFY(SecureFile::isLink(link));
        if (dangling) {
            QVERIFY(!QFile::exists(elsewhere));
        } else {
            QCOMPARE(contentOf(elsewhere), QByteArray("original"));
            QCOMPARE(modeOf(elsewhere), 0644);
        }
        QCOMPARE(entriesOf(m_root->path()).size(), dangling ? 1 : 2);
    }

    void linkedFolderIsRefused()
    {
        const QString realFolder = m_root->filePath(u"real"_s);
        QVERIFY(QDir().mkdir(realFolder));
        const QString linkedFolder = m_root->filePath(u"account"_s);
        QVERIFY(QFile::link(realFolder, linkedFolder));

        QCOMPARE(SecureFile::write(linkedFolder + u"/tasks.json"_s, "x"), SecureFile::Result::LinkRefused);
        QCOMPARE(SecureFile::write(linkedFolder + u"//tasks.json"_s, "x"), SecureFile::Result::LinkRefused);
        QVERIFY(entriesOf(realFolder).isEmpty());
    }

    void writeFailsWithoutAUsableFolder()
    {
        QCOMPARE(SecureFile::write(m_root->filePath(u"missing/file.json"_s), "x"),
                 SecureFile::Result::Failed);
        QVERIFY(!QFile::exists(m_root->filePath(u"missing"_s)));

        // The target is a folder: nothing may be left behind beside it.
        QVERIFY(QDir().mkdir(m_root->filePath(u"folder"_s)));
        QCOMPARE(SecureFile::write(m_root->filePath(u"folder"_s), "x"), SecureFile::Result::Failed);
        QCOMPARE(entriesOf(m_root->path()), QStringList{u"folder"_s});

        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        const QString readOnly = m_root->filePath(u"read-only"_s);
        QVERIFY(QDir().mkdir(readOnly));
        QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
        QCOMPARE(SecureFile::write(readOnly + u"/file.json"_s, "x"), SecureFile::Result::Failed);
        QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0700), 0);
        QVERIFY(entriesOf(readOnly).isEmpty());
    }

    void isLink()
    {
        const QString file = m_root->filePath(u"file"_s);
        writePlain(file, "x");
        const QString fileLink = m_root->filePath(u"file-link"_s);
        QVERIFY(QFile::link(file, fileLink));
        const QString folderLink = m_root->filePath(u"folder-link"_s);
        QVERIFY(QFile::link(m_root->path(), folderLink));

        QVERIFY(SecureFile::isLink(fileLink));
        QVERIFY(SecureFile::isLink(folderLink));
        QVERIFY(SecureFile::isLink(folderLink + u"/"_s));
        QVERIFY(!SecureFile::isLink(file));
        QVERIFY(!SecureFile::isLink(m_root->path()));
        QVERIFY(!SecureFile::isLink(m_root->filePath(u"missing"_s)));
    }

    // What writes cut short by their process's end left behind goes; every other file, a write
    // still under way, and whatever lies behind a link stay as they are.
    void leftoversOfEndedWritesAreRemoved()
    {
        const QString cache = m_root->filePath(u"cache/account"_s);
        QVERIFY(SecureFile::ensureFolder(cache));
        // A write whose process ended before it finished.
        const pid_t child = ::fork();
        if (child == 0) {
            SecureFileWriter file(cache + u"/tasks.json"_s);
            file.append("{\"collection\":");
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QStringList ended = entriesOf(cache);
        QCOMPARE(ended.size(), 1);
        QVERIFY(ended.constFirst().startsWith(u".tasks.json."_s));
        // The same left by the writer of a release before the lock was taken.
        writePlain(m_root->filePath(u".WorkspaceBinding.json.Ab3dE9"_s), "{");
        QCOMPARE(::chmod(QFile::encodeName(m_root->filePath(u".WorkspaceBinding.json.Ab3dE9"_s)).constData(),
                         0600),
                 0);

        // A write under way in this process.
        SecureFileWriter running(m_root->filePath(u"AssistantHistory.json"_s));
        running.append("{}");
        // Files that only look like leftovers, or are none.
        const QStringList kept{u"WorkspaceBinding.json"_s, u".settings.json.Ab3dE"_s,
                               u"snapshot.json.Ab3dE9"_s, u".notes.txt.Ab3dE9"_s, u".readable.json.Ab3dE9"_s};
        for (const QString &name : kept)
            writePlain(m_root->filePath(name), "{}");
        for (const QString &name : kept.mid(0, 4))
            QCOMPARE(::chmod(QFile::encodeName(m_root->filePath(name)).constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_root->filePath(u".readable.json.Ab3dE9"_s)).constData(), 0644),
                 0);
        QCOMPARE(::mkfifo(QFile::encodeName(m_root->filePath(u".pipe.json.Ab3dE9"_s)).constData(), 0600), 0);
        QTemporaryDir elsewhere;
        writePlain(elsewhere.filePath(u".tasks.json.Ab3dE9"_s), "{");
        QCOMPARE(::chmod(QFile::encodeName(elsewhere.filePath(u".tasks.json.Ab3dE9"_s)).constData(), 0600),
                 0);
        QVERIFY(QFile::link(elsewhere.path(), m_root->filePath(u"linked"_s)));
        QVERIFY(QFile::link(elsewhere.filePath(u".tasks.json.Ab3dE9"_s),
                            m_root->filePath(u".link.json.Ab3dE9"_s)));
        const QStringList before = entriesOf(m_root->path());

        QCOMPARE(SecureFileWriter::removeLeftovers(m_root->path()), 2);

        QVERIFY(entriesOf(cache).isEmpty());
        QStringList expected = before;
        expected.removeOne(u".WorkspaceBinding.json.Ab3dE9"_s);
        QCOMPARE(entriesOf(m_root->path()), expected);
        QCOMPARE(entriesOf(elsewhere.path()), QStringList{u".tasks.json.Ab3dE9"_s});
        QCOMPARE(running.finish(), SecureFile::Result::Written);
        QCOMPARE(contentOf(m_root->filePath(u"AssistantHistory.json"_s)), QByteArray("{}"));
    }

private:
    std::optional<QTemporaryDir> m_root;
};

PELM_TEST_CLASS(SecureFileTest)
#include "SecureFileTest.moc"

/*
 * Checks that a CollectorLock excludes a second holder, is released when it is destroyed, and is
 * refused where a symbolic link stands in its path. The constructor tries to take the lock and
 * held() tells the outcome, so the tests control the lock's lifetime through scopes.
 */
#include "PelmCore/evidence/CollectorLock.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

// The lock that keeps two sharing runs apart, in one process or across several.
class CollectorLockTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATime()
    {
        QTemporaryDir folder;
        // Neither folder exists yet; taking the lock has to create both.
        const QString root = folder.filePath(u"data/contributions"_s);
        {
            const CollectorLock first(root);
            QVERIFY(first.held());
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            const QFile::Permissions file = QFileInfo(root + u"/collector.lock"_s).permissions();
            QVERIFY(file.testFlag(QFile::ReadOwner) && file.testFlag(QFile::WriteOwner));
            // Owner read and write only, which is mode 0600. The folder check below leaves out the
            // owner's execute bit, which is needed to enter a folder.
            QVERIFY(!(file & (others | QFile::ExeOwner)));
            QVERIFY(!(QFileInfo(root).permissions() & others));
            // A second lock in the same process must fail too, so the exclusion cannot rest on a
            // lock that the system grants per process.
            QVERIFY(!CollectorLock(root).held());
        }
        QVERIFY(CollectorLock(root).held());
    }

    void childProcessesDoNotKeepTheLock()
    {
        QTemporaryDir folder;
        QProcess child;
        {
            const CollectorLock lock(folder.path());
            QVERIFY(lock.held());
            // Started while the lock is held and still running after the scope ends. If the child
            // had inherited the open lock file, it could keep the lock alive.
            child.start(u"/bin/sleep"_s, {u"5"_s});
            QVERIFY(child.waitForStarted());
        }
        QVERIFY(CollectorLock(folder.path()).held());
        child.kill();
        child.waitForFinished();
    }

    // A link at the lock file, the evidence folder or the data folder would put the lock wherever it
    // points; the evidence files beside it refuse the same links.
    void neverThroughALink_data()
    {
        QTest::addColumn<QString>("linked");

        QTest::newRow("lock file") << u"data/contributions/collector.lock"_s;
        QTest::newRow("evidence folder") << u"data/contributions"_s;
        QTest::newRow("data folder") << u"data"_s;
    }

    void neverThroughALink()
    {
        QFETCH(QString, linked);

        QTemporaryDir folder;
        const QString target = folder.filePath(u"elsewhere"_s);
        // For the lock file the target stays absent, so following the link would create a file
        // there. For the two folders the target is a real directory that could receive files. The
        // checks at the end cover both cases.
        if (linked != u"data/contributions/collector.lock"_s)
            QVERIFY(QDir().mkpath(target));
        QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(linked)).path()));
        QVERIFY(QFile::link(target, folder.filePath(linked)));

        QVERIFY(!CollectorLock(folder.filePath(u"data/contributions"_s)).held());
        QVERIFY(!QFileInfo(target).isFile());
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

PELM_TEST_CLASS(CollectorLockTest)
#include "CollectorLockTest.moc"

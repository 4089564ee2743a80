/*
 * Checks the on-disk cache of page contents, which keeps one JSON file per page in a folder per
 * account. Tests save and load through fresh cache objects and compare the results with the real
 * files, folders and permissions below a temporary directory. Much of it concerns what the cache
 * must leave alone: ids that are no hyphenated UUID, files it cannot use, and symbolic links in
 * place of its own folders or files. In the refused-id and link cases save still reports success,
 * so those tests have to look at the disk.
 */
#include "PelmCore/stores/NotionContentCache.h"

#include "PelmCore/foundation/StoredDate.h"
#include "StoreFiles.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace PelmCore;
using namespace PelmTest::StoreFiles;
using namespace Qt::StringLiterals;

namespace {

const QString contentPersonID = u"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9"_s;
const QString otherPersonID = u"9e8d7c6b-5a49-4382-9170-f0e1d2c3b4a5"_s;
const QString pageID = u"01234567-89ab-cdef-0123-456789abcdef"_s;
const QString otherPageID = u"fedcba98-7654-3210-fedc-ba9876543210"_s;

// The result is dereferenced without a check, so the id passed in must be one that NotionIdentity
// accepts.
NotionIdentity contentPerson(const QString &id = contentPersonID)
{
    return *NotionIdentity::fromID(id, std::nullopt);
}

// Pages built here differ only in their id, so a mix-up between two pages shows up in a comparison
// through the id alone.
NotionPageContent page(const QString &id)
{
    NotionPageContent content;
    content.id = id;
    content.title = u"Operating Playbook"_s;
    content.markdown = u"# Playbook\nSee https://acme.example/handbook"_s;
    content.properties = {{u"Owner"_s, u"Meris"_s, u"people"_s, {}, std::nullopt, true}};
    // The fraction makes the comparison after loading notice a time that lost its part below one
    // second.
    content.checkedAt = StoredDate::fromSeconds(788918400.75);
    content.complete = true;
    return content;
}

} // namespace

class NotionContentCacheTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Two levels below the temporary directory, neither of which exists at first, so save has to
    // create them itself.
    QString root() const { return m_home.filePath(u"app.example/cache"_s); }
    QString folder(const QString &id = contentPersonID) const { return root() + u"/content/"_s + id; }
    // Every call builds a new object, so what load returns cannot come from members of the object
    // that saved.
    NotionContentCache cache() const { return NotionContentCache(root()); }

private Q_SLOTS:
    void init()
    {
        // The order matters: an invalid QTemporaryDir has an empty path, which QDir takes as the
        // working directory, so isValid must be checked before anything is removed. The folder is
        // then made again because all tests share it.
        QVERIFY(m_home.isValid() && QDir(m_home.path()).removeRecursively() && QDir().mkpath(m_home.path()));
    }

    void onlyHyphenatedUuidsHaveFiles_data()
    {
        QTest::addColumn<QString>("id");
        // An empty name means that the id must produce no file.
        QTest::addColumn<QString>("file");

        QTest::newRow("lower case") << pageID << pageID + u".json"_s;
        // File names are in lower case whatever the case of the id.
        QTest::newRow("upper case") << pageID.toUpper() << pageID + u".json"_s;
        QTest::newRow("mixed case") << u"01234567-89AB-cdef-0123-456789ABCDEF"_s << pageID + u".json"_s;
        QTest::newRow("32 digits") << QString(pageID).remove(u'-') << QString();
        QTest::newRow("braces") << u'{' + pageID + u'}' << QString();
        QTest::newRow("urn") << u"urn:uuid:"_s + pageID << QString();
        QTest::newRow("surrounding space") << u' ' + pageID << QString();
        // The hyphen has moved by one place, giving groups of 7 and 5 instead of 8 and 4. The
        // total length is unchanged, so checking the length alone would not catch it.
        QTest::newRow("misplaced hyphen") << u"0123456-789ab-cdef-0123-456789abcdef"_s << QString();
        QTest::newRow("not hexadecimal") << u"0123456g-89ab-cdef-0123-456789abcdef"_s << QString();
        // Used as a file name unchecked, this id would lead out of the account's folder.
        QTest::newRow("a path") << u"../../01234567-89ab-cdef-0123-456789abcdef"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void onlyHyphenatedUuidsHaveFiles()
    {
        QFETCH(QString, id);
        QFETCH(QString, file);

        // Save succeeds for a refused id too; the page is just not kept.
        QVERIFY(cache().save(page(id), contentPerson()));
        const QHash<QString, NotionPageContent> loaded = cache().load({id}, contentPerson());
        if (file.isEmpty()) {
            QCOMPARE(entriesUnder(m_home.path()), QStringList());
            QVERIFY(loaded.isEmpty());
            return;
        }
        QCOMPARE(entriesUnder(m_home.path()),
                 QStringList{u"app.example/cache/content/"_s + contentPersonID + u'/' + file});
        // The result is keyed by the id as it was asked for, not by the lower-case file name.
        QCOMPARE(loaded, (QHash<QString, NotionPageContent>{{id, page(id)}}));
    }

    // A file written before pages kept their edit time reads as one that proves nothing.
    void editTimeSurvivesTheFile_data()
    {
        QTest::addColumn<std::optional<QString>>("editTime");
        QTest::newRow("with an edit time") << std::optional(u"2024-12-31T23:59:00.000Z"_s);
        QTest::newRow("without one") << std::optional<QString>();
    }

    void editTimeSurvivesTheFile()
    {
        QFETCH(std::optional<QString>, editTime);
        NotionPageContent content = page(pageID);
        content.lastEditedAt = editTime;
        QVERIFY(cache().save(content, contentPerson()));

        const QByteArray stored = contents(folder() + u'/' + pageID + u".json"_s);
        // An absent time leaves its key out of the file altogether instead of writing null.
        QCOMPARE(stored.contains("\"lastEditedAt\""), editTime.has_value());
        QCOMPARE(cache().load({pageID}, contentPerson()).value(pageID), content);
    }

    void idsDifferingInCaseShareOneFile()
    {
        QVERIFY(cache().save(page(pageID.toUpper()), contentPerson()));
        // Three ids are asked for: two spellings of the saved page and one page never saved. The
        // result has two entries, because an id without a file is left out rather than reported.
        const QHash<QString, NotionPageContent> loaded =
            cache().load({pageID, pageID.toUpper(), otherPageID}, contentPerson());
        QCOMPARE(loaded.keys().size(), 2);
        QCOMPARE(loaded.value(pageID), page(pageID.toUpper()));
        QCOMPARE(loaded.value(pageID.toUpper()), page(pageID.toUpper()));
        // The stored page keeps its id as Notion gave it; escaped slashes as the platform writes.
        const QByteArray stored = contents(folder() + u'/' + pageID + u".json"_s);
        QVERIFY(stored.contains(pageID.toUpper().toUtf8()));
        QVERIFY(stored.contains(R"(https:\/\/acme.example\/handbook)"));
    }

    void foldersAndFilesAreOwnerOnly()
    {
        QVERIFY(cache().save(page(pageID), contentPerson()));
        // Covers every folder that save creates, from the data folder down to the account's own.
        const QStringList created{m_home.filePath(u"app.example"_s), root(), root() + u"/content"_s,
                                  folder()};
        for (const QString &folder : created)
            QCOMPARE(permissions(folder), ownerOnlyFolder);
        const QString file = folder() + u'/' + pageID + u".json"_s;
        QCOMPARE(permissions(file), ownerOnlyFile);

        // Loosens the file so that others may read it. The next save must restore owner-only
        // access, so the mode of an existing file may not simply be carried over.
        QVERIFY(QFile::setPermissions(file, ownerOnlyFile | QFileDevice::ReadOther));
        QVERIFY(cache().save(page(pageID), contentPerson()));
        QCOMPARE(permissions(file), ownerOnlyFile);
    }

    void unusableFilesAreLeftOutAndKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // A page with one key taken out stands for a file that is valid JSON but not a complete
        // page.
        QJsonObject withoutWarnings = page(pageID).toJson();
        withoutWarnings.remove(u"warnings"_s);
        // The bytes are stored under the name of pageID, so the id inside contradicts the file
        // name.
        QTest::newRow("another page's content") << QJsonDocument(page(otherPageID).toJson()).toJson();
        // The id names the same page but lacks its hyphens, and that is not accepted as a match
        // either.
        QTest::newRow("content with a 32-digit id")
            << QJsonDocument(page(QString(pageID).remove(u'-')).toJson()).toJson();
        QTest::newRow("a key missing") << QJsonDocument(withoutWarnings).toJson();
        QTest::newRow("invalid JSON") << QByteArray("{\"id\":");
        QTest::newRow("empty") << QByteArray();
    }

    // Load treats such a file as if it were not there. It neither deletes nor repairs it, so the
    // bytes must be unchanged afterwards.
    void unusableFilesAreLeftOutAndKept()
    {
        QFETCH(QByteArray, bytes);
        const QString file = folder() + u'/' + pageID + u".json"_s;
        QVERIFY(put(file, bytes));
        QVERIFY(cache().load({pageID}, contentPerson()).isEmpty());
        QCOMPARE(contents(file), bytes);
    }

    void accountsAreKeptApart()
    {
        QVERIFY(cache().save(page(pageID), contentPerson()));
        QVERIFY(cache().save(page(otherPageID), contentPerson(otherPersonID)));
        // Both ids are asked for under each account, so a page leaking from the other account
        // would appear as a second key.
        QCOMPARE(cache().load({pageID, otherPageID}, contentPerson()).keys(), QList<QString>{pageID});
        QCOMPARE(cache().load({pageID, otherPageID}, contentPerson(otherPersonID)).keys(),
                 QList<QString>{otherPageID});
    }

    void linkedAccountFolderIsLeftAlone()
    {
        const QString target = m_home.filePath(u"elsewhere"_s);
        // The linked folder holds a page that could be loaded, so an empty result can only mean
        // that the link was not followed.
        QVERIFY(put(target + u'/' + pageID + u".json"_s, QJsonDocument(page(pageID).toJson()).toJson()));
        QVERIFY(QDir().mkpath(root() + u"/content"_s));
        QVERIFY(QFile::link(target, folder()));

        QVERIFY(cache().load({pageID}, contentPerson()).isEmpty());
        QVERIFY(cache().save(page(otherPageID), contentPerson()));
        // The new page must not have been written through the link: the target still holds its one
        // file.
        QCOMPARE(entriesUnder(target), QStringList{pageID + u".json"_s});
    }

    // The data folder, the cache folder and the content folder are the app's own as much as the
    // account folder: one that leads elsewhere is neither read nor written through.
    void linkedOwnFolderIsLeftAlone_data()
    {
        QTest::addColumn<QString>("linked");

        QTest::newRow("data folder") << u"app.example"_s;
        QTest::newRow("cache folder") << u"app.example/cache"_s;
        QTest::newRow("content folder") << u"app.example/cache/content"_s;
    }

    void linkedOwnFolderIsLeftAlone()
    {
        QFETCH(QString, linked);

        const QString target = m_home.filePath(u"elsewhere"_s);
        const QString file = folder() + u'/' + pageID + u".json"_s;
        // Places the file where the path leads if the link is followed. For the cache folder the
        // part after it is "/content/<account>/<page>.json", and that part is put below
        // "elsewhere".
        const QString fileInTarget = target + file.mid(m_home.filePath(linked).size());
        QVERIFY(put(fileInTarget, QJsonDocument(page(pageID).toJson()).toJson()));
        const QByteArray original = contents(fileInTarget);
        // Only the parent is created, because the name of the link itself must still be free.
        QVERIFY(QDir().mkpath(QFileInfo(m_home.filePath(linked)).path()));
        QVERIFY(QFile::link(target, m_home.filePath(linked)));

        QVERIFY(cache().load({pageID}, contentPerson()).isEmpty());
        NotionPageContent changed = page(pageID);
        changed.title = u"Changed"_s;
        // Would overwrite the existing file if the link were followed, while the next save would
        // add a new account folder. The two checks at the end catch one case each.
        QVERIFY(cache().save(changed, contentPerson()));
        QVERIFY(cache().save(page(otherPageID), contentPerson(otherPersonID)));
        QCOMPARE(contents(fileInTarget), original);
        QCOMPARE(entriesUnder(target), QStringList{QDir(target).relativeFilePath(fileInTarget)});
    }

    void linkedFileIsLeftAlone()
    {
        const QString target = m_home.filePath(u"elsewhere/page.json"_s);
        QVERIFY(put(target, QJsonDocument(page(pageID).toJson()).toJson()));
        const QByteArray original = contents(target);
        const QString file = folder() + u'/' + pageID + u".json"_s;
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QFile::link(target, file));

        QVERIFY(cache().load({pageID}, contentPerson()).isEmpty());

        NotionPageContent changed = page(pageID);
        changed.markdown = u"Rewritten"_s;
        QVERIFY(cache().save(changed, contentPerson()));
        // Replacing the file by renaming a new one over it would leave the target intact but
        // destroy the link, so both are checked.
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(contents(target), original);
    }

    // A plain file stands where the cache folder belongs, so no folder can be made below it.
    // Unlike a link or a refused id, this is reported to the caller as writeFailed.
    void unwritableRootFails()
    {
        QVERIFY(put(root(), "a file, not a folder"));
        const Result<void, FileError> saved = cache().save(page(pageID), contentPerson());
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, FileError::Kind::writeFailed);
    }
};

PELM_TEST_CLASS(NotionContentCacheTest)
#include "NotionContentCacheTest.moc"

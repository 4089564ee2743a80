#include "PelmCore/foundation/BoundedFile.h"

#include "support/OddFiles.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using Kind = BoundedFile::Error::Kind;
using Links = BoundedFile::Links;

namespace {

constexpr qint64 cap = 16;

// What a read gave: the bytes, or the kind of error.
using Outcome = std::variant<QByteArray, Kind>;

Outcome outcomeOf(const Result<QByteArray, BoundedFile::Error> &read)
{
    if (read)
        return *read;
    return read.error().kind;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

Q_DECLARE_METATYPE(Links)
Q_DECLARE_METATYPE(Outcome)

class BoundedFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
    }

    void readsOnlyARegularFileWithinItsCap_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<Links>("links");
        QTest::addColumn<Outcome>("expected");

        const QByteArray within("{\"a\":1}");
        const QByteArray full(cap, 'x');
        const struct {
            const char *name;
            Outcome refused;
            Outcome followed;
        } cases[] = {
            {"within the cap", within, within},
            {"exactly the cap", full, full},
            {"one byte over the cap", Kind::tooLarge, Kind::tooLarge},
            {"named pipe", Kind::notRegular, Kind::notRegular},
            {"link to /dev/zero", Kind::link, Kind::notRegular},
            {"folder", Kind::folder, Kind::folder},
            {"dangling link", Kind::link, Kind::missing},
            {"missing", Kind::missing, Kind::missing},
            {"link to a regular file", Kind::link, within},
        };
        for (const auto &item : cases) {
            QTest::addRow("%s, links refused", item.name)
                << QString::fromLatin1(item.name) << Links::refuse << item.refused;
            QTest::addRow("%s, links followed", item.name)
                << QString::fromLatin1(item.name) << Links::follow << item.followed;
        }
    }

    void readsOnlyARegularFileWithinItsCap()
    {
        QFETCH(QString, situation);
        QFETCH(Links, links);
        QFETCH(Outcome, expected);

        namespace Odd = PelmTest::OddFiles;
        const QString path = m_folder->filePath(u"file.json"_s);
        const QString regular = m_folder->filePath(u"regular.json"_s);
        write(regular, "{\"a\":1}");
        if (situation == u"within the cap")
            write(path, "{\"a\":1}");
        else if (situation == u"exactly the cap")
            write(path, QByteArray(cap, 'x'));
        else if (situation == u"one byte over the cap")
            QVERIFY(Odd::put(Odd::Kind::overCap, path, cap, "{}"));
        else if (situation == u"named pipe")
            QVERIFY(Odd::put(Odd::Kind::namedPipe, path, cap));
        else if (situation == u"link to /dev/zero")
            QVERIFY(Odd::put(Odd::Kind::linkToZero, path, cap));
        else if (situation == u"folder")
            QVERIFY(Odd::put(Odd::Kind::folder, path, cap));
        else if (situation == u"dangling link")
            QVERIFY(Odd::put(Odd::Kind::danglingLink, path, cap));
        else if (situation == u"link to a regular file")
            QVERIFY(QFile::link(regular, path));

        const std::optional<Outcome> read =
            PelmTest::OddFiles::finishedWithin<Outcome>(std::chrono::seconds(10), [path, links] {
                return outcomeOf(BoundedFile::read(path, cap, links));
            });
        if (!read)
            PelmTest::OddFiles::releasePipe(path);
        QVERIFY2(read.has_value(), "the read did not come back");
        QCOMPARE(*read, expected);
    }

    // The cap holds for what is read, not only for the size the file had when it was opened.
    void aFileThatGrowsPastTheCapIsRefused_data()
    {
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<Outcome>("expected");

        QTest::newRow("grows within the cap") << QByteArray("56789") << Outcome(QByteArray("0123456789"));
        QTest::newRow("grows past the cap") << QByteArray(cap, 'x') << Outcome(Kind::tooLarge);
    }

    void aFileThatGrowsPastTheCapIsRefused()
    {
        QFETCH(QByteArray, added);
        QFETCH(Outcome, expected);

        const QString path = m_folder->filePath(u"growing.json"_s);
        write(path, "01234");
        Result<BoundedFile, BoundedFile::Error> file = BoundedFile::open(path, cap);
        QVERIFY(file);
        QCOMPARE(file->size(), 5);
        write(path, added);
        QCOMPARE(outcomeOf(file.value().readAll()), expected);
    }

private:
    std::optional<QTemporaryDir> m_folder;
};

PELM_TEST_CLASS(BoundedFileTest)
#include "BoundedFileTest.moc"

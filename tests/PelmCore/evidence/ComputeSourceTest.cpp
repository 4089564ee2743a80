/*
 * Feeds Codex session logs to ComputeEvidenceSource and checks the evidence rows that come out.
 * The small builders write one JSON line each, and a log is their concatenation: a session line,
 * optional context lines that change the working folder, and token counts. Some tests pass these
 * bytes straight to rows(), which covers the counting rules. The others write files and call
 * collect(), which also decides which files are read and whether the result is called partial.
 */
#include "EvidenceSourceFixture.h"
#include "PelmCore/evidence/ComputeEvidenceSource.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <limits>
#include <sys/stat.h>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

const QString home = u"/home/tavo"_s;
using PelmTest::EvidenceSourceFixture::now;
// 30 days of 86,400 seconds before now.
const QDateTime cutoff = now.addSecs(-2'592'000);

// Compact output is required: the log format is one object per line, and indented JSON would
// spread over several.
QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray meta(const QString &id, const QString &cwd)
{
    return line(
        {{u"type"_s, u"session_meta"_s}, {u"payload"_s, QJsonObject{{u"id"_s, id}, {u"cwd"_s, cwd}}}});
}

QByteArray context(const QString &cwd)
{
    return line({{u"type"_s, u"turn_context"_s}, {u"payload"_s, QJsonObject{{u"cwd"_s, cwd}}}});
}

// total is the session's running total at that moment, not the tokens used since the last line.
// The source has to work out the growth itself.
QByteArray tokens(qint64 total, const QString &timestamp)
{
    return line(
        {{u"type"_s, u"event_msg"_s},
         {u"timestamp"_s, timestamp},
         {u"payload"_s, QJsonObject{{u"type"_s, u"token_count"_s},
                                    {u"info"_s, QJsonObject{{u"total_token_usage"_s,
                                                             QJsonObject{{u"total_tokens"_s, total}}}}}}}});
}

const QString inside = home + u"/dev/pelmora-site"_s;

} // namespace

// The compute source over Codex session logs written by the test.
class ComputeSourceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // counts holds the expected tokens of each day's row in ascending order; an empty list means
    // no row at all.
    void tokenGrowthPerDay_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QList<qint64>>("counts");

        const QByteArray start = meta(u"s1"_s, inside);
        // 5,000, then 2,500 more, then a repeat that adds nothing: 7,500. The first timestamp also
        // shows that fractions of a second are accepted.
        QTest::newRow("growth counted once")
            << start + tokens(5'000, u"2026-12-10T10:00:00.123Z"_s) +
                   tokens(7'500, u"2026-12-10T11:00:00Z"_s) + tokens(7'500, u"2026-12-10T12:00:00Z"_s)
            << QList<qint64>{7'500};
        // The fall to 1,000 adds nothing but becomes the new base, so 1,600 adds 600: 5,000 + 600
        // = 5,600.
        QTest::newRow("lower total restarts the count")
            << start + tokens(5'000, u"2026-12-10T10:00:00Z"_s) + tokens(1'000, u"2026-12-10T11:00:00Z"_s) +
                   tokens(1'600, u"2026-12-10T12:00:00Z"_s)
            << QList<qint64>{5'600};
        // The November line lies before the cutoff and is not counted, yet it sets the base. Only
        // 5,300 - 5,000 = 300 falls inside the window.
        QTest::newRow("before the cutoff moves the total only")
            << start + tokens(5'000, u"2026-11-01T10:00:00Z"_s) + tokens(5'300, u"2026-12-10T11:00:00Z"_s)
            << QList<qint64>{300};
        // Tokens seen before any session line belong to no session and are dropped.
        QTest::newRow("no session yet")
            << tokens(5'000, u"2026-12-10T10:00:00Z"_s) + start << QList<qint64>{};
        QTest::newRow("session without id")
            << line({{u"type"_s, u"session_meta"_s}, {u"payload"_s, QJsonObject{{u"cwd"_s, inside}}}}) +
                   tokens(5'000, u"2026-12-10T10:00:00Z"_s)
            << QList<qint64>{};
        // 100 counts. The rise to 300 happens outside and only moves the base, then 350 adds 50
        // back inside: 150. The folder ending in -old shares the project's name as a prefix but is
        // not within it, while the app subfolder is.
        QTest::newRow("moved outside and back")
            << start + tokens(100, u"2026-12-10T10:00:00Z"_s) + context(home + u"/dev/pelmora-site-old"_s) +
                   tokens(300, u"2026-12-10T11:00:00Z"_s) + context(inside + u"/app"_s) +
                   tokens(350, u"2026-12-10T12:00:00Z"_s)
            << QList<qint64>{150};
        QTest::newRow("project folder's parent")
            << meta(u"s1"_s, home + u"/Documents/Projects"_s) + tokens(100, u"2026-12-10T10:00:00Z"_s)
            << QList<qint64>{};
        // A line that does not parse, a type that is not a string, a null info and a cut-off last
        // line are each passed over without losing the valid count of 40.
        QTest::newRow("null info and broken lines")
            << start + "not json\n{\"type\": 3}\n" +
                   line({{u"type"_s, u"event_msg"_s},
                         {u"timestamp"_s, u"2026-12-10T10:00:00Z"_s},
                         {u"payload"_s,
                          QJsonObject{{u"type"_s, u"token_count"_s}, {u"info"_s, QJsonValue::Null}}}}) +
                   tokens(40, u"2026-12-10T11:00:00Z"_s) + "{\"type\":\"event_msg\",\"payl"
            << QList<qint64>{40};
        // Totals whose difference does not fit: a fall never counts, a rise counts what a day can hold.
        QTest::newRow("a fall too deep to subtract")
            << start + tokens(9'000'000'000'000'000'000, u"2026-12-10T10:00:00Z"_s) +
                   tokens(-9'000'000'000'000'000'000, u"2026-12-10T11:00:00Z"_s)
            << QList<qint64>{9'000'000'000'000'000'000};
        // The rise is 18 quintillion, about twice what a qint64 holds, so the day is capped at the
        // maximum. The negative first total counts nothing.
        QTest::newRow("a rise too steep to subtract")
            << start + tokens(-9'000'000'000'000'000'000, u"2026-12-10T10:00:00Z"_s) +
                   tokens(9'000'000'000'000'000'000, u"2026-12-10T11:00:00Z"_s)
            << QList<qint64>{std::numeric_limits<qint64>::max()};
        // The base carries over midnight: 10 on the first day, then 30 - 10 = 20 on the second.
        QTest::newRow("two days") << start + tokens(10, u"2026-12-10T10:00:00Z"_s) +
                                         tokens(30, u"2026-12-11T10:00:00Z"_s)
                                  << QList<qint64>{10, 20};
    }

    void tokenGrowthPerDay()
    {
        QFETCH(QByteArray, log);
        QFETCH(QList<qint64>, counts);

        // rows() works on the bytes it is given, so the sessions folder need not exist.
        const QList<ContributionEvidence> rows = source(u"/none"_s).rows(log, u"Tavo"_s, cutoff);
        QList<qint64> seen;
        // A row without a token count shows up as -1 instead of passing for zero.
        for (const ContributionEvidence &row : rows)
            seen.append(row.tokens.value_or(-1));
        // Sorted because this test does not depend on the order of the rows.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, counts);
        for (const ContributionEvidence &row : rows)
            QVERIFY(row.valid());
    }

    void rowOfADay()
    {
        // The second line is an hour earlier than the first. Both fall on the same day and give
        // one row, which takes 09:00 rather than the first line's time or the latest one.
        const QByteArray log = meta(u"s1"_s, inside) + tokens(10, u"2026-12-10T10:00:00.500Z"_s) +
                               tokens(30, u"2026-12-10T09:00:00Z"_s);
        const QList<ContributionEvidence> rows = source(u"/none"_s).rows(log, u"Tavo"_s, cutoff);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, ContributionEvidence::key(u"codex:s1:2026-12-10"_s));
        QCOMPARE(rows.first().title, u"Pelm Codex session \u00b7 2026-12-10"_s);
        QCOMPARE(rows.first().occurredAt, QDateTime(QDate(2026, 12, 10), QTime(9, 0), QTimeZone::utc()));
    }

    void choosingLogs()
    {
        QTemporaryDir folder;
        const QString sessions = folder.filePath(u"sessions"_s);
        QVERIFY(QDir().mkpath(sessions + u"/2026/12"_s));
        QVERIFY(QDir().mkpath(sessions + u"/.hidden"_s));
        const QByteArray log = meta(u"s1"_s, inside) + tokens(10, u"2026-12-10T10:00:00Z"_s);
        // The file is reopened to set its time because writing the content would move the
        // modification time again. A failed QVERIFY leaves only this lambda.
        const auto write = [&](const QString &path, const QByteArray &bytes, const QDateTime &modified) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            QFile touch(path);
            QVERIFY(touch.open(QIODevice::ReadWrite));
            QVERIFY(touch.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        const QDateTime recent = now.addDays(-1);
        write(sessions + u"/2026/12/a.jsonl"_s, log, recent);
        // Modified 31 days ago, so the file is skipped although its token line is recent. Its own
        // session id would give a second row if it were read.
        write(sessions + u"/2026/12/old.jsonl"_s,
              meta(u"s2"_s, inside) + tokens(10, u"2026-12-10T10:00:00Z"_s), now.addDays(-31));
        write(sessions + u"/2026/12/b.json"_s, log, recent);
        write(sessions + u"/.hidden/c.jsonl"_s, meta(u"s3"_s, inside) + tokens(10, u"2026-12-10T10:00:00Z"_s),
              recent);
        // A link to a log that is already counted must not be read as another log.
        QVERIFY(QFile::link(sessions + u"/2026/12/a.jsonl"_s, sessions + u"/2026/12/link.jsonl"_s));
        // Opening a pipe for reading can block until a writer appears, so the source must pass
        // over anything that is not a regular file.
        QVERIFY(::mkfifo(QFile::encodeName(sessions + u"/2026/12/pipe.jsonl"_s).constData(), 0600) == 0);

        const EvidenceSourceResult result = source(sessions).collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows.size(), 1);
        QCOMPARE(
            result->detail,
            u"1 Pelm-scoped Codex usage observations. Tokens are compute evidence, not billed cost or human hours. Other AI providers are not connected."_s);

        // One byte past the size limit is skipped; exactly the limit is read.
        QByteArray exact = meta(u"s4"_s, inside) + tokens(10, u"2026-12-10T10:00:00Z"_s);
        // Pads with line breaks to exactly 20,000,000 bytes; the empty lines add no tokens.
        exact += QByteArray(20'000'000 - exact.size(), '\n');
        write(sessions + u"/2026/12/exact.jsonl"_s, exact, recent);
        QCOMPARE(source(sessions).collect(EvidenceSourceFixture::settings(), now)->rows.size(), 2);
        // Has the same session as the exact file, so the row count stays at 2. The "Partial:"
        // prefix is what shows that a file was left out.
        write(sessions + u"/2026/12/large.jsonl"_s, exact + '\n', recent);
        const EvidenceSourceResult partial = source(sessions).collect(EvidenceSourceFixture::settings(), now);
        QCOMPARE(partial->rows.size(), 2);
        QVERIFY(partial->detail.startsWith(u"Partial: 2 Pelm-scoped"_s));
    }

    void fileLimitKeepsTheGreatestNames()
    {
        QTemporaryDir folder;
        // Zero-padded numbers make name order equal number order, from 000 to 200. Each file has
        // its own session, so every file read gives one row.
        for (int index = 0; index < 201; ++index) {
            QFile file(
                folder.filePath(QStringLiteral("rollout-%1.jsonl").arg(index, 3, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(meta(QStringLiteral("s%1").arg(index), inside) +
                       tokens(10, u"2026-12-10T10:00:00Z"_s));
        }
        const ComputeEvidenceSource compute(folder.path(), {inside});
        const EvidenceSourceResult result = compute.collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows.size(), 200);
        QVERIFY(result->detail.startsWith(u"Partial: 200 "_s));
        // With 201 files and a limit of 200, the one dropped is rollout-000, the smallest name,
        // which holds session s0.
        for (const ContributionEvidence &row : result->rows)
            QVERIFY(row.id != ContributionEvidence::key(u"codex:s0:2026-12-10"_s));
    }

    void missingFolder()
    {
        const EvidenceSourceResult result =
            source(u"/nonexistent/sessions"_s).collect(EvidenceSourceFixture::settings(), now);
        // A missing folder is an error, not an empty result, so it can be told apart from a
        // computer without recent sessions.
        QCOMPARE(result.error().message(), u"Codex session usage is not available on this computer."_s);
    }

private:
    static ComputeEvidenceSource source(const QString &sessions)
    {
        // The zone is fixed to UTC so that the dates in row keys do not depend on the machine
        // running the tests.
        return ComputeEvidenceSource(sessions, {home + u"/Documents/Projects/Pelmora"_s, inside},
                                     QTimeZone::utc());
    }
};

PELM_TEST_CLASS(ComputeSourceTest)
#include "ComputeSourceTest.moc"

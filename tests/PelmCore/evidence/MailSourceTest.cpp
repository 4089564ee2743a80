/*
 * Drives the mail source through a scripted spark and checks how its plain text listing becomes
 * evidence. A collection asks for the sent folder of the contributor's own mailbox, page by page,
 * and checks that the header names that mailbox and that the number of lines read fits the stated
 * total. Most tests go through collect() and count the calls, while those about single lines pass
 * text straight to rows(). One of them compares the reader with a regular expression over many
 * random lines.
 */
#include "EvidenceSourceFixture.h"
#include "PelmCore/evidence/MailEvidenceSource.h"
#include "support/FakeTool.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

const QString tavo = u"tavo@pelmora.com"_s;
const QString meris = u"meris@pelmora.com"_s;
const QString formatChanged =
    u"Spark metadata format changed; email coverage is incomplete. No new mail evidence was accepted."_s;

// One page of `spark emails` output listing `count` messages, numbered from `first`.
QByteArray page(const QString &account, int first, int count, const QString &header,
                const QString &footer = {})
{
    // For first = 101 and index = 0 the line holds number 101, 2026-12-01 09:00 and "Subject 101".
    // The day runs from 1 to 28 and the minute from 0 to 59, so every generated time is a real
    // one. The gaps of two or more blanks are what separates the columns.
    QString text = u"Emails in "_s + account + u":Sent "_s + header + u"\n\n"_s;
    for (int index = 0; index < count; ++index)
        text += QStringLiteral("  %1  client@example.com   2026-12-%2 09:%3   Subject %4  [sent]\n")
                    .arg(first + index)
                    .arg(1 + index % 28, 2, 10, QLatin1Char('0'))
                    .arg(index % 60, 2, 10, QLatin1Char('0'))
                    .arg(first + index);
    return (text + footer).toUtf8();
}

} // namespace

// The mail source against a stand-in `spark` in a temporary home.
class MailSourceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home.emplace();
        // No answer is set here, so each test that runs the tool scripts its own pages.
        m_spark.emplace(m_home->filePath(u".local/bin"_s), u"spark"_s);
    }

    void commandNamesThePartnersMailbox_data()
    {
        QTest::addColumn<QString>("contributor");
        QTest::addColumn<QString>("account");
        QTest::newRow("Meris") << u"Meris"_s << meris;
        QTest::newRow("Tavo") << u"Tavo"_s << tavo;
    }

    void commandNamesThePartnersMailbox()
    {
        QFETCH(QString, contributor);
        QFETCH(QString, account);
        m_spark->answer(1, page(account, 1, 37, u"(37 total emails)"_s, u"Page 1 of 1\n"_s));
        // The collection time is left null. The command asks for mail "newer_than:30d", so the
        // window is worked out by the tool and not from this argument.
        const EvidenceSourceResult result =
            source().collect(EvidenceSourceFixture::settings(contributor), {});
        QVERIFY(result.hasValue());
        QCOMPARE(m_spark->calls().first().arguments,
                 QStringList({u"emails"_s, account + u":Sent"_s, u"--filter"_s,
                              u"from:"_s + account + u" newer_than:30d"_s, u"--page"_s, u"1"_s,
                              u"--page-size"_s, u"100"_s}));
        // The header promises 37 messages and 37 lines follow, so one call is enough to establish
        // full coverage.
        QCOMPARE(result->rows.size(), 37);
        QCOMPARE(
            result->detail,
            QString(
                u"37 sent-message metadata records from "_s + account +
                u", last 30 days. No message bodies collected. Shared contact mail remains unattributed and is not counted."_s));
    }

    // A row count of -1 means that the collection must fail, and "detail" is then the error
    // message instead of the result's summary.
    void pagesAndOutcomes_data()
    {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("calls");

        QTest::newRow("150 over two pages")
            << QList<QByteArray>{page(tavo, 1, 100, u"(150 total emails)"_s, u"Page 1 of 2"_s),
                                 page(tavo, 101, 50, u"(150 total emails)"_s, u"Page 2 of 2"_s)}
            << 150
            << u"150 sent-message metadata records from tavo@pelmora.com, last 30 days. No message bodies collected. Shared contact mail remains unattributed and is not counted."_s
            << 2;
        QTest::newRow("no emails")
            << QList<QByteArray>{page(tavo, 1, 0, u"No emails"_s)} << 0
            << u"No sent email evidence in the exact Pelm mailbox for the last 30 days."_s << 1;
        QTest::newRow("total of 0")
            << QList<QByteArray>{page(tavo, 1, 0, u"(0 total emails)"_s)} << 0
            << u"No sent email evidence in the exact Pelm mailbox for the last 30 days."_s << 1;
        // The header states no total, so the source can never tell that it is done. It stops after
        // 20 calls, and the same two messages on each page add up to 40 rows under a "Partial"
        // detail.
        QTest::newRow("never confirmed")
            << QList<QByteArray>{page(tavo, 1, 2, QString())} << 40
            << u"Partial: Spark pagination could not establish full coverage."_s << 20;
        // The header promises 37 but only 36 lines can be read. The mismatch fails the whole
        // collection instead of quietly dropping one message.
        QTest::newRow("line in another layout")
            << QList<QByteArray>{page(tavo, 1, 36, u"(37 total emails)"_s,
                                      u"  37 | client | 2026-12-01 | Moved\nPage 1 of 1"_s)}
            << -1 << formatChanged << 1;
        // The line has the right shape, but month 13 and day 45 do not exist. It is therefore not
        // counted, which leaves one message where two were promised.
        QTest::newRow("send time that does not read")
            << QList<QByteArray>{page(tavo, 1, 1, u"(2 total emails)"_s,
                                      u"  2  client   2026-13-45 09:00   Odd\nPage 1 of 1"_s)}
            << -1 << formatChanged << 1;
        // The page itself is well formed and its count fits, but it belongs to the other partner,
        // and the settings ask for Tavo's mailbox.
        QTest::newRow("another mailbox") << QList<QByteArray>{page(meris, 1, 1, u"(1 total emails)"_s)} << -1
                                         << u"Spark did not confirm the exact Pelm sent mailbox."_s << 1;
        QTest::newRow("not UTF-8") << QList<QByteArray>{QByteArray("Emails in tavo@pelmora.com:Sent \xff")}
                                   << -1 << u"Spark did not confirm the exact Pelm sent mailbox."_s << 1;
    }

    void pagesAndOutcomes()
    {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(int, rows);
        QFETCH(QString, detail);
        QFETCH(int, calls);

        for (qsizetype index = 0; index < pages.size(); ++index)
            m_spark->answer(int(index) + 1, pages.at(index));
        // Repeats the last page for any call beyond the list, so a source that asks too often gets
        // a normal page and is caught by the call count. The list must hold at least one page.
        m_spark->answer(0, pages.last());
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), {});
        QCOMPARE(m_spark->calls().size(), calls);
        if (rows < 0) {
            QVERIFY(!result);
            QCOMPARE(result.error().message(), detail);
            return;
        }
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows.size(), rows);
        QCOMPARE(result->detail, detail);
    }

    void rowOfOneLine()
    {
        // The header gives no total. That is enough for rows(), which only reads lines; comparing
        // the count belongs to collect().
        const QString text =
            u"Emails in tavo@pelmora.com:Sent\n  1  someone@x   2026-12-03 14:05   Quarterly plan  [draft]\n"_s;
        const QList<ContributionEvidence> rows = source().rows(text, tavo, u"Tavo"_s);
        QCOMPARE(rows.size(), 1);
        const ContributionEvidence &row = rows.first();
        // Two blanks end the subject, so the trailing "[draft]" mark is not part of the title,
        // while the single blank inside "Quarterly plan" is kept.
        QCOMPARE(row.title, u"Quarterly plan"_s);
        // The key holds the time as the tool printed it, not the converted one, so the id does not
        // shift with the time zone of the computer.
        QCOMPARE(row.id,
                 ContributionEvidence::key(u"mail:tavo@pelmora.com:2026-12-03 14:05:Quarterly plan"_s));
        // Printed times are local and are stored in UTC.
        QCOMPARE(row.occurredAt, QDateTime(QDate(2026, 12, 3), QTime(14, 5)).toUTC());
        QCOMPARE(row.sourceURL,
                 std::optional(u"https://mail.google.com/mail/u/?authuser=tavo@pelmora.com"_s));
        QVERIFY(row.valid());
        // A page for a mailbox that is not the company's gives nothing.
        QVERIFY(source().rows(text, u"tavo@elsewhere.com"_s, u"Tavo"_s).isEmpty());
    }

    // Lines made of the layout's pieces in every order read exactly as the documented pattern
    // reads them, including which send time it settles on when a line holds several.
    void readsLinesAsThePatternDoes()
    {
        // The lazy middle part makes the first send time that still leaves a subject win. With two
        // times in a row after the sender, the first is the send time and the second becomes the
        // subject.
        static const QRegularExpression pattern(
            uR"(^\s*(\d+)\s{2,}.*?\s{2,}(\d{4}-\d{2}-\d{2} \d{2}:\d{2})\s{2,}(.+?)\s*$)"_s);
        // The pieces include near misses on purpose: a single blank, a tab and a date that breaks
        // off. The only complete time is the same each time, so it is the subject that shows which
        // of several was taken.
        const QStringList pieces{u"7"_s, u"12"_s,  u" "_s,  u"  "_s,       u"\t"_s, u"2026-12-03 14:05"_s,
                                 u"x"_s, u"a b"_s, u"-:"_s, u"2026-12-0"_s};
        // The fixed seed gives the same lines on every run, so a failure can be repeated.
        QRandomGenerator random(20261203);
        for (int round = 0; round < 20'000; ++round) {
            QString line;
            // Joins 3 to 14 pieces, as the upper bound of bounded() is exclusive.
            for (int count = random.bounded(3, 15); count > 0; --count)
                line += pieces[random.bounded(int(pieces.size()))];
            QStringList expected;
            const QRegularExpressionMatch match = pattern.match(line);
            if (match.hasMatch()) {
                QString subject = match.captured(3);
                // The pattern runs to the end of the line, so the cut at two blanks is made here,
                // as it is for titles.
                if (const qsizetype blanks = subject.indexOf(u"  "_s); blanks >= 0)
                    subject.truncate(blanks);
                expected.append(match.captured(2) + u" | "_s + subject);
            }
            // Stays empty when the line is no message. Comparing lists therefore also catches a
            // line that only one of the two readers accepts. The stored UTC time is turned back to
            // local to match the printed form.
            QStringList read;
            for (const ContributionEvidence &row :
                 source().rows(u"Emails in tavo@pelmora.com:Sent\n"_s + line, tavo, u"Tavo"_s))
                read.append(row.occurredAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) + u" | "_s +
                            row.title);
            QVERIFY2(read == expected, qPrintable(u"line \""_s + line + u'"'));
        }
    }

    // A line that comes close to a message line, as long as the tool's whole output may be: a
    // backtracking search for the row pattern would take hours over it. It is read at once, as no
    // message line, and the count check then fails the page.
    void nearMissLineAsLongAsTheOutputIsRead()
    {
        // The second line has a number, a wide gap and a time, but only one blank and no subject
        // after it, so it fails at its very end. The text stays just below the 8,000,000 bytes
        // that a run may return.
        const QString text = u"Emails in tavo@pelmora.com:Sent (2 total emails)\n"_s +
                             u"  1  someone   2026-12-03 14:05   Kept\n"_s + u"  2  x"_s +
                             QString(7'900'000, u' ') + u"2026-12-03 14:05 \n"_s;
        const QList<ContributionEvidence> rows = source().rows(text, tavo, u"Tavo"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.constFirst().title, u"Kept"_s);
        // The text is plain ASCII, so its size in bytes equals its length. Of the two promised
        // messages only "Kept" can be read, which the source reports as a changed format.
        m_spark->answer(1, text.toUtf8());
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), {});
        QVERIFY(!result);
        QCOMPARE(result.error().message(), formatChanged);
    }

    void longSubjectIsCut()
    {
        // The subject contains no blanks, so only the length limit can shorten it: 300 characters
        // become 240.
        const QString text = u"Emails in tavo@pelmora.com:Sent\n  1  someone   2026-12-03 14:05   "_s +
                             QString(300, u's') + u"\n"_s;
        QCOMPARE(source().rows(text, tavo, u"Tavo"_s).first().title, QString(240, u's'));
    }

private:
    MailEvidenceSource source() const
    {
        return MailEvidenceSource(EvidenceSourceFixture::configuration(m_home->path()));
    }

    // Outlives the tool, which is declared after it and so destroyed first, while its folder still
    // exists.
    std::optional<QTemporaryDir> m_home;
    std::optional<FakeTool> m_spark;
};

PELM_TEST_CLASS(MailSourceTest)
#include "MailSourceTest.moc"

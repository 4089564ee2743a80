#include "EvidenceSourceFixture.h"
#include "PelmCore/evidence/TimingEvidenceSource.h"
#include "TimingFixture.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

using PelmTest::EvidenceSourceFixture::now;
const double nowSeconds = double(now.toSecsSinceEpoch());
constexpr double day = 86'400;
const double windowStart = nowSeconds - 30 * day;

QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000), QTimeZone::utc());
}

} // namespace

// The Timing source against SQLite databases built by the test.
class TimingSourceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_folder.emplace();
        m_path = m_folder->filePath(u"SQLite.db"_s);
    }

    void intervalsOfTheProjectTree()
    {
        {
            TimingFixture timing(m_path);
            timing.project(1, u"Pelmora"_s);
            timing.project(2, u"Design"_s, 1);
            timing.project(3, u"Mockups"_s, 2);
            timing.project(4, u"Personal"_s);
            timing.activity(3, nowSeconds - 2 * day, nowSeconds - 2 * day + 3'600.25);
            timing.activity(4, nowSeconds - day, nowSeconds - day + 600);
            // Straddles the window's start, and runs past now.
            timing.activity(1, nowSeconds - 31 * day, nowSeconds - 29 * day);
            timing.activity(1, nowSeconds - 60, nowSeconds + 600);
            // Exactly a day after clipping; a second more; nothing at all.
            timing.activity(2, nowSeconds - 10 * day, nowSeconds - 9 * day);
            timing.activity(2, nowSeconds - 8 * day, nowSeconds - 7 * day + 1);
            timing.activity(2, nowSeconds - 6 * day, nowSeconds - 6 * day);
        }
        const EvidenceSourceResult result =
            TimingEvidenceSource(m_path).collect(EvidenceSourceFixture::settings(), now);
        QVERIFY2(result.hasValue(), qPrintable(result ? QString() : result.error().message()));
        QCOMPARE(
            result->detail,
            u"4 explicit Pelm intervals in the last 30 days. If empty, assign Pelm work to a Timing project named Pelmora. Unmapped time is not zero effort."_s);
        const QList<ContributionEvidence> &rows = result->rows;
        QCOMPARE(rows.size(), 4);
        // In order of start.
        QCOMPARE(rows.at(0).start, std::optional(at(windowStart)));
        QCOMPARE(rows.at(0).end, std::optional(at(nowSeconds - 29 * day)));
        QCOMPARE(rows.at(1).end.value() - rows.at(1).start.value(), std::chrono::milliseconds(86'400'000));
        QCOMPARE(rows.at(2).id,
                 ContributionEvidence::key(
                     QString(u"timing:Tavo:"_s + TimingEvidenceSource::keySeconds(nowSeconds - 2 * day) +
                             u':' + TimingEvidenceSource::keySeconds(nowSeconds - 2 * day + 3'600.25))));
        QCOMPARE(rows.at(3).end, std::optional(now));
        for (const ContributionEvidence &row : rows) {
            QVERIFY(row.valid());
            QCOMPARE(row.title, u"Pelm-assigned foreground interval"_s);
            QCOMPARE(row.occurredAt, row.start.value());
        }
    }

    void keySeconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1736937000.0 << u"1736937000.0"_s;
        QTest::newRow("fraction") << 1736937000.25 << u"1736937000.25"_s;
        QTest::newRow("fine fraction") << 1736937000.123456 << u"1736937000.123456"_s;
    }

    void keySeconds()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimingEvidenceSource::keySeconds(seconds), text);
    }

    void rowLimit_data()
    {
        QTest::addColumn<bool>("oneFails");
        QTest::addColumn<QString>("detail");
        QTest::newRow("10,001 kept") << false << u"Partial: Timing interval limit reached."_s;
        QTest::newRow("one of 10,001 skipped")
            << true
            << u"10000 explicit Pelm intervals in the last 30 days. If empty, assign Pelm work to a Timing project named Pelmora. Unmapped time is not zero effort."_s;
    }

    void rowLimit()
    {
        QFETCH(bool, oneFails);
        QFETCH(QString, detail);
        {
            TimingFixture timing(m_path);
            timing.project(1, u"Pelmora"_s);
            timing.exec("BEGIN");
            for (int index = 0; index < 10'001; ++index) {
                const double start = windowStart + 60.0 * index;
                timing.activity(1, start, oneFails && index == 5 ? start : start + 30);
            }
            timing.exec("COMMIT");
        }
        const EvidenceSourceResult result =
            TimingEvidenceSource(m_path).collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows.size(), 10'000);
        QCOMPARE(result->detail, detail);
    }

    void databasesThatDoNotServe_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"missing"_s
                                 << u"Timing's local database is unavailable on this computer."_s;
        QTest::newRow("not SQLite") << u"text"_s
                                    << u"Timing's local database is unavailable on this computer."_s;
        QTest::newRow("locked") << u"locked"_s
                                << u"Timing's local database is unavailable on this computer."_s;
        QTest::newRow("no project table") << u"empty"_s << u"Timing project schema is unavailable."_s;
        QTest::newRow("no Pelmora project")
            << u"other"_s
            << u"No explicit Pelmora project exists in Timing. Assign Pelm work to that project to connect observed time; no unrelated activity is imported."_s;
        QTest::newRow("title in another case")
            << u"case"_s
            << u"No explicit Pelmora project exists in Timing. Assign Pelm work to that project to connect observed time; no unrelated activity is imported."_s;
        QTest::newRow("no activity view")
            << u"noview"_s << u"Timing schema is not supported. No activity was imported."_s;
    }

    void databasesThatDoNotServe()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        std::optional<TimingFixture> holder;
        if (setup == u"text") {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else if (setup == u"empty") {
            sqlite3 *database = nullptr;
            sqlite3_open(QFile::encodeName(m_path).constData(), &database);
            sqlite3_exec(database, "CREATE TABLE Other (x)", nullptr, nullptr, nullptr);
            sqlite3_close(database);
        } else if (setup != u"missing") {
            holder.emplace(m_path);
            holder->project(1, setup == u"case"    ? u"pelmora"_s
                               : setup == u"other" ? u"Personal"_s
                                                   : u"Pelmora"_s);
            if (setup == u"noview")
                QVERIFY(holder->exec("DROP VIEW AppActivityWithStrings"));
            if (setup == u"locked")
                QVERIFY(holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"));
            else
                holder.reset();
        }
        const EvidenceSourceResult result =
            TimingEvidenceSource(m_path).collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(!result);
        QCOMPARE(result.error().message(), message);
        // Nothing is ever created in Timing's place.
        if (setup == u"missing")
            QVERIFY(!QFileInfo::exists(m_path));
    }

private:
    std::optional<QTemporaryDir> m_folder;
    QString m_path;
};

PELM_TEST_CLASS(TimingSourceTest)
#include "TimingSourceTest.moc"

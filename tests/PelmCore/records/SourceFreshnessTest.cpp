/*
 * Checks how SourceFreshness::isCurrent decides whether a collection snapshot still counts as
 * current at a given moment. The data rows describe a snapshot by its parts, the test bodies build
 * it around a fixed noon, and the verdict is compared with the last column. Because the current
 * time is passed in, the age limits can be hit to the half second without waiting. Ordinary
 * snapshots, synthetic ones and snapshots with an invalid time are covered in turn.
 */
#include "PelmCore/records/SourceFreshness.h"

#include "support/TestRegistry.h"

#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class SourceFreshnessTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this first and then calls isCurrent once per row. The first row meets every
    // condition, and each row expected to fail breaks one of them, so a failure points to a single
    // rule.
    void isCurrent_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("withRecords");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("stale");
        // An optional, so that no error and an error with empty text are two different inputs.
        QTest::addColumn<std::optional<QString>>("error");
        // Milliseconds between the read and now; absent for a snapshot without a time.
        QTest::addColumn<std::optional<qint64>>("ageMs");
        QTest::addColumn<bool>("current");

        const std::optional<QString> noError;
        QTest::newRow("read a moment ago")
            << true << true << true << false << noError << std::optional<qint64>(1000) << true;
        QTest::newRow("empty collection")
            << true << false << true << false << noError << std::optional<qint64>(0) << true;
        // The limit itself still counts as current. The next row is only 500 ms older and must
        // fail, so an age cut down to whole seconds (900.5 to 900) would give the wrong answer
        // there.
        QTest::newRow("exactly 900 s old")
            << true << true << true << false << noError << std::optional<qint64>(900000) << true;
        QTest::newRow("900.5 s old") << true << true << true << false << noError
                                     << std::optional<qint64>(900500) << false;
        // A negative age puts the read after now, as happens when two clocks disagree. Up to 60 s
        // ahead is tolerated, and 60.5 s is not.
        QTest::newRow("read 60 s ahead")
            << true << true << true << false << noError << std::optional<qint64>(-60000) << true;
        QTest::newRow("read 60.5 s ahead")
            << true << true << true << false << noError << std::optional<qint64>(-60500) << false;
        QTest::newRow("stale") << true << true << true << true << noError << std::optional<qint64>(1000)
                               << false;
        // The presence of an error decides, not its text: an empty message disqualifies the
        // snapshot just like "Failed." does.
        QTest::newRow("empty error text") << true << true << true << false << std::optional<QString>(u""_s)
                                          << std::optional<qint64>(1000) << false;
        QTest::newRow("error text") << true << true << true << false << std::optional<QString>(u"Failed."_s)
                                    << std::optional<qint64>(1000) << false;
        QTest::newRow("incomplete") << true << true << false << false << noError
                                    << std::optional<qint64>(1000) << false;
        QTest::newRow("no time") << true << true << true << false << noError << std::optional<qint64>()
                                 << false;
        // With read false no snapshot is built at all, so the other columns have no effect on this
        // row.
        QTest::newRow("never read") << false << false << true << false << noError << std::optional<qint64>(0)
                                    << false;
    }

    void isCurrent()
    {
        QFETCH(bool, read);
        QFETCH(bool, withRecords);
        QFETCH(bool, complete);
        QFETCH(bool, stale);
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<qint64>, ageMs);
        QFETCH(bool, current);

        // A fixed time in UTC keeps the rows independent of the machine's clock and time zone.
        const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
        std::optional<CollectionSnapshot> snapshot;
        if (read) {
            WorkRecord record;
            record.id = u"r"_s;
            record.title = u"Record"_s;
            // The age is subtracted from now: 900000 ms gives 11:45:00, and -60000 ms gives
            // 12:01:00. The values are matched to the members by position, so their order has to
            // follow the declaration.
            snapshot =
                CollectionSnapshot{PelmCollection::tasks,
                                   withRecords ? QList<WorkRecord>{record} : QList<WorkRecord>{},
                                   ageMs ? std::optional<QDateTime>(now.addMSecs(-*ageMs)) : std::nullopt,
                                   error,
                                   complete,
                                   stale};
        }
        QCOMPARE(SourceFreshness::isCurrent(snapshot, now), current);
    }

    // A synthetic snapshot keeps every test but the age.
    void syntheticSnapshotNeverAges_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<bool>("current");
        // 16 minutes are 960 s, past the 900 s at which an ordinary snapshot stops being current.
        QTest::newRow("16 minutes old") << qint64(16 * 60) << false << std::optional<QString>() << true;
        QTest::newRow("a week old") << qint64(7 * 86400) << false << std::optional<QString>() << true;
        // Age 0 leaves the stale flag as the only possible reason for the refusal; the next row
        // does the same for an error.
        QTest::newRow("stale") << qint64(0) << true << std::optional<QString>() << false;
        QTest::newRow("with an error") << qint64(0) << false << std::optional<QString>(u"Failed."_s) << false;
    }

    void syntheticSnapshotNeverAges()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, stale);
        QFETCH(std::optional<QString>, error);
        QFETCH(bool, current);
        const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
        CollectionSnapshot snapshot{PelmCollection::tasks, {}, now.addSecs(-ageSeconds), error, true, stale};
        // Set by name after the aggregate is built. Without it the two rows with an age would be
        // judged by the ordinary limit and fail.
        snapshot.synthetic = true;
        QCOMPARE(SourceFreshness::isCurrent(snapshot, now), current);
    }

    // QDateTime() makes the optional time present but invalid. Qt reports a distance of 0 when
    // either time is invalid, so an age worked out without a validity check would look like a
    // fresh read.
    void invalidTimeIsNoTime()
    {
        const CollectionSnapshot snapshot{PelmCollection::tasks, {}, QDateTime(), std::nullopt, true, false};
        // Now is invalid as well here, so the two times even compare equal, and the snapshot must
        // still be refused.
        QVERIFY(!SourceFreshness::isCurrent(snapshot, QDateTime()));
        QVERIFY(!SourceFreshness::isCurrent(snapshot, QDateTime::currentDateTimeUtc()));
    }
};

PELM_TEST_CLASS(SourceFreshnessTest)

#include "SourceFreshnessTest.moc"

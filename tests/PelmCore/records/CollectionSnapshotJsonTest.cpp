/*
 * Checks how CollectionSnapshot is written to JSON and read back: whole values survive the trip,
 * dates are numbers of seconds counted from 1 January 2001 UTC, and an object breaking a rule is
 * refused as a whole. readSnapshot() supplies the valid object that the date and key tests alter
 * before calling fromJson(). A refusal shows as an empty optional, so has_value() is the verdict
 * in the table of rules.
 */
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// This is 788918400 seconds after the start of 2001: 25 years with six leap days make 9131 days,
// times 86400.
const QDateTime newYear2026(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());

WorkRecord record(const QString &id)
{
    WorkRecord record;
    record.id = id;
    record.collection = PelmCollection::projects;
    record.title = u"Project "_s + id;
    record.properties = QList<NotionField>{{u"Status"_s, u"Active"_s, u"status"_s, {}, std::nullopt, true}};
    return record;
}

// The extra 123 milliseconds give the stored date a fraction, so a round trip that drops to whole
// seconds fails.
CollectionSnapshot readSnapshot()
{
    return {PelmCollection::projects,
            {record(u"a"_s), record(u"b"_s)},
            newYear2026.addMSecs(123),
            std::nullopt,
            true,
            false};
}

// Undefined marks a key that readRules() removes, while Null is a key present with JSON null; the
// table tests both.
const QJsonValue missingField = QJsonValue(QJsonValue::Undefined);

} // namespace

class CollectionSnapshotJsonTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<CollectionSnapshot>("snapshot");
        QTest::newRow("successful read") << readSnapshot();
        QTest::newRow("failed read") << CollectionSnapshot{PelmCollection::meetings,    {},    std::nullopt,
                                                           u"Notion did not answer."_s, false, false};
        // An empty error text must come back as a present, empty text: it is not equal to having
        // no error.
        QTest::newRow("last-known with empty error") << CollectionSnapshot{
            PelmCollection::tasks, {record(u"c"_s)}, newYear2026.addSecs(-86400), u""_s, false, true};
    }

    void roundTrip()
    {
        QFETCH(CollectionSnapshot, snapshot);
        QCOMPARE(CollectionSnapshot::fromJson(snapshot.toJson()), snapshot);

        // The second trip goes through JSON text, so the fractional date must also survive being
        // printed and parsed.
        const QByteArray text = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(CollectionSnapshot::fromJson(QJsonDocument::fromJson(text).object()), snapshot);
    }

    void updatedAtCountsFrom2001()
    {
        QJsonObject object = readSnapshot().toJson();
        object.insert(u"updatedAt"_s, 788918400);
        const std::optional<CollectionSnapshot> snapshot = CollectionSnapshot::fromJson(object);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->updatedAt, std::optional<QDateTime>(newYear2026));

        // QCOMPARE allows doubles a relative difference of about 1e-12, here some 0.0008 seconds,
        // so an error of one millisecond still fails.
        QCOMPARE(readSnapshot().toJson().value("updatedAt"_L1).toDouble(), 788918400.123);
    }

    void readRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");

        const auto row = [](const char *name, const char *key, const QJsonValue &value, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(key) << value << readable;
        };
        row("collection missing", "collection", missingField, false);
        row("collection capitalised", "collection", u"Projects"_s, false);
        row("records missing", "records", missingField, false);
        row("records null", "records", QJsonValue::Null, false);
        row("records empty", "records", QJsonArray{}, true);
        // One bad record makes the whole snapshot unreadable, so a shortened list is not returned
        // in place of the full one.
        row("one unreadable record", "records", QJsonArray{record(u"a"_s).toJson(), QJsonObject{}}, false);
        row("updatedAt missing", "updatedAt", missingField, true);
        row("updatedAt null", "updatedAt", QJsonValue::Null, true);
        row("updatedAt text", "updatedAt", u"788918400"_s, false);
        // Dates before 2001 are valid negative numbers: -1.5 is 31 December 2000 at 23:59:58.5
        // UTC.
        row("updatedAt negative", "updatedAt", -1.5, true);
        row("error null", "error", QJsonValue::Null, true);
        row("error number", "error", 0, false);
        row("complete missing", "complete", missingField, false);
        row("complete as text", "complete", u"true"_s, false);
        row("stale missing", "stale", missingField, false);
        row("stale null", "stale", QJsonValue::Null, false);
        row("stale as number", "stale", 0, false);
        row("unknown key", "etag", u"x"_s, true);
    }

    void readRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);

        QJsonObject object = readSnapshot().toJson();
        // This must come before the row's own change; placed after it, it would undo the rows that
        // set the error to null or to a number.
        object.insert(u"error"_s, u"kept"_s);
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);

        const std::optional<CollectionSnapshot> snapshot = CollectionSnapshot::fromJson(object);
        QCOMPARE(snapshot.has_value(), readable);
        // Where absence is accepted, it is written back as no key: a null error reads as empty and
        // is then left out of the output.
        if (snapshot && (value.isUndefined() || value.isNull()))
            QVERIFY(!snapshot->toJson().contains(key));
    }
};

PELM_TEST_CLASS(CollectionSnapshotJsonTest)

#include "CollectionSnapshotJsonTest.moc"

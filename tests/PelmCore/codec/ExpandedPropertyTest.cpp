/*
 * Checks how a property fetched as a list of separate items is turned into one NotionField. Each
 * row gives the property kind, the items and whether paging reached its end; itemByItem() passes
 * them to the notionField() overload that takes an array and compares the text, the complete flag
 * and the number of related page ids. A field can keep its readable part and still be marked
 * incomplete.
 */
#include "DecodingFixture.h"
#include "PelmCore/codec/PropertyDecoding.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using PelmTest::DecodingFixture::array;

namespace {

// `count` property items of the page-property endpoint for a relation.
QJsonArray relationItems(int count)
{
    // Each item holds one relation object with its own id, not a list of them. The ids run from p0
    // to p(count - 1), and a count of zero gives an empty array.
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        items.append(QJsonObject{{u"object"_s, u"property_item"_s},
                                 {u"type"_s, u"relation"_s},
                                 {u"relation"_s, QJsonObject{{u"id"_s, u"p%1"_s.arg(i)}}}});
    }
    return items;
}

} // namespace

// A property read item by item, after the page showed only its first 25 items.
class ExpandedPropertyTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemByItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<bool>("pagingComplete");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("relatedCount");

        const QJsonArray thirty = relationItems(30);
        QStringList thirtyIDs;
        for (int i = 0; i < 30; ++i)
            thirtyIDs.append(u"p%1"_s.arg(i));
        QTest::newRow("relation read to its end")
            << u"relation"_s << thirty << true << thirtyIDs.join(u", "_s) << true << 30;
        // The same thirty items as above: stopped paging changes the complete flag but drops none
        // of the ids.
        QTest::newRow("relation whose paging stopped")
            << u"relation"_s << thirty << false << thirtyIDs.join(u", "_s) << false << 30;

        // The people item lands between p0 and p1. It is skipped and the order is kept, yet the
        // field is incomplete although paging finished.
        QJsonArray foreign = relationItems(2);
        foreign.insert(1,
                       QJsonObject{{u"type"_s, u"people"_s}, {u"people"_s, QJsonObject{{u"id"_s, u"u1"_s}}}});
        QTest::newRow("relation with an item of another type")
            << u"relation"_s << foreign << true << u"p0, p1"_s << false << 2;
        QJsonArray notObject = relationItems(1);
        notObject.append(u"p9"_s);
        QTest::newRow("relation with an item that is no object")
            << u"relation"_s << notObject << true << u"p0"_s << false << 1;

        // The second item has no plain_text, so its text comes from text.content. Title pieces are
        // joined without a separator.
        QTest::newRow("title") << u"title"_s << array(R"([{"type": "title", "title": {"plain_text": "Long "}},
                         {"type": "title", "title": {"text": {"content": "title"}}}])")
                               << true << u"Long title"_s << true << 0;
        QTest::newRow("rich text item without text")
            << u"rich_text"_s << array(R"([{"type": "rich_text", "rich_text": {"href": null}}])") << true
            << u"Empty"_s << false << 0;
        // A person without a name is shown by id, and people do not count as related pages.
        QTest::newRow("people") << u"people"_s
                                << array(R"([{"type": "people", "people": {"id": "u1", "name": "Ana"}},
                                             {"type": "people", "people": {"id": "u2"}}])")
                                << true << u"Ana, u2"_s << true << 0;
        // A rollup is shown as the number of its items, even empty ones, and stays incomplete
        // although paging ended.
        QTest::newRow("rollup") << u"rollup"_s << array(R"([{"type": "relation"}, {}, {}])") << true
                                << u"3 values"_s << false << 0;
        QTest::newRow("empty rollup") << u"rollup"_s << QJsonArray() << true << u"0 values"_s << false << 0;
        QTest::newRow("kind that is not paged")
            << u"select"_s << array(R"([{"type": "select"}])") << true << u"Empty"_s << false << 0;
    }

    void itemByItem()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonArray, items);
        QFETCH(bool, pagingComplete);
        QFETCH(QString, value);
        QFETCH(bool, complete);
        QFETCH(int, relatedCount);

        // The kind passed in decides the field's type; the types inside the items are only checked
        // against it.
        const NotionField field = PropertyDecoding::notionField(u"Linked"_s, kind, items, pagingComplete);
        QCOMPARE(field.name, u"Linked"_s);
        QCOMPARE(field.type, kind);
        QCOMPARE(field.value, value);
        QCOMPARE(field.complete, complete);
        QCOMPARE(field.relatedPageIDs.size(), relatedCount);
    }
};

PELM_TEST_CLASS(ExpandedPropertyTest)
#include "ExpandedPropertyTest.moc"

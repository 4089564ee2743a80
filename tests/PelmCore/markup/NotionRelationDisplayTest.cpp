#include "PelmCore/markup/NotionRelationDisplay.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

WorkRecord relatedRecord(const QString &id, const QString &title)
{
    WorkRecord relatedRecord;
    relatedRecord.id = id;
    relatedRecord.title = title;
    return relatedRecord;
}

} // namespace

class NotionRelationDisplayTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordMatchesOnlyANotionID_data()
    {
        QTest::addColumn<QString>("pageID");
        QTest::addColumn<QString>("title"); // empty: no record

        QTest::newRow("hyphens and upper case") << u"AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA"_s << u"First A"_s;
        QTest::newRow("bare") << u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s << u"B"_s;
        QTest::newRow("not an id matches nothing, not even itself") << u"demo-1"_s << QString();
        QTest::newRow("unknown page") << u"cccccccccccccccccccccccccccccccc"_s << QString();
    }

    void recordMatchesOnlyANotionID()
    {
        QFETCH(QString, pageID);
        QFETCH(QString, title);
        const QList<WorkRecord> records{
            relatedRecord(u"demo-1"_s, u"Demo"_s),
            relatedRecord(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s, u"First A"_s),
            relatedRecord(u"AAAAAAAA-aaaa-aaaa-aaaa-aaaaaaaaaaaa"_s, u"Second A"_s),
            relatedRecord(u"bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb"_s, u"B"_s)};
        const std::optional<WorkRecord> found = NotionRelationDisplay::record(pageID, records);
        QCOMPARE(found ? found->title : QString(), title);
    }
};

PELM_TEST_CLASS(NotionRelationDisplayTest)
#include "NotionRelationDisplayTest.moc"

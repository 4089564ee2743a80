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
    void canonicalID_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("canonical");

        const QString digits = u"0123456789abcdef0123456789abcdef"_s;
        QTest::newRow("bare") << digits << std::optional(digits);
        QTest::newRow("hyphenated upper case")
            << u"01234567-89AB-CDEF-0123-456789ABCDEF"_s << std::optional(digits);
        QTest::newRow("hyphens anywhere") << u"-0123456789abcdef0123456789abcdef-"_s << std::optional(digits);
        QTest::newRow("white space is not trimmed") << u" "_s + digits << std::optional<QString>();
        QTest::newRow("31 digits") << digits.chopped(1) << std::optional<QString>();
        QTest::newRow("33 digits") << digits + u'0' << std::optional<QString>();
        QTest::newRow("not hexadecimal") << digits.chopped(1) + u'g' << std::optional<QString>();
        QTest::newRow("full-width digit") << digits.chopped(1) + u'\uFF10' << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }

    void canonicalID()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, canonical);
        QCOMPARE(NotionRelationDisplay::canonicalID(id), canonical);
    }

    void recordMatchesOnlyByCanonicalID_data()
    {
        QTest::addColumn<QString>("pageID");
        QTest::addColumn<QString>("title"); // empty: no record

        QTest::newRow("hyphens and upper case") << u"AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA"_s << u"First A"_s;
        QTest::newRow("bare") << u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s << u"B"_s;
        QTest::newRow("no canonical form matches nothing, not even itself") << u"demo-1"_s << QString();
        QTest::newRow("unknown page") << u"cccccccccccccccccccccccccccccccc"_s << QString();
    }

    void recordMatchesOnlyByCanonicalID()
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

#include "PelmCore/foundation/Graphemes.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class GraphemesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clusters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("firstTwo");

        QTest::newRow("ASCII") << u"abc"_s << qsizetype(3) << u"ab"_s;
        QTest::newRow("emoji ZWJ family")
            << u"👨‍👩‍👧‍👦x"_s << qsizetype(2) << u"👨‍👩‍👧‍👦x"_s;
        QTest::newRow("flags") << u"🇩🇪🇫🇷🇮🇹"_s << qsizetype(3) << u"🇩🇪🇫🇷"_s;
        QTest::newRow("flags after an emoji") << u"🚀🇩🇪🇫🇷x"_s << qsizetype(4) << u"🚀🇩🇪"_s;
        QTest::newRow("odd indicator left alone") << u"🇩🇪🇫"_s << qsizetype(2) << u"🇩🇪🇫"_s;
        QTest::newRow("skin tone") << u"👍🏽ok"_s << qsizetype(3) << u"👍🏽o"_s;
        QTest::newRow("é composed") << u"éa"_s << qsizetype(2) << u"éa"_s;
        QTest::newRow("é decomposed") << u"e\u0301a"_s << qsizetype(2) << u"e\u0301a"_s;
        QTest::newRow("stacked marks")
            << u"a\u0301\u0323\u0308b"_s << qsizetype(2) << u"a\u0301\u0323\u0308b"_s;
        QTest::newRow("CRLF is one") << u"a\r\nb"_s << qsizetype(3) << u"a\r\n"_s;
        QTest::newRow("Hangul jamo") << u"\u1100\u1161\u11A8!"_s << qsizetype(2) << u"\u1100\u1161\u11A8!"_s;
        QTest::newRow("keycap") << u"1\uFE0F\u20E3 2"_s << qsizetype(3) << u"1\uFE0F\u20E3 "_s;
        QTest::newRow("outside the BMP") << u"𝒜𝒝"_s << qsizetype(2) << u"𝒜𝒝"_s;
        QTest::newRow("one character") << u"x"_s << qsizetype(1) << u"x"_s;
        QTest::newRow("empty") << QString() << qsizetype(0) << QString();
    }

    void clusters()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QFETCH(QString, firstTwo);
        QCOMPARE(Graphemes::count(text), count);
        QCOMPARE(Graphemes::prefix(text, 2), firstTwo);
    }

    void prefixLimits_data()
    {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero") << qsizetype(0) << QString();
        QTest::newRow("negative") << qsizetype(-1) << QString();
        QTest::newRow("one") << qsizetype(1) << u"🇩🇪"_s;
        QTest::newRow("two") << qsizetype(2) << u"🇩🇪é\u0301"_s;
        QTest::newRow("exactly all") << qsizetype(3) << u"🇩🇪é\u0301x"_s;
        QTest::newRow("more than all") << qsizetype(2000) << u"🇩🇪é\u0301x"_s;
    }

    void prefixLimits()
    {
        QFETCH(qsizetype, limit);
        QFETCH(QString, expected);
        QCOMPARE(Graphemes::prefix(u"🇩🇪é\u0301x", limit), expected);
    }

    void limitCountsCharactersNotUnits()
    {
        // Flags and ZWJ sequences take several UTF-16 units each but count as one character.
        QString flags;
        for (int i = 0; i < 1000; ++i)
            flags += u"🇩🇪👨‍👩‍👧"_s;
        QCOMPARE(Graphemes::count(flags), qsizetype(2000));
        QCOMPARE(Graphemes::prefix(flags, 1999), flags.chopped(QStringView(u"👨‍👩‍👧").size()));
    }
};

PELM_TEST_CLASS(GraphemesTest)
#include "GraphemesTest.moc"

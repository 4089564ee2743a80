/*
 * Checks the folding that makes texts comparable regardless of case, accents and compatibility
 * forms, and the trimming of Unicode white space at both ends. One table pins exact folded texts,
 * another only asks that two spellings fold alike, and a loop checks that folding twice equals
 * folding once.
 */
#include "PelmCore/foundation/TextFolding.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class TextFoldingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ASCII") << u"Quarterly Review Q3"_s << u"quarterly review q3"_s;
        QTest::newRow("composed accent") << u"Café"_s << u"cafe"_s;
        QTest::newRow("decomposed accent") << u"Cafe\u0301"_s << u"cafe"_s;
        QTest::newRow("capital accents") << u"ÉCLAIR Ångström"_s << u"eclair angstrom"_s;
        QTest::newRow("sharp s") << u"Straße"_s << u"strasse"_s;
        QTest::newRow("capital sharp s") << u"STRAẞE"_s << u"strasse"_s;
        QTest::newRow("ligature") << u"ﬁnance"_s << u"finance"_s;
        // Lower-casing İ gives i followed by a combining dot (U+0307), which has to be dropped
        // like any accent.
        QTest::newRow("dotted capital I") << u"İstanbul"_s << u"istanbul"_s;
        // The word-final ς must become σ, or the same word in capitals and in small letters would
        // not match.
        QTest::newRow("final sigma") << u"ΟΔΟΣ οδος"_s << u"οδοσ οδοσ"_s;
        QTest::newRow("Greek tonos") << u"Άλφα"_s << u"αλφα"_s;
        QTest::newRow("Cyrillic") << u"Ёлка"_s << u"елка"_s;
        // Ø and ł have no Unicode decomposition, so there is no mark to strip; ó in the same word
        // does lose its accent.
        QTest::newRow("letters without decomposition stay") << u"Øre Łódź"_s << u"øre łodz"_s;
        QTest::newRow("no case") << u"東京 2026-01-01"_s << u"東京 2026-01-01"_s;
        QTest::newRow("emoji kept, variation selector dropped") << u"Launch 🚀 ❤\uFE0F"_s << u"launch 🚀 ❤"_s;
        // This letter takes a surrogate pair in UTF-16, so folding one code unit at a time would
        // leave it unchanged.
        QTest::newRow("outside the BMP") << u"𐐀 Deseret"_s << u"𐐨 deseret"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void folded()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextFolding::folded(text), expected);
    }

    void equalFoldings_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");

        QTest::newRow("case and accent") << u"Café"_s << u"CAFE"_s;
        QTest::newRow("sharp s") << u"Straße"_s << u"STRASSE"_s;
        QTest::newRow("éclair") << u"Eclair"_s << u"éclair"_s;
        // The left text puts a second accent on an é that is already composed; both have to go.
        QTest::newRow("composed and decomposed") << u"Ré\u0301sumé"_s << u"RÉSUMÉ"_s;
        // Case folding turns ᾳ into αι. Dropping marks before that would lose the iota and leave a
        // bare α.
        QTest::newRow("iota subscript") << u"ᾳ"_s << u"ΑΙ"_s;
    }

    void equalFoldings()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(TextFolding::folded(left), TextFolding::folded(right));
    }

    void foldingIsStable()
    {
        // A folded title folded again (as a query token is) must not change.
        for (const QString &text : {u"Straße ﬁ İ ᾳ Ǆ"_s, u"ΣΑΣ ŉ ẚ"_s}) {
            // Some of these characters expand, as ß does to ss and ﬁ to fi, so a fold that stopped
            // halfway would change its own output on the second pass.
            const QString once = TextFolding::folded(text);
            QCOMPARE(TextFolding::folded(once), once);
        }
    }

    void trimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ASCII white space and line breaks") << u" \t\r\n title \n\v\f"_s << u"title"_s;
        QTest::newRow("no-break and wide spaces") << u"\u00A0\u2003\u3000title\u202F\u205F"_s << u"title"_s;
        QTest::newRow("Unicode line breaks") << u"\u0085\u2028title\u2029"_s << u"title"_s;
        QTest::newRow("inner white space kept") << u"  two  words "_s << u"two  words"_s;
        QTest::newRow("zero-width space is no white space") << u"\u200Btitle"_s << u"\u200Btitle"_s;
        // The expected text is a null QString; QString equality treats null and empty alike, so
        // either result passes.
        QTest::newRow("only white space") << u" \n\u00A0"_s << QString();
    }

    void trimmed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextFolding::trimmed(text), expected);
    }
};

PELM_TEST_CLASS(TextFoldingTest)
#include "TextFoldingTest.moc"

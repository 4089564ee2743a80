/*
 * Checks samePageID with a table of string pairs, each compared in both argument orders so that
 * the result is also shown to be symmetric. Strings that hold 32 hexadecimal digits once their
 * hyphens are dropped match by those digits. Other strings match as text, with case and outer
 * white space ignored.
 */
#include "Pelmora/model/PageIDs.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PageIDsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samePageID_data();
    void samePageID();
};

void PageIDsTests::samePageID_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("same");

    const QString hyphenated = u"0123abcd-4567-89ef-0123-456789abcdef"_s;
    const QString plain = u"0123abcd456789ef0123456789abcdef"_s;
    QTest::newRow("identical") << plain << plain << true;
    QTest::newRow("hyphenated and plain capitals") << hyphenated << plain.toUpper() << true;
    QTest::newRow("hyphens anywhere") << u"0123-abcd-4567-89ef-0123-4567-89ab-cdef"_s << plain << true;
    QTest::newRow("different ids") << plain << u"0123abcd456789ef0123456789abcdee"_s << false;
    // The spaces keep the left side from counting as an id. An id and a text never match here,
    // though trimming would leave the same digits.
    QTest::newRow("spaced id against the id") << u" "_s + plain + u" "_s << plain << false;
    QTest::newRow("id with a line feed against the id") << plain + u"\n"_s << hyphenated << false;
    QTest::newRow("two spaced ids compared as text") << u" "_s + plain << plain.toUpper() + u"\t"_s << true;
    QTest::newRow("letter after f compared as text")
        << u"0123abcd456789ef0123456789abcdeg"_s << u"0123ABCD456789EF0123456789ABCDEG"_s << true;
    QTest::newRow("letter after f against an id") << u"0123abcd456789ef0123456789abcdeg"_s << plain << false;
    // chopped(1) leaves 31 of the 32 digits, too few for an id, so both sides are compared as text
    // and differ only in case.
    QTest::newRow("31 digits as text") << plain.chopped(1) << plain.chopped(1).toUpper() << true;
    QTest::newRow("texts differing in case and space")
        << u"  Demo-Knowledge\n"_s << u"demo-knowledge"_s << true;
    // Hyphens are dropped for ids alone; in texts they count as characters.
    QTest::newRow("texts keep their hyphens") << u"demo-knowledge"_s << u"demoknowledge"_s << false;
    QTest::newRow("different texts") << u"demo-knowledge"_s << u"demo-project"_s << false;
    QTest::newRow("two empty texts") << QString() << QString() << true;
    QTest::newRow("empty and white space") << QString() << u" \t\n"_s << true;
    QTest::newRow("empty and an id") << QString() << plain << false;
}

void PageIDsTests::samePageID()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, same);
    QCOMPARE(Pelmora::PageIDs::samePageID(left, right), same);
    // The swapped call fails if the kind of comparison were chosen from the first argument alone.
    QCOMPARE(Pelmora::PageIDs::samePageID(right, left), same);
}

PELM_TEST_CLASS(PageIDsTests)

#include "PageIDsTests.moc"

/*
 * Checks the rule by which NotionID compares ids. Text made of exactly 32 hexadecimal digits, with
 * hyphens ignored, becomes a lower-case UUID key; other text is compared without outer white space
 * and without regard to case. The two kinds never match in these tables, even where trimming would
 * make the characters equal. Equality, key(), hashing and setOf() have to agree on this, so a
 * change to one of them affects the others. A last test covers the stored texts of WorkspaceScope.
 */
#include "PelmCore/records/NotionID.h"

#include "PelmCore/planning/WorkspaceScope.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class NotionIDTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forms_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("uuidKey");
        QTest::addColumn<bool>("blank");

        // The expected key has no hyphens and is lower case, so the accepted spellings below share
        // this one value.
        const QString digits = u"2f8a1c3e5b6d4e7f8a9b0c1d2e3f4a5b"_s;
        const std::optional<QString> none;
        QTest::newRow("hyphenated lower case")
            << u"2f8a1c3e-5b6d-4e7f-8a9b-0c1d2e3f4a5b"_s << std::optional(digits) << false;
        QTest::newRow("hyphenated upper case")
            << u"2F8A1C3E-5B6D-4E7F-8A9B-0C1D2E3F4A5B"_s << std::optional(digits) << false;
        QTest::newRow("bare lower case") << digits << std::optional(digits) << false;
        // Hyphens are dropped wherever they stand, even doubled at the end; only the 32 remaining
        // digits count.
        QTest::newRow("hyphens anywhere")
            << u"2f8a-1c3e5b6d4e7f8a9b0c1d2e3f4a5b--"_s << std::optional(digits) << false;
        // White space is not dropped as hyphens are: the same id with a space before it and a line
        // feed after it has no UUID key.
        QTest::newRow("white space around") << u" 2F8A1C3E-5B6D-4E7F-8A9B-0C1D2E3F4A5B\n"_s << none << false;
        QTest::newRow("31 digits") << digits.chopped(1) << none << false;
        QTest::newRow("33 digits") << digits + u'a' << none << false;
        QTest::newRow("a g among 32") << digits.chopped(1) + u'g' << none << false;
        // U+FF11 is a digit in Unicode but not a hexadecimal digit here, so a check based on
        // general digit classes would wrongly accept it.
        QTest::newRow("full-width digit") << digits.chopped(1) + u'\uFF11' << none << false;
        QTest::newRow("plain id") << u" Demo-1 "_s << none << false;
        // Hyphens alone leave no digits and so no key, yet the id is not blank; only empty text
        // and white space are.
        QTest::newRow("hyphens only") << u"----"_s << none << false;
        QTest::newRow("white space only") << u" \t\n"_s << none << true;
        QTest::newRow("empty") << QString() << none << true;
    }

    void forms()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, uuidKey);
        QFETCH(bool, blank);

        const NotionID notionID(id);
        // The id is kept as given, with its case, hyphens and white space; normalising happens
        // only for comparison.
        QCOMPARE(notionID.text(), id);
        QCOMPARE(notionID.uuidKey(), uuidKey);
        QCOMPARE(notionID.isUUID(), uuidKey.has_value());
        QCOMPARE(notionID.isBlank(), blank);
    }

    // One rule decides whether two ids name the same page, person or source, wherever they meet.
    void sameThing_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("same");

        const QString hyphenated = u"0123abcd-4567-89ef-0123-456789abcdef"_s;
        const QString plain = u"0123abcd456789ef0123456789abcdef"_s;
        QTest::newRow("identical") << plain << plain << true;
        QTest::newRow("hyphenated and bare") << hyphenated << plain << true;
        QTest::newRow("hyphenated and bare capitals") << hyphenated << plain.toUpper() << true;
        QTest::newRow("hyphenated capitals") << hyphenated.toUpper() << hyphenated << true;
        QTest::newRow("hyphens anywhere") << u"0123-abcd-4567-89ef-0123-4567-89ab-cdef"_s << plain << true;
        QTest::newRow("different ids") << plain << u"0123abcd456789ef0123456789abcdee"_s << false;
        // A spaced id is no Notion id, so it never names what one names: not when bare, not when
        // hyphenated.
        QTest::newRow("spaced bare id against the id") << u" "_s + plain + u" "_s << plain << false;
        QTest::newRow("spaced hyphenated id against the id") << u" "_s + hyphenated << hyphenated << false;
        QTest::newRow("id with a line feed against the id") << plain + u"\n"_s << hyphenated << false;
        // Both sides have white space, so neither is a UUID; as texts they are trimmed and
        // case-folded to the same 32 characters.
        QTest::newRow("two spaced ids compared as text")
            << u" "_s + plain << plain.toUpper() + u"\t"_s << true;
        QTest::newRow("letter after f compared as text")
            << u"0123abcd456789ef0123456789abcdeg"_s << u"0123ABCD456789EF0123456789ABCDEG"_s << true;
        QTest::newRow("letter after f against an id")
            << u"0123abcd456789ef0123456789abcdeg"_s << plain << false;
        QTest::newRow("31 digits as text") << plain.chopped(1) << plain.chopped(1).toUpper() << true;
        QTest::newRow("texts differing in case and space")
            << u"  Demo-Knowledge\n"_s << u"demo-knowledge"_s << true;
        // Trimming covers the no-break space and the em space, and case folding reaches beyond
        // ASCII, turning Ä into ä.
        QTest::newRow("unicode white space and case") << u"\u00A0Ärger-X\u2003"_s << u"ärger-x"_s << true;
        // Hyphens are ignored only in UUIDs; in other text they are part of the id.
        QTest::newRow("texts keep their hyphens") << u"demo-knowledge"_s << u"demoknowledge"_s << false;
        // A leading tilde is ordinary text and must not let an id match another one's key.
        QTest::newRow("a text marked like a key") << u"~demo"_s << u"demo"_s << false;
        QTest::newRow("different texts") << u"demo-knowledge"_s << u"demo-project"_s << false;
        QTest::newRow("two empty texts") << QString() << QString() << true;
        QTest::newRow("empty and white space") << QString() << u" \t\n"_s << true;
        QTest::newRow("empty and an id") << QString() << plain << false;
    }

    void sameThing()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, same);

        QCOMPARE(NotionID(left) == NotionID(right), same);
        // Both directions are compared, because equality has to be symmetric for use in a QSet.
        QCOMPARE(NotionID(right) == NotionID(left), same);
        QCOMPARE(NotionID(left).key() == NotionID(right).key(), same);
        // Equal ids must hash equally or a QSet could hold both. Different ids may share a hash,
        // so nothing is demanded of them.
        if (same)
            QCOMPARE(qHash(NotionID(left)), qHash(NotionID(right)));
    }

    void setOfCountsEachIDOnce()
    {
        const QSet<NotionID> ids =
            NotionID::setOf({u"0123abcd-4567-89ef-0123-456789abcdef"_s, u"0123ABCD456789EF0123456789ABCDEF"_s,
                             u"Demo-1"_s, u" demo-1"_s, u"demo-2"_s});
        // Five texts give three ids: the two spellings of the UUID merge, "Demo-1" and " demo-1"
        // merge, and "demo-2" stands alone.
        QCOMPARE(ids.size(), 3);
        QVERIFY(ids.contains(NotionID(u"0123abcd456789ef0123456789abcdef"_s)));
        QVERIFY(ids.contains(NotionID(u"DEMO-2"_s)));
        QVERIFY(!ids.contains(NotionID(u"demo-3"_s)));
    }

    void scopeTitles()
    {
        QStringList titles;
        for (WorkspaceScope scope : WorkspaceScope::allCases()) {
            titles.append(scope.rawValue());
            QCOMPARE(WorkspaceScope::fromRawValue(scope.rawValue()), std::optional(scope));
        }
        // The order of allCases() is checked along with the texts, so reordering the cases fails
        // here too.
        QCOMPARE(titles, (QStringList{u"My work"_s, u"Relevant to me"_s, u"Team workspace"_s}));
        // Unlike ids, scope texts are matched exactly: a lower-case first letter or a trailing
        // space finds no scope.
        QVERIFY(!WorkspaceScope::fromRawValue(u"my work"_s));
        QVERIFY(!WorkspaceScope::fromRawValue(u"My work "_s));
    }
};

PELM_TEST_CLASS(NotionIDTest)
#include "NotionIDTest.moc"

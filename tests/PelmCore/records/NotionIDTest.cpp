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
        QTest::addColumn<QString>("normalized");

        const QString digits = u"2f8a1c3e5b6d4e7f8a9b0c1d2e3f4a5b"_s;
        QTest::newRow("hyphenated upper case")
            << u"2F8A1C3E-5B6D-4E7F-8A9B-0C1D2E3F4A5B"_s << std::optional(digits) << digits;
        QTest::newRow("bare lower case") << digits << std::optional(digits) << digits;
        QTest::newRow("hyphens anywhere")
            << u"2f8a-1c3e5b6d4e7f8a9b0c1d2e3f4a5b--"_s << std::optional(digits) << digits;
        QTest::newRow("blank around: no key, trimmed instead")
            << u" 2F8A1C3E-5B6D-4E7F-8A9B-0C1D2E3F4A5B\n"_s << std::optional<QString>()
            << u"2f8a1c3e-5b6d-4e7f-8a9b-0c1d2e3f4a5b"_s;
        QTest::newRow("31 digits") << digits.chopped(1) << std::optional<QString>() << digits.chopped(1);
        QTest::newRow("33 digits") << digits + u'a' << std::optional<QString>() << digits + u'a';
        QTest::newRow("not hexadecimal") << u"2f8a1c3e5b6d4e7f8a9b0c1d2e3f4a5g"_s << std::optional<QString>()
                                         << u"2f8a1c3e5b6d4e7f8a9b0c1d2e3f4a5g"_s;
        QTest::newRow("plain id keeps its hyphens")
            << u" Demo-1 "_s << std::optional<QString>() << u"demo-1"_s;
        QTest::newRow("unicode white space and case")
            << u"\u00A0Ärger-X\u2003"_s << std::optional<QString>() << u"ärger-x"_s;
        QTest::newRow("empty") << QString() << std::optional<QString>() << QString();
    }

    void forms()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, uuidKey);
        QFETCH(QString, normalized);

        QCOMPARE(NotionID::uuidKey(id), uuidKey);
        QCOMPARE(NotionID::normalized(id), normalized);
    }

    void scopeTitles()
    {
        QStringList titles;
        for (WorkspaceScope scope : WorkspaceScope::allCases()) {
            titles.append(scope.rawValue());
            QCOMPARE(WorkspaceScope::fromRawValue(scope.rawValue()), std::optional(scope));
        }
        QCOMPARE(titles, (QStringList{u"My work"_s, u"Relevant to me"_s, u"Team workspace"_s}));
        QVERIFY(!WorkspaceScope::fromRawValue(u"my work"_s));
        QVERIFY(!WorkspaceScope::fromRawValue(u"My work "_s));
    }
};

PELM_TEST_CLASS(NotionIDTest)
#include "NotionIDTest.moc"

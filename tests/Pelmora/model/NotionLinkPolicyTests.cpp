#include "Pelmora/model/NotionLinkPolicy.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class NotionLinkPolicyTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allowed_data();
    void allowed();
};

void NotionLinkPolicyTests::allowed_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("Notion page") << QUrl(
                                        u"https://www.notion.so/acme/Page-0123456789abcdef0123456789abcdef"_s)
                                 << true;
    QTest::newRow("host, path, query and fragment")
        << QUrl(u"https://developers.notion.com/docs/cli?tab=mac#install"_s) << true;
    QTest::newRow("scheme in capitals") << QUrl(u"HTTPS://www.notion.so/"_s) << true;
    QTest::newRow("scheme in mixed case") << QUrl(u"hTtPs://www.notion.so/"_s) << true;
    QTest::newRow("port") << QUrl(u"https://www.notion.so:8443/"_s) << true;
    QTest::newRow("IPv6 host") << QUrl(u"https://[::1]/page"_s) << true;
    // No host list at this level: any https host passes.
    QTest::newRow("look-alike host") << QUrl(u"https://notion.so.evil.com/"_s) << true;
    QTest::newRow("empty user info") << QUrl(u"https://@www.notion.so/"_s) << true;

    QTest::newRow("http") << QUrl(u"http://www.notion.so/"_s) << false;
    QTest::newRow("https without host") << QUrl(u"https:///page"_s) << false;
    QTest::newRow("https without authority") << QUrl(u"https:www.notion.so/page"_s) << false;
    QTest::newRow("https and nothing else") << QUrl(u"https://"_s) << false;
    QTest::newRow("user name") << QUrl(u"https://user@www.notion.so/"_s) << false;
    QTest::newRow("user name and password") << QUrl(u"https://user:secret@www.notion.so/"_s) << false;
    QTest::newRow("password alone") << QUrl(u"https://:secret@www.notion.so/"_s) << false;
    QTest::newRow("trusted name as user") << QUrl(u"https://www.notion.so@evil.com/"_s) << false;
    QTest::newRow("backslash before user") << QUrl(u"https://evil.com\\@www.notion.so/"_s) << false;
    QTest::newRow("encoded at in host") << QUrl(u"https://www.notion.so%40evil.com/"_s) << false;
    QTest::newRow("port out of range") << QUrl(u"https://www.notion.so:99999/"_s) << false;
    QTest::newRow("mail") << QUrl(u"mailto:help@notion.so"_s) << false;
    QTest::newRow("javascript") << QUrl(u"javascript:alert(1)"_s) << false;
    QTest::newRow("javascript with slashes") << QUrl(u"javascript://www.notion.so/%0Aalert(1)"_s) << false;
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("file with host") << QUrl(u"file://server/share"_s) << false;
    QTest::newRow("data") << QUrl(u"data:text/html,<script>alert(1)</script>"_s) << false;
    QTest::newRow("notion app link") << QUrl(u"notion://www.notion.so/page"_s) << false;
    QTest::newRow("no scheme") << QUrl(u"//www.notion.so/page"_s) << false;
    QTest::newRow("relative path") << QUrl(u"page"_s) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void NotionLinkPolicyTests::allowed()
{
    QFETCH(QUrl, url);
    QFETCH(bool, allowed);
    QCOMPARE(Pelmora::NotionLinkPolicy::allowed(url), allowed);
}

PELM_TEST_CLASS(NotionLinkPolicyTests)

#include "NotionLinkPolicyTests.moc"

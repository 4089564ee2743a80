#include "PelmCore/markup/NotionMarkupDisplay.h"

#include "PelmCore/brand/Brand.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

const QString pageID = u"0123456789abcdef0123456789abcdef"_s;
const QString pageURL = u"https://www.notion.so/"_s + pageID;
const QString otherID = u"fedcba9876543210fedcba9876543210"_s;
const QString otherURL = u"https://www.notion.so/"_s + otherID;
const QString commandCenterID = u"c0ffee00-0000-4000-8000-00000000cafe"_s;
const QString commandCenterURL = u"https://notion.so/p/C0FFEE0000004000800000000000CAFE"_s;

WorkRecord record(const QString &id, const QString &title)
{
    WorkRecord record;
    record.id = id;
    record.title = title;
    return record;
}

// A loaded record for `pageID`, written as the platform writes a UUID.
QList<WorkRecord> records()
{
    return {record(u"demo-1"_s, u"Not a page id"_s),
            record(u"01234567-89AB-CDEF-0123-456789ABCDEF"_s, u"Quarterly plan"_s),
            record(pageID, u"Shadowed by the first"_s)};
}

QString mention(const QString &attributes)
{
    return u"<mention-page "_s + attributes + u"/>"_s;
}

} // namespace

class NotionMarkupDisplayTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        BrandConfig brand = BrandConfig::pelm();
        brand.notion.collections.insert(u"tasks"_s, {u"ds-tasks-1"_s, u"db-tasks"_s});
        brand.notion.collections.remove(u"decisions"_s);
        brand.notion.workspacePages.insert(u"commandCenter"_s, {commandCenterID, u"Command center"_s});
        brand.notion.workspacePages.insert(u"operatingPlaybook"_s, {commandCenterID, u"Second match"_s});
        brand.notion.workspacePages.remove(u"cutoverPlan"_s);
        Brand::use(brand);
    }
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void render_data();
    void render();
    void notionURL_data();
    void notionURL();
    void attribute_data();
    void attribute();
    void linkLabelIsPlainText_data();
    void linkLabelIsPlainText();
    void hostileInputStaysInert_data();
    void hostileInputStaysInert();
};

void NotionMarkupDisplayTest::render_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("rendered");

    // Tags.
    QTest::newRow("plain text") << u"Nothing <to> see & here"_s << u"Nothing <to> see & here"_s;
    QTest::newRow("callout keeps its text")
        << u"<callout icon=\"💡\" color=\"blue_bg\">Remember this</callout> after"_s
        << u"Remember this after"_s;
    QTest::newRow("details with a summary on one line")
        << u"<details><summary>Title</summary>Body</details>"_s << u"TitleBody"_s;
    QTest::newRow("tags spread over lines keep every line")
        << u"<toggle>\nInside\n</toggle>"_s << u"\nInside\n"_s;
    QTest::newRow("table tags")
        << u"<table><table-row><table-cell>a</table-cell><table-cell>b</table-cell></table-row></table>"_s
        << u"ab"_s;
    QTest::newRow("user and date mentions keep their text")
        << u"<mention-user url=\"user://1\">Alex</mention-user> on <mention-date start=\"2026-01-01\"/>"_s
        << u"Alex on "_s;
    QTest::newRow("self-closing with white space") << u"a<image source=\"x\" />b<pdf/>c"_s << u"abc"_s;
    QTest::newRow("columns is not column") << u"<columns><column>x</column></columns>"_s << u"x"_s;
    QTest::newRow("upper-case tags stay")
        << u"<CALLOUT>x</CALLOUT> <Callout>y</Callout>"_s << u"<CALLOUT>x</CALLOUT> <Callout>y</Callout>"_s;
    QTest::newRow("other tags stay") << u"<span>x</span><script>alert(1)</script><callouts>"_s
                                     << u"<span>x</span><script>alert(1)</script><callouts>"_s;
    QTest::newRow("angle bracket in attributes: the opening tag stays")
        << u"<callout a=\"<b>\">x</callout>"_s << u"<callout a=\"<b>\">x"_s;
    QTest::newRow("name must end the tag name") << u"<callout-box>x"_s << u"<callout-box>x"_s;

    // Code spans and fences.
    QTest::newRow("tag inside a code span stays") << u"see `<callout>` here"_s << u"see `<callout>` here"_s;
    QTest::newRow("tag across a span's edge stays")
        << u"<callout a=\"`\">x` <callout>"_s << u"<callout a=\"`\">x` "_s;
    QTest::newRow("tag beside a span goes") << u"`code`<callout>text"_s << u"`code`text"_s;
    QTest::newRow("double-backtick span")
        << u"``a ` <callout> b`` <callout>c"_s << u"``a ` <callout> b`` c"_s;
    QTest::newRow("escaped backtick opens no span") << u"\\`<callout>`"_s << u"\\``"_s;
    QTest::newRow("fenced tags stay, the fence lines too")
        << u"```js\n<callout>x</callout>\n```\n<callout>y</callout>"_s
        << u"```js\n<callout>x</callout>\n```\ny"_s;
    QTest::newRow("unclosed fence leaves the rest")
        << u"<callout>a</callout>\n```\n<callout>b</callout>\n\n<callout>c</callout>"_s
        << u"a\n```\n<callout>b</callout>\n\n<callout>c</callout>"_s;
    QTest::newRow("indented fence and four backticks toggle")
        << u" \t```\n<callout>x</callout>\n\u00A0````\n<callout>y</callout>"_s
        << u" \t```\n<callout>x</callout>\n\u00A0````\ny"_s;
    QTest::newRow("two backticks are no fence") << u"``\n<callout>x"_s << u"``\nx"_s;
    QTest::newRow("CR stays with its line") << u"<callout>a</callout>\r\nb\r"_s << u"a\r\nb\r"_s;

    // Page mentions.
    QTest::newRow("page mention of a loaded record, first match wins")
        << mention(u"url=\""_s + pageURL + u'"') << u"[Quarterly plan]("_s + pageURL + u')';
    QTest::newRow("opening tag, inner text, closing tag")
        << u"<mention-page url=\""_s + otherURL + u"\">Inner</mention-page>"_s
        << u"[Notion page]("_s + otherURL + u")Inner"_s;
    QTest::newRow("shared workspace page, first configured match")
        << mention(u"url=\""_s + commandCenterURL + u'"') << u"[Command center]("_s + commandCenterURL + u')';
    QTest::newRow("attribute name in any case, spaced")
        << mention(u"URL = \""_s + pageURL + u'"') << u"[Quarterly plan]("_s + pageURL + u')';
    QTest::newRow("no url") << mention(u"id=\"x\""_s) << u"Notion page"_s;
    QTest::newRow("url only inside data-source-url")
        << mention(u"data-source-url=\""_s + pageURL + u'"') << u"Notion page"_s;
    QTest::newRow("http address") << mention(u"url=\"http://www.notion.so/"_s + pageID + u'"')
                                  << u"Notion page"_s;
    QTest::newRow("closing mention tag is removed") << u"a</mention-page>b"_s << u"ab"_s;

    // Database mentions.
    QTest::newRow("database of a configured collection")
        << u"<database url=\""_s + pageURL +
               u"\" data-source-url=\"collection://ds-tasks-1\">Tasks db</database>"_s
        << u"[Tasks]("_s + pageURL + u")Tasks db"_s;
    QTest::newRow("unknown data source")
        << u"<database url=\""_s + pageURL + u"\" data-source-url=\"collection://other\"/>"_s
        << u"[Notion database]("_s + pageURL + u')';
    QTest::newRow("data source compared exactly")
        << u"<database url=\""_s + pageURL + u"\" data-source-url=\"collection://DS-TASKS-1\"/>"_s
        << u"[Notion database]("_s + pageURL + u')';
    QTest::newRow("unconfigured collection compares as the bare prefix")
        << u"<database data-source-url=\"collection://\"/>"_s << u"Decisions"_s;
    QTest::newRow("invalid address: label only") << u"<database url=\"https://example.com/"_s + pageID +
                                                        u"\" data-source-url=\"collection://ds-tasks-1\"/>"_s
                                                 << u"Tasks"_s;
}

void NotionMarkupDisplayTest::render()
{
    QFETCH(QString, markdown);
    QFETCH(QString, rendered);
    QCOMPARE(NotionMarkupDisplay::render(markdown, records()), rendered);
}

void NotionMarkupDisplayTest::notionURL_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("accepted");

    const auto row = [](const char *name, const QString &text, bool accepted) {
        QTest::newRow(name) << std::optional(text) << accepted;
    };
    QTest::newRow("no text") << std::optional<QString>() << false;
    row("web host", pageURL, true);
    row("bare host", u"https://notion.so/"_s + pageID, true);
    row("page-link form", u"https://www.notion.so/p/"_s + pageID, true);
    row("hyphenated upper-case id", u"https://www.notion.so/01234567-89AB-CDEF-0123-456789ABCDEF"_s, true);
    row("upper-case scheme and host", u"HTTPS://WWW.NOTION.SO/"_s + pageID, true);
    row("trailing slash", pageURL + u'/', true);
    row("http", u"http://www.notion.so/"_s + pageID, false);
    row("javascript", u"javascript:alert(1)"_s, false);
    row("file", u"file:///etc/passwd"_s, false);
    row("other host", u"https://example.com/"_s + pageID, false);
    row("look-alike host", u"https://www.notion.so.example.com/"_s + pageID, false);
    row("user name", u"https://user@www.notion.so/"_s + pageID, false);
    row("user name and password", u"https://user:secret@www.notion.so/"_s + pageID, false);
    row("port", u"https://www.notion.so:443/"_s + pageID, false);
    row("query", pageURL + u"?pvs=4"_s, false);
    row("empty query", pageURL + u'?', false);
    row("fragment", pageURL + u"#block"_s, false);
    row("three segments", u"https://www.notion.so/p/x/"_s + pageID, false);
    row("two segments without p", u"https://www.notion.so/team/"_s + pageID, false);
    row("encoded slash counts as a segment", u"https://www.notion.so/x%2F"_s + pageID, false);
    row("title slug before the id", u"https://www.notion.so/Plan-"_s + pageID, false);
    row("31 digits", pageURL.chopped(1), false);
    row("no path", u"https://www.notion.so"_s, false);
    row("space in the address", u"https://www.notion.so/ "_s + pageID, false);
    row("percent sign that encodes nothing", u"https://www.notion.so/%zz"_s + pageID, false);
    row("NUL", pageURL + u'\0', false);
    row("lone surrogate", pageURL + QChar(0xD800), false);
}

void NotionMarkupDisplayTest::notionURL()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, accepted);
    const std::optional<QUrl> url = NotionMarkupDisplay::notionURL(text);
    QCOMPARE(url.has_value(), accepted);
    if (url)
        QCOMPARE(url->toString(), QUrl(*text, QUrl::StrictMode).toString());
}

void NotionMarkupDisplayTest::attribute_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<std::optional<QString>>("value");

    QTest::newRow("plain") << u"url"_s << u"<mention-page url=\"a\">"_s << std::optional(u"a"_s);
    QTest::newRow("any case, spaced") << u"url"_s << u"<x\tUrL =\n \"a b\">"_s << std::optional(u"a b"_s);
    QTest::newRow("first of two") << u"url"_s << u"<x url=\"a\" url=\"b\">"_s << std::optional(u"a"_s);
    QTest::newRow("empty value is a value") << u"url"_s << u"<x url=\"\">"_s << std::optional(QString());
    QTest::newRow("kept as written") << u"url"_s << u"<x url=\" &amp; \">"_s << std::optional(u" &amp; "_s);
    QTest::newRow("never out of a longer name")
        << u"url"_s << u"<x data-source-url=\"a\">"_s << std::optional<QString>();
    QTest::newRow("after the longer name")
        << u"url"_s << u"<x data-source-url=\"a\" url=\"b\">"_s << std::optional(u"b"_s);
    QTest::newRow("at the very start") << u"url"_s << u"url=\"a\""_s << std::optional(u"a"_s);
    QTest::newRow("single quotes do not count") << u"url"_s << u"<x url='a'>"_s << std::optional<QString>();
    QTest::newRow("unclosed quote") << u"url"_s << u"<x url=\"a>"_s << std::optional<QString>();
    QTest::newRow("name with pattern characters")
        << u"a.b"_s << u"<x axb=\"1\" a.b=\"2\">"_s << std::optional(u"2"_s);
    QTest::newRow("absent") << u"url"_s << u"<x>"_s << std::optional<QString>();
}

void NotionMarkupDisplayTest::attribute()
{
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QFETCH(std::optional<QString>, value);
    QCOMPARE(NotionMarkupDisplay::attribute(name, tag), value);
}

void NotionMarkupDisplayTest::linkLabelIsPlainText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");

    QTest::newRow("brackets and backslash") << u"A [b] \\c"_s << u"A \\[b\\] \\\\c"_s;
    QTest::newRow("Markdown and HTML") << u"*x* `y` <b>&amp;"_s << u"\\*x\\* \\`y\\` \\<b\\>\\&amp\\;"_s;
    QTest::newRow("line breaks become spaces") << u"a\r\nb\u2028c\u0085d"_s << u"a  b c d"_s;
    QTest::newRow("letters and symbols stay") << u"Example · Plan é"_s << u"Example · Plan é"_s;
}

void NotionMarkupDisplayTest::linkLabelIsPlainText()
{
    QFETCH(QString, title);
    QFETCH(QString, label);
    const QList<WorkRecord> titled{record(pageID, title)};
    QCOMPARE(NotionMarkupDisplay::render(mention(u"url=\""_s + pageURL + u'"'), titled),
             u'[' + label + u"]("_s + pageURL + u')');
}

void NotionMarkupDisplayTest::hostileInputStaysInert_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("rendered");

    const QString million(1'000'000, u'x');
    QTest::newRow("script and image tags") << u"<script>x</script><img src=\"file:///etc/passwd\">"_s
                                           << u"<script>x</script><img src=\"file:///etc/passwd\">"_s;
    QTest::newRow("Markdown links are the view's to judge")
        << u"[a](javascript:alert(1)) [b](file:///etc/passwd) [c](https://u:p@h/)"_s
        << u"[a](javascript:alert(1)) [b](file:///etc/passwd) [c](https://u:p@h/)"_s;
    QTest::newRow("mentions to other schemes and user names")
        << mention(u"url=\"javascript:alert(1)\""_s) + mention(u"url=\"file:///etc/passwd\""_s) +
               mention(u"url=\"https://a@www.notion.so/"_s + pageID + u'"')
        << u"Notion pageNotion pageNotion page"_s;
    QTest::newRow("NUL passes through")
        << u"a"_s + QChar(0) + u"<callout>b</callout>"_s << u"a"_s + QChar(0) + u'b';
    // Broken UTF-16 cannot be matched: the line keeps its tags, shown as text.
    const QString broken = QChar(0xD800) + u"<callout>b</callout>"_s + QChar(0xDC00);
    QTest::newRow("lone surrogates keep their line as written")
        << broken + u"\n<callout>c</callout>"_s << broken + u"\nc"_s;
    QTest::newRow("a million characters") << million << million;
    QTest::newRow("a million angle brackets") << QString(1'000'000, u'<') << QString(1'000'000, u'<');
    QTest::newRow("a million backticks") << QString(1'000'000, u'`') << QString(1'000'000, u'`');
    QTest::newRow("an unclosed tag a million long") << u"<callout "_s + million << u"<callout "_s + million;
    QTest::newRow("many tags on one line")
        << u"<callout>x</callout>"_s.repeated(50'000) << u"x"_s.repeated(50'000);
    QTest::newRow("many unbalanced fences")
        << u"```\n<callout>x\n"_s.repeated(40'001)
        << u"```\n<callout>x\n```\nx\n"_s.repeated(20'000) + u"```\n<callout>x\n"_s;
    QTest::newRow("a backtick that never closes") << u"<callout>`"_s + million << u"`"_s + million;
}

void NotionMarkupDisplayTest::hostileInputStaysInert()
{
    QFETCH(QString, markdown);
    QFETCH(QString, rendered);
    QCOMPARE(NotionMarkupDisplay::render(markdown, records()), rendered);
}

PELM_TEST_CLASS(NotionMarkupDisplayTest)
#include "NotionMarkupDisplayTest.moc"

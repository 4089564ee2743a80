/*
 * Turns short Markdown texts into documents of one block per input line and compares the result
 * with literal lists. The helpers walk a finished document block by block and run by run and
 * reduce it to strings or a count, so an expectation reads like the document itself. The tests
 * start with the line rules and inline styles, go on to how an anchor leads back to an address and
 * what must not be loaded or shown, and end with length limits and malformed input. Links take two
 * steps: the text carries an index, and link() turns that index into an address.
 */
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/reader/SafeNotionDocument.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// How a block shows its line: its rule, read back from the formats the document was given.
QString ruleOf(const QTextBlock &block)
{
    // The first match wins, and block formats come before fonts, so a gap, list item or quote is
    // named whatever font it has.
    const QTextBlockFormat format = block.blockFormat();
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        return u"gap"_s;
    if (block.textList())
        return format.marker() == QTextBlockFormat::MarkerType::Checked     ? u"checked"_s
               : format.marker() == QTextBlockFormat::MarkerType::Unchecked ? u"unchecked"_s
                                                                            : u"bullet"_s;
    // A quote is told only by its left margin of exactly 12; with another margin it would be named
    // after its font.
    if (format.leftMargin() == 12)
        return u"quote"_s;
    // This is the block's own character format, not that of its first run, so a line that begins
    // with bold text still counts as body.
    const QFont font = block.charFormat().font();
    if (font == PelmFont::sans(17, QFont::DemiBold))
        return u"title2"_s;
    if (font == PelmFont::sans(15, QFont::DemiBold))
        return u"title3"_s;
    if (font == PelmFont::sans(13, QFont::DemiBold))
        return u"headline"_s;
    if (font == PelmFont::sans(11, QFont::Normal))
        return u"caption"_s;
    // A font outside the five rules gets a name of its own, so a changed size or weight fails the
    // comparison instead of passing as body.
    return font == PelmFont::sans(13, QFont::Normal) ? u"body"_s : u"unknown font"_s;
}

QStringList rules(const QTextDocument &document)
{
    QStringList rules;
    // A gap is listed without its text, so its entry is "gap: " whatever characters the block
    // holds.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        rules.append(ruleOf(block) + u": "_s + (ruleOf(block) == u"gap" ? QString() : block.text()));
    return rules;
}

// Every run of the document with an anchor, in order, as "text -> anchor".
QStringList anchors(const QTextDocument &document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A run ends where the format changes, so one link with mixed styles gives several entries
        // with the same anchor.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                found.append(it.fragment().text() + u" -> "_s + it.fragment().charFormat().anchorHref());
        }
    }
    return found;
}

int imageCount(const QTextDocument &document)
{
    int images = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    return images;
}

} // namespace

// The class is declared in a source file, so moc's output has to be included at the end of it. A
// slot ending in _data supplies the rows for the slot of the same name without the ending.
class SafeNotionDocumentTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }

    void lineRules_data();
    void lineRules();
    void inlineMarkdownKeepsItsStyles();
    void linksAreParsedStrictlyOnce();
    void plainTextNeverBecomesALink();
    void nothingIsLoaded();
    void linkTitlesBecomeNoToolTips();
    void longTextIsShortenedAndCrowdedLinesShownAsWritten();
    void hostileTextStaysOneBlockPerLine_data();
    void hostileTextStaysOneBlockPerLine();
};

void SafeNotionDocumentTests::lineRules_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("rules");

    // One to three number signs make a heading; with four the line stays body text and keeps its
    // signs.
    QTest::newRow("headings") << u"# Two\n## Three\n### Head\n#### Four"_s
                              << QStringList{u"title2: Two"_s, u"title3: Three"_s, u"headline: Head"_s,
                                             u"body: #### Four"_s};
    // Only a lower-case x ticks a box. "[X]" falls through to the bullet rule and stays in the
    // text.
    QTest::newRow("boxes and bullets")
        << u"- [x] done\n- [ ] open\n- [X] upper\n- item\n* star"_s
        << QStringList{u"checked: done"_s, u"unchecked: open"_s, u"bullet: [X] upper"_s, u"bullet: item"_s,
                       u"bullet: star"_s};
    // A line that is just an image keeps its Markdown source after the label, title included; only
    // the indentation goes.
    QTest::newRow("image line is plain text")
        << u"  ![shot](https://h/i.png \"t\")"_s
        << QStringList{u"caption: Image or embed: ![shot](https://h/i.png \"t\")"_s};
    QTest::newRow("quote") << u"> said *so*"_s << QStringList{u"quote: said so"_s};
    // CR and LF each end a line, so "a\r\nb" has an empty line in the middle. A line of space, tab
    // and ideographic space counts as blank too.
    QTest::newRow("blank lines are gaps, CR LF adds one")
        << u"a\r\nb\n \t\u3000\nc"_s
        << QStringList{u"body: a"_s, u"gap: "_s, u"body: b"_s, u"gap: "_s, u"body: c"_s};
    // QTextDocument gives U+2028 and U+2029 a meaning of its own, so they have to be split off
    // before the text goes in. Five separators give six blocks.
    QTest::newRow("every line break ends a line")
        << u"a\u2028b\u2029c\u0085d\u000Be\u000Cf"_s
        << QStringList{u"body: a"_s, u"body: b"_s, u"body: c"_s, u"body: d"_s, u"body: e"_s, u"body: f"_s};
    QTest::newRow("indentation is lost") << u"\t  indented"_s << QStringList{u"body: indented"_s};
    // A quote needs the sign, a space and some text, so "> " and ">quote" are both body. A fence
    // opens nothing: the lines after it are still judged one by one, and "===" leaves the line
    // above it alone.
    QTest::newRow("other block starts stay text")
        << u"1. one\n2) two\n---\n***\n___\n+ plus\n> \n>quote\n```js\n~~~\n    code\n[a]: https://x\n===\n|a|b|"_s
        << QStringList{u"body: 1. one"_s, u"body: 2) two"_s, u"body: ---"_s,  u"body: ***"_s,
                       u"body: ___"_s,    u"body: + plus"_s, u"body: >"_s,    u"body: >quote"_s,
                       u"body: ```js"_s,  u"body: ~~~"_s,    u"body: code"_s, u"body: [a]: https://x"_s,
                       u"body: ==="_s,    u"body: |a|b|"_s};
    // One line rule applies per line; what follows the bullet is read for inline marks only.
    QTest::newRow("a bullet of block starts")
        << u"- # not a heading\n- > nor a quote"_s
        << QStringList{u"bullet: # not a heading"_s, u"bullet: > nor a quote"_s};
    QTest::newRow("HTML is text") << u"<script>alert(1)</script><b>x</b>\n<img src=\"file:///etc/passwd\">"_s
                                  << QStringList{u"body: <script>alert(1)</script><b>x</b>"_s,
                                                 u"body: <img src=\"file:///etc/passwd\">"_s};
    QTest::newRow("entities are decoded as Markdown does") << u"a &amp; b"_s << QStringList{u"body: a & b"_s};
    // Empty text is still one line, so the document has one gap and not zero lines.
    QTest::newRow("empty text") << QString() << QStringList{u"gap: "_s};
}

void SafeNotionDocumentTests::lineRules()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, rules);
    const auto document = SafeNotionDocument::build(markdown, ColorScheme::light);
    // The fetched variable hides the helper of the same name, hence the leading "::".
    QCOMPARE(::rules(*document), rules);
    QCOMPARE(document->lineCount(), rules.size());
}

void SafeNotionDocumentTests::inlineMarkdownKeepsItsStyles()
{
    const auto document = SafeNotionDocument::build(
        u"**bold** *it* `code` ~~gone~~ [link](https://www.notion.so/x)"_s, ColorScheme::dark);
    const QTextBlock block = document->begin();
    QCOMPARE(block.text(), u"bold it code gone link"_s);
    // The five words differ, so none replaces another in the map. The spaces between them share
    // one key, which is not looked up.
    QHash<QString, QTextCharFormat> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        formats.insert(it.fragment().text(), it.fragment().charFormat());
    QCOMPARE(formats.value(u"bold"_s).font(), PelmFont::sans(13, QFont::Bold));
    QCOMPARE(formats.value(u"code"_s).font(), PelmFont::mono(12, QFont::Normal));
    QVERIFY(formats.value(u"it"_s).font().italic());
    QVERIFY(formats.value(u"gone"_s).font().strikeOut());
    QVERIFY(formats.value(u"link"_s).isAnchor());
    QVERIFY(formats.value(u"link"_s).fontUnderline());
    // Colours are the dark appearance's ink.
    QCOMPARE(formats.value(u"bold"_s).foreground().color(), BrandColors::ink().resolved(ColorScheme::dark));
}

void SafeNotionDocumentTests::linksAreParsedStrictlyOnce()
{
    // The first two links share an address, so five links get the indexes 0, 0, 1, 2, 3, and the
    // numbering runs on from the first line into the second.
    const auto document = SafeNotionDocument::build(
        u"[a](https://ok.example/p?q=1) [**b**](https://ok.example/p?q=1) [c](http://x.example)\n"
        u"[d](<https://bad host/>) [e](javascript:alert(1))"_s,
        ColorScheme::light);
    // One anchor per address, however many runs show it; the anchor is only an index.
    QCOMPARE(anchors(*document),
             (QStringList{u"a -> 0"_s, u"b -> 0"_s, u"c -> 1"_s, u"d -> 2"_s, u"e -> 3"_s}));
    QCOMPARE(document->link(u"0"_s), std::optional(QUrl(u"https://ok.example/p?q=1"_s)));
    QCOMPARE(document->link(u"1"_s), std::optional(QUrl(u"http://x.example"_s)));
    // The space in the host fails strict parsing. The run keeps its anchor, but the index leads to
    // no address.
    QCOMPARE(document->link(u"2"_s), std::nullopt);
    // Building does not judge the scheme: this parses, so it is returned. The view decides later
    // whether a click may open it.
    QCOMPARE(document->link(u"3"_s), std::optional(QUrl(u"javascript:alert(1)"_s)));
    QCOMPARE(document->link(u"4"_s), std::nullopt);
    // Only an index is accepted; an address handed in directly finds nothing, even one the
    // document contains.
    QCOMPARE(document->link(u"https://ok.example/p?q=1"_s), std::nullopt);
}

void SafeNotionDocumentTests::plainTextNeverBecomesALink()
{
    const auto document = SafeNotionDocument::build(
        u"see https://example.com, www.example.com, mail a@b.example and /etc/passwd"_s, ColorScheme::light);
    QVERIFY(anchors(*document).isEmpty());
}

void SafeNotionDocumentTests::nothingIsLoaded()
{
    // The picture really exists and can be read, so an attempt to load it would succeed and show
    // up below. A missing file would let the test pass for the wrong reason.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"shot.png"_s);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
    const QString address = QUrl::fromLocalFile(path).toString();

    const auto document = SafeNotionDocument::build(u"before ![a]("_s + address + u") after\n![b]("_s +
                                                        address + u")\n<img src=\""_s + address + u"\">"_s,
                                                    ColorScheme::light);
    // Setting a width and asking for the size forces a layout, the moment at which a document
    // fetches its images.
    document->setTextWidth(400);
    QVERIFY(document->size().height() > 0);
    QCOMPARE(imageCount(*document), 0);
    // Within a line the image becomes the label and its address, and the alternative text is
    // dropped.
    QCOMPARE(document->begin().text(), u"before Image or embed: "_s + address + u" after"_s);
    // QTextDocument::resource() tries to load what it does not hold yet, so this asks for the file
    // outright.
    QVERIFY(!document->resource(QTextDocument::ImageResource, QUrl(address)).isValid());
}

void SafeNotionDocumentTests::linkTitlesBecomeNoToolTips()
{
    // Qt's Markdown import turns a link title into a tool tip, and tool tips render rich text, so
    // this title could ask for a file.
    const auto document = SafeNotionDocument::build(
        u"[a](https://ok.example \"<img src='file:///etc/passwd'>\")"_s, ColorScheme::light);
    const QTextBlock block = document->begin();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        QCOMPARE(it.fragment().charFormat().toolTip(), QString());
}

void SafeNotionDocumentTests::longTextIsShortenedAndCrowdedLinesShownAsWritten()
{
    // 10'000 line ends plus "more" make 10'001 lines, one above the limit.
    const auto lines =
        SafeNotionDocument::build(u"line\n"_s.repeated(10'000) + u"more"_s, ColorScheme::light);
    QCOMPARE(lines->lineCount(), 10'000);
    QVERIFY(lines->shortened());
    // 70'000 times 6 is 420'000 characters on one line. 400'000 are kept, and characterCount()
    // adds one for the end of the block.
    const auto characters = SafeNotionDocument::build(u"words "_s.repeated(70'000), ColorScheme::light);
    QCOMPARE(characters->characterCount(), 400'001);
    QVERIFY(characters->shortened());
    QCOMPARE(characters->wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Exactly 10'000 lines, so nothing is cut.
    const auto whole = SafeNotionDocument::build(u"line\n"_s.repeated(9'999) + u"last"_s, ColorScheme::light);
    QVERIFY(!whole->shortened());

    // Past 200 marks a line keeps its marks as text; one long unbroken run wraps anywhere.
    const QString crowded = u"*a*"_s.repeated(101);
    // 101 times "*a*" has 202 asterisks and stays as written. The second line has exactly 200 and
    // is still parsed; its trailing space is dropped, which leaves 99 times "a " and a last "a".
    const auto document =
        SafeNotionDocument::build(crowded + u'\n' + u"*a* "_s.repeated(100), ColorScheme::light);
    QCOMPARE(document->begin().text(), crowded);
    QCOMPARE(document->begin().next().text(), u"a "_s.repeated(99) + u'a');
    QCOMPARE(SafeNotionDocument::build(QString(2'001, u'x'), ColorScheme::light)->wrapMode(),
             QTextOption::WrapAnywhere);
}

void SafeNotionDocumentTests::hostileTextStaysOneBlockPerLine_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("lines");

    QTest::newRow("a million characters") << QString(1'000'000, u'x') << 1;
    QTest::newRow("a million asterisks") << QString(1'000'000, u'*') << 1;
    // 300'000 characters are fewer than the 400'000 kept above, so the length limit does not
    // shorten this line.
    QTest::newRow("nested brackets") << u"["_s.repeated(100'000) + u"]("_s.repeated(100'000) << 1;
    // Four lines a thousand times, plus the empty line after the last line end, make 4'001. A
    // fence that swallowed its followers would give fewer.
    QTest::newRow("unbalanced fences") << u"```\n`\n````\n~~~\n"_s.repeated(1'000) << 4'001;
    // The NUL must not end the text early, and half a surrogate pair must not swallow the line end
    // next to it.
    QTest::newRow("NUL and lone surrogates")
        << u"a"_s + QChar(0) + u"b\n"_s + QChar(0xD800) + u"c\n"_s + QChar(0xDC00) << 3;
}

void SafeNotionDocumentTests::hostileTextStaysOneBlockPerLine()
{
    QFETCH(QString, markdown);
    QFETCH(int, lines);
    const auto document = SafeNotionDocument::build(markdown, ColorScheme::light);
    QCOMPARE(document->lineCount(), lines);
    // Counted separately from the lines, because a separator left in the text would split a line
    // into more blocks.
    QCOMPARE(document->blockCount(), lines);
    QCOMPARE(imageCount(*document), 0);
}

PELM_TEST_CLASS(SafeNotionDocumentTests)
#include "SafeNotionDocumentTests.moc"

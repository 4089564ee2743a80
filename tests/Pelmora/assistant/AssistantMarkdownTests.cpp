/*
 * Checks Markdown answers in two stages. The first compares what the parser returns, with blocks
 * and inline spans flattened into short strings so that a failed row can be read at once. The
 * second builds the text document for an answer and looks at the result itself: the font face each
 * fragment gets, the pixels around a table or code block, and where a long answer stops. Expected
 * values live in the data tables, and the bounds on long answers come from the parser's own
 * constants, so those rows follow when a bound changes.
 */
#include "Pelmora/assistant/AssistantAnswerDocument.h"
#include "Pelmora/assistant/AssistantMarkdown.h"
#include "Pelmora/design/PelmFont.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextFrame>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// Each block as one short line: "p:", "h2:", "b:", "n[1.]:", "q:", "code:", "table:", "hr".
QStringList describe(const QList<AssistantBlock> &blocks)
{
    using Kind = AssistantBlock::Kind;
    // The switch below has no default, so a compiler that warns about unhandled enumerators points
    // here when a block kind is added.
    QStringList lines;
    for (const AssistantBlock &block : blocks) {
        switch (block.kind) {
        case Kind::paragraph:
            lines.append(u"p:"_s + block.text);
            break;
        case Kind::heading:
            lines.append(u"h%1:"_s.arg(block.level) + block.text);
            break;
        case Kind::bullet:
            lines.append(u"b:"_s + block.text);
            break;
        case Kind::numbered:
            lines.append(u"n["_s + block.marker + u"]:"_s + block.text);
            break;
        case Kind::quote:
            lines.append(u"q:"_s + block.text);
            break;
        case Kind::code:
            // `replace()` changes its string in place, so it works on a copy. The visible sign
            // keeps a block of several lines on one line: `a` and `b` on two lines read
            // `code:a⏎b`.
            lines.append(u"code:"_s + QString(block.text).replace(u'\n', u'⏎'));
            break;
        case Kind::table: {
            QStringList rows;
            // Cells are joined with `|` and rows with ` / `, so an empty cell shows as two bars
            // side by side or a bar at the end.
            for (const QStringList &row : block.rows)
                rows.append(row.join(u'|'));
            lines.append(u"table:"_s + rows.join(u" / "_s));
            break;
        }
        case Kind::divider:
            lines.append(u"hr"_s);
            break;
        }
    }
    return lines;
}

// Each span as its text with its marks: "**b**", "*i*", "`c`", "~~s~~", "[t](url)".
QString spans(const QList<InlineSpan> &runs)
{
    // Marks are wrapped from the inside out in a fixed order: code, emphasis, strong, strike,
    // link. A span with both emphasis and strong becomes `*much*`, then `***much***`. The braces
    // show where one span ends and the next begins, so `{a}{b}` and `{ab}` differ even without
    // marks.
    QString out;
    for (const InlineSpan &span : runs) {
        QString text = span.text;
        if (span.code)
            text = u'`' + text + u'`';
        if (span.emphasis)
            text = u'*' + text + u'*';
        if (span.strong)
            text = u"**"_s + text + u"**"_s;
        if (span.strike)
            text = u"~~"_s + text + u"~~"_s;
        if (span.link)
            text = u'[' + text + u"]("_s + *span.link + u')';
        out += u'{' + text + u'}';
    }
    return out;
}

// The face the font database gives for the first fragment of `document` that reads `text`, as
// "family style", with " italic" and " struck" where they apply; empty when no fragment reads so.
QString drawnFace(const QTextDocument &document, const QString &text)
{
    // Walks the blocks in document order, including those inside tables and code frames, and stops
    // at the first match.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run with one format, so the whole run has to match: `Done ` with its
            // space is a fragment of its own when a marked word follows it.
            if (it.fragment().text() != text)
                continue;
            const QFont font = it.fragment().charFormat().font();
            // QFontInfo describes the font that was matched, while QFont only holds what was asked
            // for, so a weight that could not be applied shows up here.
            const QFontInfo drawn(font);
            QString face = drawn.family() + u' ' + drawn.styleName();
            if (drawn.italic())
                face += u" italic"_s;
            // A strike-out is a line drawn over the glyphs, not a property of the face, so it is
            // read from the requested font.
            if (font.strikeOut())
                face += u" struck"_s;
            return face;
        }
    }
    return {};
}

} // namespace

// The answers' Markdown: the line rules in their order, the table reader, and the inline marks,
// none of which ever reads HTML.
class AssistantMarkdownTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBlocks_data();
    void readsBlocks();
    void readsInlineMarks_data();
    void readsInlineMarks();
    void aCrowdedTextIsShownAsWritten();
    void answersDrawTheirMarks_data();
    void answersDrawTheirMarks();
    void framesLeaveNoEmptyLine_data();
    void framesLeaveNoEmptyLine();
    void longAnswersAreCutWithANote_data();
    void longAnswersAreCutWithANote();
};

void AssistantMarkdownTests::readsBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("empty") << QString() << QStringList();
    // A line of only spaces or tabs counts as blank.
    QTest::newRow("blank lines only") << u"\n  \n\t\n"_s << QStringList();
    QTest::newRow("two lines are one paragraph") << u"One\ntwo"_s << QStringList{u"p:One two"_s};
    QTest::newRow("a blank line parts them") << u"One\n\ntwo"_s << QStringList{u"p:One"_s, u"p:two"_s};
    QTest::newRow("CRLF as LF") << u"One\r\ntwo\r\n\r\n- three"_s
                                << QStringList{u"p:One two"_s, u"b:three"_s};
    // A heading needs one to four hashes and then a space. Five hashes, no space, or a tab instead
    // of the space leave the line as text, and each such line stays a paragraph of its own instead
    // of joining its neighbour.
    QTest::newRow("heading levels") << u"# One\n#### Four\n##### Five\n#Tight\n#\tTab"_s
                                    << QStringList{u"h1:One"_s, u"h4:Four"_s, u"p:##### Five"_s,
                                                   u"p:#Tight"_s, u"p:#\tTab"_s};
    // Only the one space that ends the marker is taken: of three spaces, two stay in the text.
    QTest::newRow("heading keeps further spaces") << u"##   Wide"_s << QStringList{u"h2:  Wide"_s};
    // A line starting with a hash ends the paragraph above it even when it is no heading itself.
    QTest::newRow("a hash line ends a paragraph")
        << u"Text\n#nope\n## Yes"_s << QStringList{u"p:Text"_s, u"p:#nope"_s, u"h2:Yes"_s};
    // Indentation before a bullet is dropped and makes no nested list, but the space after the
    // sign is required, so `-four` is text.
    QTest::newRow("bullets of three kinds, indented alike")
        << u"- one\n* two\n   • three\n-four"_s
        << QStringList{u"b:one"_s, u"b:two"_s, u"b:three"_s, u"p:-four"_s};
    // Only exactly three hyphens or three asterisks make a divider. `___` and `----` are ordinary
    // lines and join into one paragraph, and `* * *` starts with a bullet sign and a space, so it
    // is a bullet with the text `* *`.
    QTest::newRow("dividers and not")
        << u"---\n***\n___\n----\n* * *"_s << QStringList{u"hr"_s, u"hr"_s, u"p:___ ----"_s, u"b:* *"_s};
    // The marker is kept as typed and not counted anew, so a list may start at 3. Extra spaces
    // after it are dropped, unlike in a heading. `3.14` has no space after its dot and stays text.
    QTest::newRow("numbers as written")
        << u"3. three\n1) one\n10.  ten\n3.14 is pi"_s
        << QStringList{u"n[3.]:three"_s, u"n[1)]:one"_s, u"n[10.]:ten"_s, u"p:3.14 is pi"_s};
    // The language name and any text after the closing backticks are dropped. Inside, nothing is
    // trimmed or joined: the two signs in a row are the end of the first line and the blank line.
    QTest::newRow("fence keeps indentation and blank lines")
        << u"```swift\n  let a = 1\n\n  b\n``` trailing\nafter"_s
        << QStringList{u"code:  let a = 1⏎⏎  b"_s, u"p:after"_s};
    QTest::newRow("empty fence") << u"```\n```"_s << QStringList{u"code:"_s};
    // An answer may break off inside a code block, so a missing end takes everything to the last
    // line, and `# b` is not read as a heading there.
    QTest::newRow("unclosed fence takes the rest") << u"```\na\n# b"_s << QStringList{u"code:a⏎# b"_s};
    // The separator line only marks the table and gives no row. Its alignment colons are accepted
    // and leave no trace in the rows.
    QTest::newRow("table with outer pipes")
        << u"| A | B |\n|---|:--:|\n| 1 | 2 |"_s << QStringList{u"table:A|B / 1|2"_s};
    QTest::newRow("table without outer pipes")
        << u"A | B\n--- | ---\n1 | 2"_s << QStringList{u"table:A|B / 1|2"_s};
    // The widest row decides the column count, here three. The header gains one empty cell
    // (`A|B|`), and the row with one cell gains two (`1||`).
    QTest::newRow("short rows filled, long rows widen")
        << u"|A|B|\n|-|-|\n|1|\n|1|2|3|"_s << QStringList{u"table:A|B| / 1|| / 1|2|3"_s};
    // After the blank line `|2|` has no separator under it, so it is a paragraph with its pipes
    // kept.
    QTest::newRow("table ends at a line without a pipe")
        << u"|A|\n|-|\n|1|\n\n|2|"_s << QStringList{u"table:A / 1"_s, u"p:|2|"_s};
    // Only the line directly under the header is a separator; a later one is data, with `-` as its
    // cell.
    QTest::newRow("a second separator is a data row") << u"|A|\n|-|\n|-|"_s << QStringList{u"table:A / -"_s};
    QTest::newRow("pipes without a separator are text")
        << u"a | b\nc | d"_s << QStringList{u"p:a | b c | d"_s};
    // A header with its separator ends the paragraph above without a blank line. The header alone
    // is already a table.
    QTest::newRow("a table ends a paragraph")
        << u"Intro\n|A|\n|-|"_s << QStringList{u"p:Intro"_s, u"table:A"_s};
    // Quoted lines are not joined as paragraph lines are, and the space after the sign is
    // required.
    QTest::newRow("quotes one a line")
        << u"> one\n> two\n>three"_s << QStringList{u"q:one"_s, u"q:two"_s, u"p:>three"_s};
    QTest::newRow("raw HTML stays text")
        << u"<img src=\"https://x/y.png\">\n<script>alert(1)</script>"_s
        << QStringList{u"p:<img src=\"https://x/y.png\"> <script>alert(1)</script>"_s};
}

void AssistantMarkdownTests::readsBlocks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    QCOMPARE(describe(AssistantMarkdown::parse(text)), blocks);
}

void AssistantMarkdownTests::readsInlineMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spans");

    QTest::newRow("plain") << u"Two tasks are late."_s << u"{Two tasks are late.}"_s;
    // Underscores work like asterisks: two for strong, one for emphasis.
    QTest::newRow("strong and emphasis") << u"**Late** and *soon* and __now__ and _then_"_s
                                         << u"{**Late**}{ and }{*soon*}{ and }{**now**}{ and }{*then*}"_s;
    // The outer mark is split where the inner one starts, and the inner run carries both. The
    // closing `***` ends both at once.
    QTest::newRow("nested") << u"**very *much***"_s << u"{**very **}{***much***}"_s;
    QTest::newRow("code keeps marks") << u"run `a *b* c`"_s << u"{run }{`a *b* c`}"_s;
    // A code span closes only at a run of as many backticks as opened it, so the single one inside
    // is content.
    QTest::newRow("double backticks") << u"``a`b``"_s << u"{`a`b`}"_s;
    QTest::newRow("strike") << u"~~gone~~"_s << u"{~~gone~~}"_s;
    // A link with marks inside becomes several spans, and each carries the full address, so the
    // whole text stays one link.
    QTest::newRow("link with marks")
        << u"see [the **plan**](https://example.com/p)"_s
        << u"{see }{[the ](https://example.com/p)}{[**plan**](https://example.com/p)}"_s;
    // Parentheses are counted inside an address: the first `)` closes the inner pair and the
    // second ends the link.
    QTest::newRow("balanced parentheses in an address")
        << u"[w](https://example.com/a_(b)) end"_s << u"{[w](https://example.com/a_(b))}{ end}"_s;
    // The parser passes the address on without judging its scheme.
    QTest::newRow("file and custom-scheme links are still only addresses")
        << u"[a](file:///etc/passwd)"_s << u"{[a](file:///etc/passwd)}"_s;
    // The `!` in front keeps the whole construct as text, so an image becomes neither a picture
    // nor a link.
    QTest::newRow("image stays as written")
        << u"![logo](https://example.com/l.png)"_s << u"{![logo](https://example.com/l.png)}"_s;
    // The first asterisk has spaces on both sides and the second finds no partner, so both are
    // shown.
    QTest::newRow("unclosed marks are literal") << u"2 * 3 and *open"_s << u"{2 * 3 and *open}"_s;
    // An underscore between letters is part of the word, so `case` is not emphasised.
    QTest::newRow("snake_case is a word") << u"use snake_case_name"_s << u"{use snake_case_name}"_s;
    // The backslash is taken away and the sign after it loses its meaning as a mark.
    QTest::newRow("escapes") << u"\\*not\\* \\[x\\]"_s << u"{*not* [x]}"_s;
    QTest::newRow("HTML and entities are text") << u"<b>x</b> &amp;"_s << u"{<b>x</b> &amp;}"_s;
    QTest::newRow("brackets without an address") << u"[x] done"_s << u"{[x] done}"_s;
    // Backticks that run to the end of the text open nothing, and nothing past the end is read.
    QTest::newRow("a lone backtick") << u"`"_s << u"{`}"_s;
    QTest::newRow("backticks ending the text") << u"wait ``"_s << u"{wait ``}"_s;
    // The single backtick at the end does not match the two that opened, so all three are shown.
    QTest::newRow("an unclosed code span at the end") << u"``a`"_s << u"{``a`}"_s;
}

void AssistantMarkdownTests::readsInlineMarks()
{
    QFETCH(QString, text);
    QFETCH(QString, spans);
    QCOMPARE(::spans(AssistantMarkdown::inlineSpans(text)), spans);
}

void AssistantMarkdownTests::aCrowdedTextIsShownAsWritten()
{
    // Read mark by mark, this would give 600 spans: an emphasised `a` and a space, 300 times. A
    // text this crowded is returned as one plain span instead, with its asterisks still in it, so
    // nothing is lost.
    const QString crowded = u"*a* "_s.repeated(300);
    const QList<InlineSpan> shown = AssistantMarkdown::inlineSpans(crowded);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.constFirst().text, crowded);
    QVERIFY(!shown.constFirst().emphasis);
}

void AssistantMarkdownTests::answersDrawTheirMarks_data()
{
    // `face` is expected for the marked word and `plainFace` for the words before it, which shows
    // that the mark neither fails nor spreads.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("plainFace");

    const QString regular = u"IBM Plex Sans Regular"_s;
    const QString bold = u"IBM Plex Sans Bold"_s;
    QTest::newRow("strong in a paragraph") << u"Done **ok**"_s << u"ok"_s << bold << regular;
    QTest::newRow("strong in a bullet") << u"- Done **ok**"_s << u"ok"_s << bold << regular;
    QTest::newRow("strong in a numbered item") << u"1. Done __ok__"_s << u"ok"_s << bold << regular;
    // A heading's plain words are already drawn heavier than body text, so strong has to stand out
    // against Medium, not Regular.
    QTest::newRow("strong in a heading, over its semibold")
        << u"## Done **ok**"_s << u"ok"_s << bold << u"IBM Plex Sans Medium"_s;
    // A quote is slanted throughout; strong changes the weight and must keep the slant.
    QTest::newRow("strong in a quote stays italic")
        << u"> Done **ok**"_s << u"ok"_s << u"IBM Plex Sans Bold italic"_s
        << u"IBM Plex Sans Regular italic"_s;
    QTest::newRow("strong emphasis") << u"Done ***ok***"_s << u"ok"_s << u"IBM Plex Sans Bold italic"_s
                                     << regular;
    QTest::newRow("strong link") << u"Done [**ok**](https://example.com)"_s << u"ok"_s << bold << regular;
    QTest::newRow("emphasis") << u"Done *ok*"_s << u"ok"_s << u"IBM Plex Sans Regular italic"_s << regular;
    QTest::newRow("code") << u"Done `ok`"_s << u"ok"_s << u"IBM Plex Mono Regular"_s << regular;
    QTest::newRow("strike") << u"Done ~~ok~~"_s << u"ok"_s << u"IBM Plex Sans Regular struck"_s << regular;
}

// What is drawn, not only what the format asks for: a brand face chosen by name ignores a weight
// set on top of it.
void AssistantMarkdownTests::answersDrawTheirMarks()
{
    QFETCH(QString, answer);
    QFETCH(QString, marked);
    QFETCH(QString, face);
    QFETCH(QString, plainFace);
    // The fonts have to be registered before the document is built and asked for its faces, or the
    // database would answer with a substitute.
    PelmTest::DesignSystem::registerBundleAssets();
    const auto document = AssistantAnswerDocument::build(answer, ColorScheme::light);
    QCOMPARE(drawnFace(*document, marked), face);
    QCOMPARE(drawnFace(*document, u"Done "_s), plainFace);
}

void AssistantMarkdownTests::framesLeaveNoEmptyLine_data()
{
    // An empty `after` means nothing follows the frame, and only those rows go on to the check of
    // the drawn pixels.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("after");

    QTest::newRow("a table alone") << u"| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |"_s << QString();
    QTest::newRow("a table last") << u"Rows:\n| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |"_s << QString();
    QTest::newRow("code last") << u"Run:\n```\nmake\n```"_s << QString();
    QTest::newRow("text after a table")
        << u"| A | B |\n|---|---|\n| 1 | 2 |\n\nNext step"_s << u"Next step"_s;
    QTest::newRow("text after code") << u"```\nmake\n```\nNext step"_s << u"Next step"_s;
}

// The document keeps a block before and after every frame: the one after carries what follows,
// and when nothing does, or the frame opens the answer, it takes no room. Inside, a frame's ground
// reaches its inset past the text and no further.
void AssistantMarkdownTests::framesLeaveNoEmptyLine()
{
    QFETCH(QString, answer);
    QFETCH(QString, after);
    const auto document = AssistantAnswerDocument::build(answer, ColorScheme::light);
    // Gives the layout a width, so that the document has a settled size to draw at.
    document->setTextWidth(480);
    const QList<QTextFrame *> frames = document->rootFrame()->childFrames();
    QCOMPARE(frames.size(), 1);
    // One position past the frame lies in the block that follows it. It exists even when the frame
    // ends the answer, and its text is then empty.
    QCOMPARE(document->findBlock(frames.constFirst()->lastPosition() + 1).text(), after);
    // With text below the frame, the lowest drawn row would belong to that text and not to the
    // frame's ground.
    if (!after.isEmpty())
        return;

    // Drawn on a colour no answer uses: the frame's ground is the colour of the last drawn row.
    QImage image(document->size().toSize(), QImage::Format_RGB32);
    const QColor unused(255, 0, 255);
    image.fill(unused);
    QPainter painter(&image);
    document->drawContents(&painter);
    painter.end();
    int groundBottom = -1;
    int textBottom = -1;
    // Scans upwards and stops at the lowest row with text. The first drawn pixel met fixes the
    // bottom of the ground.
    for (int y = image.height() - 1; y >= 0 && textBottom < 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == unused)
                continue;
            if (groundBottom < 0)
                groundBottom = y;
            // Each pixel is compared with the ground's last row in the same column. One that
            // differs from it is taken for text, so the ground's own colour needs no value here.
            if (pixel != image.pixelColor(x, groundBottom) && pixel != unused) {
                textBottom = y;
                break;
            }
        }
    }
    QVERIFY(groundBottom >= 0 && textBottom >= 0);
    // The ground reaches the last row, so the block after the frame takes no height.
    QCOMPARE(groundBottom, image.height() - 1);
    // An answer that starts with a letter has a line of text above its frame; the others open with
    // the frame itself.
    if (!answer.front().isLetter()) {
        // Opening the answer, the frame's ground starts at its top.
        QVERIFY(image.pixelColor(0, 0) != unused);
    }
    // The inset, and the room a line keeps under letters without descenders.
    const int inset = 12;
    // Takes the deeper descent of the body and code fonts, so one bound serves tables and code
    // alike. It is rounded up and given three more pixels: a descent of 3.2 would give 4 + 3 = 7,
    // allowing 19 rows with the inset.
    const qreal descent = std::max(QFontMetricsF(PelmFont::sans(13, QFont::Normal)).descent(),
                                   QFontMetricsF(PelmFont::mono(11.5, QFont::Normal)).descent());
    const int underLetters = int(std::ceil(descent)) + 3;
    QVERIFY2(groundBottom - textBottom <= inset + underLetters,
             qPrintable(u"%1 under the text"_s.arg(groundBottom - textBottom)));
}

void AssistantMarkdownTests::longAnswersAreCutWithANote_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("lastBlocks");
    QTest::addColumn<int>("blockCount");
    QTest::addColumn<bool>("cut");

    using AssistantMarkdown::shownCharacters;
    using AssistantMarkdown::shownFrames;
    using AssistantMarkdown::shownParts;
    // Exactly the permitted number of blocks is still shown in full; the row with one block more
    // is cut at the same count.
    QTest::newRow("within bounds, as written")
        << u"- a\n"_s.repeated(shownParts) << QStringList{u"b:a"_s} << int(shownParts) << false;
    // Each of these held the window for tens of seconds.
    const QString tags = u"<b>"_s.repeated(340'000);
    // The tags repeat to 1,020,000 characters in a single paragraph. There is no block boundary to
    // stop at, so the cut falls inside the text, after `shownCharacters`.
    QTest::newRow("a megabyte without a break")
        << tags << QStringList{u"p:"_s + tags.first(shownCharacters)} << 1 << true;
    QTest::newRow("more blocks than shown")
        << u"- a\n"_s.repeated(shownParts + 1) << QStringList{u"b:a"_s} << int(shownParts) << true;
    // Each repetition gives one framed code block and one bullet. When the frames are used up, as
    // many bullets have been shown, so the count is twice `shownFrames`, and the bullet before the
    // next frame is the last block.
    QTest::newRow("framed blocks") << u"```\nc\n```\n- a\n"_s.repeated(100'000)
                                   << QStringList{u"code:c"_s, u"b:a"_s} << int(2 * shownFrames) << true;
    // The paragraph takes one part and each cell of a row takes one, so `(shownParts - 1) / 2`
    // rows of two cells fit, and one of them is the header. With a bound of 10 that would be 9 / 2
    // = 4 rows: the header and three more.
    QTest::newRow("a table keeps the rows that fit")
        << u"Rows:\n|A|B|\n|-|-|\n"_s + u"|1|2|\n"_s.repeated(shownParts)
        << QStringList{u"table:A|B"_s + u" / 1|2"_s.repeated((shownParts - 1) / 2 - 1)} << 2 << true;
    // The emoji takes two UTF-16 units, and the bound falls between them. Keeping the first alone
    // would leave half a character, so the text stops one unit early.
    QTest::newRow("a character across the bound is left whole")
        << QString(shownCharacters - 1, u'a') + u"\U0001F600 more"_s
        << QStringList{u"p:"_s + QString(shownCharacters - 1, u'a')} << 1 << true;
}

// Laying an answer out holds the window: past what one answer shows, it stops with a note there.
void AssistantMarkdownTests::longAnswersAreCutWithANote()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, lastBlocks);
    QFETCH(int, blockCount);
    QFETCH(bool, cut);
    const QString note =
        u"The answer is cut here: it is too long to show in full. Copy it to read all of it."_s;

    const auto document = AssistantAnswerDocument::build(answer, ColorScheme::light);
    // The note must be missing from an answer that fits, not only present in one that was cut.
    QCOMPARE(document->toPlainText().endsWith(note), cut);
    const AssistantAnswerBlocks shown = AssistantMarkdown::shownBlocks(answer);
    QCOMPARE(shown.cut, cut);
    // The note is added by the document and is not among the blocks, so it does not count here.
    // This check also comes before the slice below, which relies on the count being right.
    QCOMPARE(shown.blocks.size(), blockCount);
    // Only the tail is compared: it shows where the cut fell without listing thousands of equal
    // blocks.
    QCOMPARE(describe(shown.blocks.mid(blockCount - lastBlocks.size())), lastBlocks);
}

PELM_TEST_CLASS(AssistantMarkdownTests)

#include "AssistantMarkdownTests.moc"

/*
 * Turns an answer's Markdown into flat blocks, and a single text into runs with inline marks, as
 * two separate passes. shownBlocks shortens the text to its character limit, has parse sort the
 * lines into blocks, and stops at the limits for blocks, cells and frames. parse leaves inline
 * marks in the block texts as written; inlineSpans reads them through an InlineReader made for
 * that one call. The tests that take a single line expect it to have gone through trimmedLine.
 * endsParagraph must know each kind of block start that parse knows, or a paragraph would swallow
 * the block after it.
 */
#include "Pelmora/assistant/AssistantMarkdown.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Pelmora::AssistantMarkdown {

namespace {

// Inline marks cost a scan of the rest of the text each; a text with more of them, or a very long
// one, is shown as written rather than stall the window.
constexpr qsizetype maximumInlineMarks = 400;
constexpr qsizetype maximumInlineLength = 20'000;

const QString fence = u"```"_s;

// Covers the tab and the Unicode space separators, the no-break space among them. A carriage
// return is a control character and does not count, which is why parse has to normalize line ends
// first.
bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Indentation goes too, so a nested list item comes out as a plain item of the same flat list.
QString trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isLineSpace(line[start]))
        ++start;
    while (end > start && isLineSpace(line[end - 1]))
        --end;
    return line.sliced(start, end - start).toString();
}

// Shared by isTableStart and table, so both agree on what a separator is. At least one pipe must
// follow another character of the set: "---|---" and "|:--|" match, a bare "---" does not and is
// left to isDivider.
const QRegularExpression &separatorPattern()
{
    static const QRegularExpression pattern(uR"(^\|?[\s:\-|]+\|[\s:\-|]*$)"_s);
    return pattern;
}

// Each mark is two UTF-16 units long, and parse cuts exactly two; a longer mark added here needs a
// change there. A lone "-" is no bullet, since trimming has removed the space after it.
bool isBulletStart(QStringView line)
{
    return line.startsWith(u"- ") || line.startsWith(u"* ") || line.startsWith(u"• ");
}

bool isDivider(QStringView line)
{
    return line == u"---" || line == u"***";
}

// Whether `line` (trimmed) ends a running paragraph.
bool endsParagraph(const QStringList &lines, qsizetype index, QStringView line)
{
    // The "#" test is wider than headingMatch: "#tag" ends the running paragraph, then fails as a
    // heading in parse and opens a paragraph of its own. The table test needs the whole list
    // because it looks at the following line.
    return line.isEmpty() || line.startsWith(u'#') || line.startsWith(fence) || line.startsWith(u"> ") ||
           isBulletStart(line) || numberedMatch(line) || isTableStart(lines, index) || isDivider(line);
}

// The ASCII characters a backslash can escape. Before anything else the backslash is ordinary
// text, so "\d" keeps it while "\*" becomes "*".
bool isPunctuation(QChar c)
{
    return c.unicode() < 128 && c.isPrint() && !c.isLetterOrNumber() && c != u' ';
}

// Reads one text in one pass from left to right. It keeps a view, so the text must outlive the
// reader, and it collects into m_spans without clearing, so read is meant for a single call.
class InlineReader {
public:
    explicit InlineReader(QStringView text)
        : m_text(text)
    {}

    QList<InlineSpan> read()
    {
        readRange(0, m_text.size(), InlineSpan());
        flush();
        return m_spans;
    }

private:
    // Joins text to the pending span as long as the marks are equal. "a\*b" arrives in three
    // pieces, "a", "*" and "b", and still ends as the one span "a*b".
    void append(QStringView text, const InlineSpan &marks)
    {
        if (text.isEmpty())
            return;
        if (m_pending && marksEqual(*m_pending, marks)) {
            m_pending->text += text;
            return;
        }
        flush();
        InlineSpan span = marks;
        span.text = text.toString();
        m_pending = span;
    }

    // Leaves the text out of the comparison, which InlineSpan's own operator== would include.
    static bool marksEqual(const InlineSpan &a, const InlineSpan &b)
    {
        return a.strong == b.strong && a.emphasis == b.emphasis && a.code == b.code && a.strike == b.strike &&
               a.link == b.link;
    }

    // A span reaches the result only here, so read has to call this once more at the end or the
    // last span would be lost.
    void flush()
    {
        if (m_pending)
            m_spans.append(*m_pending);
        m_pending.reset();
    }

    // Where `marker` closes after `from` and before `end`: in a run of its character that does not
    // follow a space, a double mark closes on the run's last two, a single one on a run of one or
    // on the last of a run of three; a run of two closes only a double mark.
    qsizetype closing(QStringView marker, qsizetype from, qsizetype end) const
    {
        const QChar c = marker[0];
        for (qsizetype at = from; at < end; ++at) {
            if (m_text[at] == u'\\') {
                ++at;
                continue;
            }
            if (m_text[at] == u'`') {
                // A code span hides what it holds.
                const qsizetype close = codeEnd(at, end);
                if (close > 0) {
                    // The loop's own increment then lands on the first character after the code
                    // span.
                    at = close - 1;
                    continue;
                }
            }
            if (m_text[at] != c)
                continue;
            qsizetype run = 0;
            while (at + run < end && m_text[at + run] == c)
                ++run;
            // Reading one character back is within the text, because readRange starts the search
            // at least two characters in.
            const bool afterSpace = m_text[at - 1].isSpace();
            // An underscore inside a word is a letter, as in snake_case.
            const bool intraword = c == u'_' && at + run < end && m_text[at + run].isLetterOrNumber();
            if (!afterSpace && !intraword) {
                // Taking the last two leaves the rest of the run to the inner text. In "***a***"
                // the strong mark closes at 5, so the inner range is "*a*", which is then read as
                // emphasis.
                if (marker.size() == 2 && run >= 2)
                    return at + run - 2;
                if (marker.size() == 1 && (run == 1 || run == 3))
                    return at + run - 1;
            }
            // The run is passed over whole; otherwise its tail would be tested again as a shorter
            // run and could close a mark that the full run does not.
            at += run - 1;
        }
        return -1;
    }

    // The index after a code span's closing backticks that opens at `at`, or -1.
    qsizetype codeEnd(qsizetype at, qsizetype end) const
    {
        qsizetype run = 0;
        while (at + run < end && m_text[at + run] == u'`')
            ++run;
        // Only a run of exactly the opening length closes. In "``a`b``" the single backtick at 3
        // is passed over and the result is 7, one past the end.
        for (qsizetype i = at + run; i < end;) {
            if (m_text[i] != u'`') {
                ++i;
                continue;
            }
            qsizetype close = 0;
            while (i + close < end && m_text[i + close] == u'`')
                ++close;
            if (close == run)
                return i + close;
            i += close;
        }
        return -1;
    }

    // The index of the ")" that closes the "(" at `at`, parentheses inside kept in balance, or -1.
    qsizetype parenthesisEnd(qsizetype at, qsizetype end) const
    {
        int depth = 0;
        // The opening parenthesis is counted as well, so depth starts at 1. In "(a(b))" the first
        // ")" brings it from 2 to 1, and the second returns 5.
        for (qsizetype i = at; i < end; ++i) {
            if (m_text[i] == u'\\') {
                ++i;
            } else if (m_text[i] == u'(') {
                ++depth;
            } else if (m_text[i] == u')' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    // The index of the "]" that closes the "[" at `at`, or -1.
    qsizetype bracketEnd(qsizetype at, qsizetype end) const
    {
        int depth = 0;
        for (qsizetype i = at; i < end; ++i) {
            if (m_text[i] == u'\\') {
                ++i;
            } else if (m_text[i] == u'[') {
                ++depth;
            } else if (m_text[i] == u']' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    // `literal` is where the text not yet appended begins. A construct that is recognized first
    // emits what came before it, then moves `at` and `literal` past itself; one that fails moves
    // `at` alone, so its characters stay in the literal text. Nested ranges start from a copy of
    // the marks around them.
    void readRange(qsizetype from, qsizetype end, const InlineSpan &marks)
    {
        qsizetype literal = from;
        auto emitLiteral = [&](qsizetype upTo) { append(m_text.sliced(literal, upTo - literal), marks); };
        for (qsizetype at = from; at < end;) {
            const QChar c = m_text[at];
            if (c == u'\\' && at + 1 < end && isPunctuation(m_text[at + 1])) {
                emitLiteral(at);
                append(m_text.sliced(at + 1, 1), marks);
                at += 2;
                literal = at;
                continue;
            }
            if (c == u'`') {
                const qsizetype close = codeEnd(at, end);
                qsizetype run = 0;
                while (at + run < end && m_text[at + run] == u'`')
                    ++run;
                // An unmatched run is stepped over whole, so that its tail does not open a shorter
                // code span.
                if (close < 0) {
                    at += run;
                    continue;
                }
                emitLiteral(at);
                // `close` lies after the closing run, hence both runs come off the length: for
                // "`x`", 3 - 1 - 0 - 1 leaves one character.
                QStringView code = m_text.sliced(at + run, close - run - at - run);
                // One space on each side is padding, which lets code begin or end with a backtick:
                // "`` `a` ``" yields "`a`". Code made of spaces alone keeps them.
                if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') && code.trimmed().size())
                    code = code.sliced(1, code.size() - 2);
                InlineSpan inner = marks;
                inner.code = true;
                append(code, inner);
                at = close;
                literal = at;
                continue;
            }
            if (c == u'!' && at + 1 < end && m_text[at + 1] == u'[') {
                // An image is never fetched: it stays the text it was written as.
                const qsizetype bracket = bracketEnd(at + 1, end);
                // Going past the bracket keeps its "[" from being read as a link below. Without a
                // closing bracket just the two opening characters are skipped, and the rest is
                // read as usual.
                at = bracket > 0 ? bracket + 1 : at + 2;
                continue;
            }
            // Links do not nest: inside a label, further brackets are text. The tests for `> 0`
            // suffice, as a closing mark always lies after its opening one.
            if (c == u'[' && !marks.link) {
                const qsizetype bracket = bracketEnd(at, end);
                if (bracket > 0 && bracket + 1 < end && m_text[bracket + 1] == u'(') {
                    const qsizetype close = parenthesisEnd(bracket + 1, end);
                    if (close > 0) {
                        QString address =
                            m_text.sliced(bracket + 2, close - bracket - 2).trimmed().toString();
                        if (address.startsWith(u'<') && address.endsWith(u'>'))
                            address = address.sliced(1, address.size() - 2);
                        // An address with a space, such as one followed by a quoted title, makes
                        // no link; the brackets then stay as text.
                        if (!address.isEmpty() && !address.contains(u' ')) {
                            emitLiteral(at);
                            InlineSpan inner = marks;
                            inner.link = address;
                            readRange(at + 1, bracket, inner);
                            at = close + 1;
                            literal = at;
                            continue;
                        }
                    }
                }
            }
            if (c == u'*' || c == u'_' || c == u'~') {
                const bool doubled = at + 1 < end && m_text[at + 1] == c;
                // Strike-through takes two tildes, so a single one, as in "~5", is literal.
                if (c == u'~' && !doubled) {
                    ++at;
                    continue;
                }
                const qsizetype width = doubled ? 2 : 1;
                const QStringView marker = m_text.sliced(at, width);
                // A mark before a space does not open, which leaves "2 * 3" alone, and an
                // underscore after a letter or digit belongs to the word.
                const bool opens = at + width < end && !m_text[at + width].isSpace() &&
                                   !(c == u'_' && at > 0 && m_text[at - 1].isLetterOrNumber());
                // The extra 1 demands at least one character between the marks.
                const qsizetype close = opens ? closing(marker, at + width + 1, end) : -1;
                if (close < 0) {
                    at += width;
                    continue;
                }
                emitLiteral(at);
                InlineSpan inner = marks;
                if (c == u'~')
                    inner.strike = true;
                else if (doubled)
                    inner.strong = true;
                else
                    inner.emphasis = true;
                // Each level of nesting uses up at least one counted mark, so maximumInlineMarks
                // also bounds the depth of this recursion.
                readRange(at + width, close, inner);
                at = close + width;
                literal = at;
                continue;
            }
            ++at;
        }
        emitLiteral(end);
    }

    QStringView m_text;
    QList<InlineSpan> m_spans;
    std::optional<InlineSpan> m_pending;
};

} // namespace

std::optional<std::pair<int, QString>> headingMatch(QStringView line)
{
    qsizetype hashes = 0;
    while (hashes < line.size() && line[hashes] == u'#')
        ++hashes;
    // The size test has to come before the look at the character after the hashes. Five hashes, or
    // none followed by a space, leave the line to the later tests in parse.
    if (hashes < 1 || hashes > 4 || hashes >= line.size() || line[hashes] != u' ')
        return std::nullopt;
    return std::pair(int(hashes), line.sliced(hashes + 1).toString());
}

// The number stays text and is not recounted: "12) Item" gives "12)" and "Item".
std::optional<std::pair<QString, QString>> numberedMatch(QStringView line)
{
    static const QRegularExpression pattern(uR"(^\d+[\.\)]\s+)"_s);
    const QRegularExpressionMatch match = pattern.match(line.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.captured(0).trimmed(), line.sliced(match.capturedEnd(0)).toString());
}

// The last line cannot start a table, having no line after it.
bool isTableStart(const QStringList &lines, qsizetype index)
{
    if (index + 1 >= lines.size() || !lines[index].contains(u'|'))
        return false;
    return separatorPattern().match(trimmedLine(lines[index + 1])).hasMatch();
}

std::pair<QList<QStringList>, qsizetype> table(const QStringList &lines, qsizetype start)
{
    QList<QStringList> rows;
    qsizetype index = start;
    while (index < lines.size()) {
        QString line = trimmedLine(lines[index]);
        if (!line.contains(u'|'))
            break;
        // A separator is dropped in second place only; further down, a line of dashes and pipes is
        // a row like the others. The line after it needs the same end and pipe tests, since the
        // loop's own have already run.
        if (index == start + 1 && separatorPattern().match(line).hasMatch()) {
            ++index;
            if (index >= lines.size())
                break;
            line = trimmedLine(lines[index]);
            if (!line.contains(u'|'))
                break;
        }
        QStringList cells = line.split(u'|');
        for (QString &cell : cells)
            cell = cell.trimmed();
        // Outer pipes leave an empty cell at each end, and one is removed per side: "| a | b |"
        // gives "a" and "b", while "a||b" keeps its empty middle cell.
        if (!cells.isEmpty() && cells.constFirst().isEmpty())
            cells.removeFirst();
        if (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        if (!cells.isEmpty())
            rows.append(cells);
        ++index;
    }
    // Short rows are filled with empty cells, so shownBlocks can take the column count from the
    // first row.
    qsizetype columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    for (QStringList &row : rows) {
        while (row.size() < columns)
            row.append(QString());
    }
    return {rows, index};
}

QList<AssistantBlock> parse(const QString &text)
{
    using Kind = AssistantBlock::Kind;
    QString normalized = text;
    // A leftover carriage return would survive trimmedLine, so "---" would no longer equal a
    // divider, and code lines would carry it along.
    normalized.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = normalized.split(u'\n');
    QList<AssistantBlock> blocks;
    qsizetype index = 0;
    while (index < lines.size()) {
        const QString line = trimmedLine(lines[index]);
        if (line.isEmpty()) {
            ++index;
        } else if (line.startsWith(fence)) {
            QStringList code;
            ++index;
            // Lines are taken raw to keep their indentation. A fence that is not closed runs to
            // the end of the text; the increment after the loop may then pass the end, which the
            // outer loop's test allows for.
            while (index < lines.size() && !trimmedLine(lines[index]).startsWith(fence))
                code.append(lines[index++]);
            ++index;
            blocks.append({Kind::code, code.join(u'\n'), 0, {}, {}});
        } else if (const auto heading = headingMatch(line)) {
            blocks.append({Kind::heading, heading->second, heading->first, {}, {}});
            ++index;
        } else if (isTableStart(lines, index)) {
            auto [rows, next] = table(lines, index);
            if (!rows.isEmpty())
                blocks.append({Kind::table, {}, 0, {}, rows});
            // isTableStart has made sure of a pipe in the first line, so table reads at least that
            // line and the loop moves on.
            index = next;
        } else if (isDivider(line)) {
            blocks.append({Kind::divider, {}, 0, {}, {}});
            ++index;
        } else if (line.startsWith(u"> ")) {
            blocks.append({Kind::quote, line.sliced(2), 0, {}, {}});
            ++index;
        } else if (isBulletStart(line)) {
            blocks.append({Kind::bullet, line.sliced(2), 0, {}, {}});
            ++index;
        } else if (const auto numbered = numberedMatch(line)) {
            blocks.append({Kind::numbered, numbered->second, 0, numbered->first, {}});
            ++index;
        } else {
            // The first line is taken without asking endsParagraph; this guarantees progress even
            // for "#tag", which would end a paragraph at once. Line breaks inside become spaces.
            QStringList paragraph{line};
            ++index;
            while (index < lines.size()) {
                const QString next = trimmedLine(lines[index]);
                if (endsParagraph(lines, index, next))
                    break;
                paragraph.append(next);
                ++index;
            }
            blocks.append({Kind::paragraph, paragraph.join(u' '), 0, {}, {}});
        }
    }
    return blocks;
}

AssistantAnswerBlocks shownBlocks(const QString &text)
{
    qsizetype length = std::min(text.size(), shownCharacters);
    // Never half a surrogate pair.
    if (length < text.size() && length > 0 && text[length - 1].isHighSurrogate())
        --length;
    AssistantAnswerBlocks shown;
    shown.cut = length < text.size();
    qsizetype parts = 0;
    qsizetype frames = 0;
    for (AssistantBlock &block : parse(text.first(length))) {
        const bool table = block.kind == AssistantBlock::Kind::table;
        const bool framed = table || block.kind == AssistantBlock::Kind::code;
        // parse adds no table without rows, and each row has at least one cell, so `columns` is at
        // least 1 and the division below is defined.
        const qsizetype columns = table ? block.rows.constFirst().size() : 1;
        const qsizetype cost = table ? block.rows.size() * columns : 1;
        if (framed && ++frames > shownFrames) {
            shown.cut = true;
            break;
        }
        if (parts + cost > shownParts) {
            // With 990 parts used, a table of three columns and ten rows costs 30 and does not
            // fit; (1000 - 990) / 3 keeps its first three rows, header included. Any other block
            // costs 1 and is left out whole.
            const qsizetype rows = (shownParts - parts) / columns;
            if (table && rows > 0) {
                block.rows.resize(rows);
                shown.blocks.append(std::move(block));
            }
            shown.cut = true;
            break;
        }
        parts += cost;
        shown.blocks.append(std::move(block));
    }
    return shown;
}

QList<InlineSpan> inlineSpans(const QString &text)
{
    if (text.isEmpty())
        return {};
    // These are the characters at which readRange may start a construct; "!" is absent because an
    // image is counted by its bracket.
    qsizetype marks = 0;
    for (const QChar c : text) {
        if (c == u'*' || c == u'_' || c == u'`' || c == u'[' || c == u'~' || c == u'\\')
            ++marks;
    }
    if (marks > maximumInlineMarks || text.size() > maximumInlineLength)
        return {InlineSpan{text, false, false, false, false, std::nullopt}};
    return InlineReader(text).read();
}

} // namespace Pelmora::AssistantMarkdown

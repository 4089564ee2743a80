#include "Pelmora/reader/SafeNotionDocument.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// md4c's strikethrough extension, which the importer passes on as it passes every feature bit;
// autolinks, tables and task lists stay off, and raw HTML is never read.
constexpr int strikethrough = 0x0200;

// A placeholder for a block that shows no text of its own (an empty line).
constexpr char16_t blank = u'\u00A0';

// What one page shows at most: a document's build and layout grow with its lines, so a longer text
// stops there instead of stalling the window.
constexpr qsizetype maximumLines = 10'000;
constexpr qsizetype maximumCharacters = 400'000;
// Inline Markdown costs more than linearly in the marks of one line (each escape, entity or span
// is a run of its own), so a line with more of them is shown as written.
constexpr qsizetype maximumInlineMarks = 200;
// Breaking a longer unbroken run at word boundaries costs more than linearly in its length, so a
// text with one breaks its lines anywhere.
constexpr qsizetype longestWordAtBoundaries = 2'000;

enum class LineKind { gap, headline, title3, title2, checked, unchecked, bullet, image, quote, body };

// The line rules, in order; the text is what follows the rule's marker.
struct Line {
    LineKind kind;
    QStringView text;
};

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Tab and the Unicode space separators: trimmed from both ends of a line before its rule is chosen.
bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isLineSpace(line[start]))
        ++start;
    while (end > start && isLineSpace(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

Line classify(QStringView line)
{
    const QStringView trimmed = trimmedLine(line);
    if (trimmed.isEmpty())
        return {LineKind::gap, {}};
    if (trimmed.startsWith(u"### "))
        return {LineKind::headline, trimmed.sliced(4)};
    if (trimmed.startsWith(u"## "))
        return {LineKind::title3, trimmed.sliced(3)};
    if (trimmed.startsWith(u"# "))
        return {LineKind::title2, trimmed.sliced(2)};
    if (trimmed.startsWith(u"- [x] "))
        return {LineKind::checked, trimmed.sliced(6)};
    if (trimmed.startsWith(u"- [ ] "))
        return {LineKind::unchecked, trimmed.sliced(6)};
    if (trimmed.startsWith(u"- ") || trimmed.startsWith(u"* "))
        return {LineKind::bullet, trimmed.sliced(2)};
    if (trimmed.startsWith(u"!["))
        return {LineKind::image, trimmed};
    if (trimmed.startsWith(u"> "))
        return {LineKind::quote, trimmed.sliced(2)};
    return {LineKind::body, trimmed};
}

bool isBlankOrEnd(QStringView text, qsizetype at)
{
    return at >= text.size() || text[at] == u' ' || text[at] == u'\t';
}

// Whether `text` opens a block other than a paragraph (heading, quote, list item, thematic break,
// fence or link definition), which a line's inline Markdown must never do.
qsizetype blockMarkerAt(QStringView text)
{
    static const QRegularExpression orderedItem(u"^[0-9]{1,9}[.)](?:[ \\t]|$)"_s);
    static const QRegularExpression linkDefinition(uR"(^\[(?:[^\\\[\]]|\\.)*\]:)"_s);
    const QChar first = text[0];
    qsizetype run = 0;
    while (run < text.size() && text[run] == first)
        ++run;
    switch (first.unicode()) {
    case u'#':
        return run <= 6 && isBlankOrEnd(text, run) ? 0 : -1;
    case u'>':
        return 0;
    case u'+':
        return isBlankOrEnd(text, 1) ? 0 : -1;
    case u'-':
    case u'*':
    case u'_': {
        if (first != u'_' && isBlankOrEnd(text, 1))
            return 0;
        qsizetype marks = 0;
        for (const QChar c : text) {
            if (c == first)
                ++marks;
            else if (c != u' ' && c != u'\t')
                return -1;
        }
        return marks >= 3 ? 0 : -1;
    }
    case u'`':
    case u'~':
        return run >= 3 ? 0 : -1;
    case u'[':
        return linkDefinition.match(text).hasMatch() ? 0 : -1;
    default:
        break;
    }
    if (first.isDigit()) {
        const QRegularExpressionMatch match = orderedItem.match(text);
        if (match.hasMatch()) {
            qsizetype delimiter = 0;
            while (text[delimiter] != u'.' && text[delimiter] != u')')
                ++delimiter;
            return delimiter;
        }
    }
    return -1;
}

qsizetype inlineMarks(QStringView text)
{
    qsizetype marks = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'*':
        case u'_':
        case u'`':
        case u'[':
        case u']':
        case u'~':
        case u'<':
        case u'&':
        case u'!':
        case u'\\':
        case u'\0':
            ++marks;
            break;
        default:
            break;
        }
    }
    return marks;
}

qsizetype longestWord(QStringView text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// One paragraph of inline Markdown holding `text`; leading spaces would make an indented code
// block and are dropped.
void appendInline(QString &out, QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    text = text.sliced(start);
    if (text.isEmpty()) {
        out += blank;
        return;
    }
    const qsizetype marker = blockMarkerAt(text);
    if (marker < 0) {
        out += text;
        return;
    }
    out += text.first(marker);
    out += u'\\';
    out += text.sliced(marker);
}

// The text style of a line's rule: size in points and weight of the brand's sans face.
struct LineStyle {
    qreal size;
    QFont::Weight weight;
};

LineStyle styleFor(LineKind kind)
{
    switch (kind) {
    case LineKind::headline:
        return {13, QFont::DemiBold};
    case LineKind::title3:
        return {15, QFont::DemiBold};
    case LineKind::title2:
        return {17, QFont::DemiBold};
    case LineKind::image:
        return {11, QFont::Normal};
    case LineKind::gap:
    case LineKind::checked:
    case LineKind::unchecked:
    case LineKind::bullet:
    case LineKind::quote:
    case LineKind::body:
        break;
    }
    return {13, QFont::Normal};
}

bool isSecondary(LineKind kind)
{
    return kind == LineKind::image || kind == LineKind::quote;
}

// Marks text put in place of an image, shown in the secondary colour.
constexpr int replacedImage = QTextFormat::UserProperty + 1;

struct Run {
    int position;
    int length;
    QTextCharFormat format;
};

} // namespace

std::unique_ptr<SafeNotionDocument> SafeNotionDocument::build(const QString &markdown, ColorScheme scheme)
{
    std::unique_ptr<SafeNotionDocument> document(new SafeNotionDocument);
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setIndentWidth(18);
    document->setDefaultFont(PelmFont::sans(13, QFont::Normal));

    // Every line is one paragraph of the source; the line rules apply afterwards, block by block.
    const QStringView shown = QStringView(markdown).first(std::min(markdown.size(), maximumCharacters));
    document->m_shortened = shown.size() < markdown.size();
    if (longestWord(shown) > longestWordAtBoundaries) {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        document->setDefaultTextOption(option);
    }
    QList<LineKind> kinds;
    // The lines shown as written, by line index: their paragraph holds a placeholder until the text
    // goes in as one run.
    QHash<qsizetype, QString> literals;
    QString source;
    source.reserve(shown.size() + shown.size() / 8);
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < shown.size() && !isLineBreak(shown[end]))
            ++end;
        const Line line = classify(shown.sliced(start, end - start));
        if (!kinds.isEmpty())
            source += "\n\n"_L1;
        kinds.append(line.kind);
        if (line.kind == LineKind::gap) {
            source += blank;
        } else if (line.kind == LineKind::image) {
            source += blank;
            literals.insert(kinds.size() - 1, u"Image or embed: "_s + line.text);
        } else if (inlineMarks(line.text) > maximumInlineMarks) {
            source += blank;
            literals.insert(kinds.size() - 1, line.text.toString());
        } else {
            appendInline(source, line.text);
        }
        if (end == shown.size())
            break;
        if (kinds.size() == maximumLines) {
            document->m_shortened = true;
            break;
        }
        start = end + 1;
    }
    document->m_lineCount = kinds.size();
    document->setMarkdown(
        source, QTextDocument::MarkdownFeatures::fromInt(int(QTextDocument::MarkdownNoHTML) | strikethrough));
    if (document->blockCount() != kinds.size()) {
        // The lines did not come out one block each: show the text as it is rather than misplace
        // the rules.
        document->setPlainText(shown.toString());
        return document;
    }

    const QColor ink = BrandColors::ink().resolved(scheme);
    const QColor muted = BrandColors::muted().resolved(scheme);
    const QColor underline = BrandColors::ink().opacity(0.22).resolved(scheme);
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();

    // Images become their address as text: nothing is loaded or drawn for them.
    QList<std::pair<int, QString>> images;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append({it.fragment().position(), it.fragment().charFormat().toImageFormat().name()});
        }
    }
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(replacedImage, true);
        cursor.insertText(u"Image or embed: "_s + it->second, format);
    }

    QHash<QString, int> linkIndex;
    QList<Run> runs;
    qsizetype index = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++index) {
        const LineKind kind = kinds.at(index);
        const bool last = index == kinds.size() - 1;
        QTextBlockFormat blockFormat;
        blockFormat.setBottomMargin(last ? 0 : 8);
        if (kind == LineKind::gap)
            blockFormat.setLineHeight(4, QTextBlockFormat::FixedHeight);
        if (kind == LineKind::quote)
            blockFormat.setLeftMargin(12);
        if (kind == LineKind::checked)
            blockFormat.setMarker(QTextBlockFormat::MarkerType::Checked);
        if (kind == LineKind::unchecked)
            blockFormat.setMarker(QTextBlockFormat::MarkerType::Unchecked);
        const LineStyle style = styleFor(kind);
        QTextCharFormat baseFormat;
        baseFormat.setFont(PelmFont::sans(style.size, style.weight));
        baseFormat.setForeground(isSecondary(kind) ? muted : ink);
        if (const auto literal = literals.constFind(index); literal != literals.cend()) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(*literal, baseFormat);
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(baseFormat);
        if (kind == LineKind::bullet || kind == LineKind::checked || kind == LineKind::unchecked) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            list.setIndent(1);
            cursor.createList(list);
        }

        runs.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat parsed = fragment.charFormat();
            QTextCharFormat format = baseFormat;
            const bool code = parsed.fontFixedPitch();
            const bool strong = parsed.fontWeight() >= QFont::DemiBold;
            const bool heavy = strong || style.weight >= QFont::DemiBold;
            QFont font = code ? PelmFont::mono(style.size - 1, heavy ? QFont::Medium : QFont::Normal)
                              : PelmFont::sans(style.size, strong ? QFont::Bold : style.weight);
            font.setItalic(parsed.fontItalic());
            font.setStrikeOut(parsed.fontStrikeOut());
            if (parsed.isAnchor()) {
                const QString href = parsed.anchorHref();
                auto found = linkIndex.constFind(href);
                if (found == linkIndex.cend()) {
                    const QUrl url(href, QUrl::StrictMode);
                    found = linkIndex.insert(href, int(document->m_links.size()));
                    document->m_links.append(url.isValid() ? std::optional(url) : std::nullopt);
                }
                format.setAnchor(true);
                format.setAnchorHref(QString::number(*found));
                if (!code && !heavy)
                    font = PelmFont::sans(style.size, QFont::Medium);
                font.setItalic(parsed.fontItalic());
                format.setFont(font);
                format.setFontUnderline(true);
                format.setUnderlineColor(underline);
            } else {
                format.setFont(font);
            }
            if (parsed.boolProperty(replacedImage))
                format.setForeground(muted);
            runs.append({fragment.position(), fragment.length(), format});
        }
        for (const Run &run : std::as_const(runs)) {
            cursor.setPosition(run.position);
            cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.format);
        }
    }
    cursor.endEditBlock();
    return document;
}

std::optional<QUrl> SafeNotionDocument::link(const QString &anchor) const
{
    bool number = false;
    const int index = anchor.toInt(&number);
    if (!number || index < 0 || index >= m_links.size())
        return std::nullopt;
    return m_links.at(index);
}

int SafeNotionDocument::heightAt(int width)
{
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const qreal shownWidth = textWidth();
    setTextWidth(width);
    const int height = int(std::ceil(size().height()));
    m_heights.insert(width, height);
    // A view showing the document at another width gets it back (laid out again lazily).
    if (shownWidth > 0 && shownWidth != width)
        setTextWidth(shownWidth);
    return height;
}

QVariant SafeNotionDocument::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace Pelmora

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace Pelmora {

// One block of an answer. Which fields matter follows the kind: `level` for headings, `marker`
// for numbered items, `rows` for tables (header first, every row as long as the longest), `text`
// for the rest; a divider carries nothing.
struct AssistantBlock {
    enum class Kind { paragraph, heading, bullet, numbered, quote, code, table, divider };

    Kind kind = Kind::paragraph;
    QString text;
    int level = 0;
    QString marker;
    QList<QStringList> rows;

    friend bool operator==(const AssistantBlock &, const AssistantBlock &) = default;
};

// One run of inline text with its marks. `link` is the address exactly as the answer wrote it;
// whether it may ever be opened is decided only when it is activated.
struct InlineSpan {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    bool strike = false;
    std::optional<QString> link;

    friend bool operator==(const InlineSpan &, const InlineSpan &) = default;
};

// The blocks of an answer as far as it is shown. `cut` says the answer goes on past them.
struct AssistantAnswerBlocks {
    QList<AssistantBlock> blocks;
    bool cut = false;
};

// The small Markdown dialect the language models answer in, read line by line into flat blocks,
// with inline marks read into plain-text spans. Nothing here produces or reads HTML: raw tags,
// entities and images stay the characters they were written as.
namespace AssistantMarkdown {

QList<AssistantBlock> parse(const QString &text);

// Laying an answer out takes the window's thread, for a time that grows faster than the answer in
// the worst cases (a long run of text without a break, many blocks, framed blocks above all): one
// answer shows at most this many characters of its text, this many blocks and table cells, and
// this many framed blocks (code blocks and tables).
inline constexpr qsizetype shownCharacters = 50'000;
inline constexpr qsizetype shownParts = 1'000;
inline constexpr qsizetype shownFrames = 100;
// The blocks of `text` within those bounds; a table that does not fit whole keeps the rows that do.
AssistantAnswerBlocks shownBlocks(const QString &text);

// On a trimmed line: one to four hashes and a space.
std::optional<std::pair<int, QString>> headingMatch(QStringView line);
// On a trimmed line: digits, "." or ")" and whitespace; the marker is the digits and delimiter.
std::optional<std::pair<QString, QString>> numberedMatch(QStringView line);
// A line with a pipe followed by a separator line.
bool isTableStart(const QStringList &lines, qsizetype index);
// The rows from `start` and the index of the first line not read.
std::pair<QList<QStringList>, qsizetype> table(const QStringList &lines, qsizetype start);

// Emphasis, strong text, strike-through, code spans and links; everything else is literal. A text
// the reader gives up on (too long or too crowded with marks) is one verbatim span.
QList<InlineSpan> inlineSpans(const QString &text);

} // namespace AssistantMarkdown

} // namespace Pelmora

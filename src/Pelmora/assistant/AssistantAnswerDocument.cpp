#include "Pelmora/assistant/AssistantAnswerDocument.h"

#include "Pelmora/assistant/AssistantMarkdown.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal blockGap = 10;
// Between a table's ground and its cells, on every side.
constexpr qreal tableInset = 12;
constexpr qreal lineGap = 5;

// The look of a block's text before its inline marks.
struct TextStyle {
    qreal size;
    QFont::Weight weight;
    QColor color;
    bool italic = false;
};

class Builder {
public:
    Builder(AssistantAnswerDocument &document, QList<QString> &links, ColorScheme scheme)
        : m_links(links)
        , m_scheme(scheme)
        , m_cursor(&document)
    {}

    void add(const AssistantBlock &block)
    {
        using Kind = AssistantBlock::Kind;
        switch (block.kind) {
        case Kind::paragraph:
            startBlock(0);
            addInline(block.text, body());
            break;
        case Kind::heading: {
            const bool large = block.level <= 2;
            startBlock(large ? 6 : 3);
            addInline(block.text, {large ? 17 : 15.5, QFont::DemiBold, ink()});
            break;
        }
        case Kind::bullet: {
            QTextBlockFormat format = startBlock(0);
            format.setLeftMargin(2 + 13);
            format.setTextIndent(-13);
            m_cursor.setBlockFormat(format);
            m_cursor.insertText(u"•\u2002"_s, textFormat(PelmFont::sans(14.5, QFont::Normal),
                                                         BrandColors::subtle().resolved(m_scheme)));
            addInline(block.text, body());
            break;
        }
        case Kind::numbered: {
            QTextBlockFormat format = startBlock(0);
            format.setLeftMargin(29);
            format.setTextIndent(-29);
            m_cursor.setBlockFormat(format);
            // The marker as written, never recounted.
            m_cursor.insertText(
                block.marker + u'\u2002',
                textFormat(PelmFont::mono(11, QFont::Medium), BrandColors::muted().resolved(m_scheme)));
            addInline(block.text, body());
            break;
        }
        case Kind::quote: {
            QTextBlockFormat format = startBlock(2);
            format.setLeftMargin(12);
            format.setBottomMargin(2);
            m_cursor.setBlockFormat(format);
            addInline(block.text, {14, QFont::Normal, BrandColors::muted().resolved(m_scheme), true});
            break;
        }
        case Kind::code:
            addCode(block.text);
            break;
        case Kind::table:
            addTable(block.rows);
            break;
        case Kind::divider: {
            QTextBlockFormat format = startBlock(2);
            format.setBottomMargin(2);
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            format.setBackground(Qt::NoBrush);
            m_cursor.setBlockFormat(format);
            break;
        }
        }
    }

    // Where an answer too long to show stops: the whole of it is a copy away.
    void addCutNote()
    {
        startBlock(2);
        QFont font = PelmFont::sans(13, QFont::Normal);
        font.setItalic(true);
        m_cursor.insertText(
            u"The answer is cut here: it is too long to show in full. Copy it to read all of it."_s,
            textFormat(font, BrandColors::muted().resolved(m_scheme)));
    }

    // The block after a frame, when no block follows it: no height, so the answer ends where its
    // last frame does.
    void endAfterFrame()
    {
        if (m_afterFrame)
            m_cursor.setBlockFormat(noHeight());
    }

private:
    QColor ink() const { return BrandColors::ink().resolved(m_scheme); }
    TextStyle body() const { return {14.5, QFont::Normal, ink()}; }

    static QTextBlockFormat noHeight()
    {
        QTextBlockFormat format;
        format.setLineHeight(0, QTextBlockFormat::FixedHeight);
        return format;
    }

    // A frame goes where a block would; `insert` puts it at the cursor. The document keeps a block
    // before a frame as well: when the frame opens the answer, that block takes no height.
    template <typename Insert>
    void addFrame(Insert insert)
    {
        const bool first = m_first;
        startBlock(0);
        insert();
        if (first)
            QTextCursor(m_cursor.document()->firstBlock()).setBlockFormat(noHeight());
        m_cursor.movePosition(QTextCursor::End);
        m_afterFrame = true;
    }

    static QTextCharFormat textFormat(const QFont &font, const QColor &color)
    {
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(color);
        return format;
    }

    // A new block below the previous one, `extra` above the usual gap. After a code frame or a
    // table the cursor already stands in the empty block the document keeps after every frame:
    // that block becomes the new one, so no empty line sits between them.
    QTextBlockFormat startBlock(qreal extra)
    {
        QTextBlockFormat format;
        format.setTopMargin(m_first ? extra : blockGap + extra);
        format.setLineHeight(lineGap, QTextBlockFormat::LineDistanceHeight);
        if (m_first || m_afterFrame)
            m_cursor.setBlockFormat(format);
        else
            m_cursor.insertBlock(format);
        m_first = false;
        m_afterFrame = false;
        return format;
    }

    void addInline(const QString &text, const TextStyle &style)
    {
        for (const InlineSpan &span : AssistantMarkdown::inlineSpans(text)) {
            // A brand face is chosen by its name, which outranks a weight set on top: strong text
            // needs the heavier face itself. The weight is set as well, so the format says what
            // it draws.
            const QFont::Weight weight = span.strong ? QFont::Bold : style.weight;
            QFont font = span.code ? PelmFont::mono(style.size * 0.88, QFont::Normal)
                                   : PelmFont::sans(style.size, weight);
            if (!span.code)
                font.setWeight(weight);
            font.setItalic(style.italic || span.emphasis);
            font.setStrikeOut(span.strike);
            QTextCharFormat format = textFormat(font, style.color);
            if (span.code)
                format.setBackground(BrandColors::ink().opacity(0.07).resolved(m_scheme));
            if (span.link) {
                format.setAnchor(true);
                format.setAnchorHref(QString::number(m_links.size()));
                format.setForeground(BrandColors::accent().resolved(m_scheme));
                format.setFontUnderline(true);
                m_links.append(*span.link);
            }
            m_cursor.insertText(span.text, format);
        }
    }

    // A frame on the sunken pair with a faint outline. Long lines wrap at the bubble's width, so no
    // part of a line is ever out of sight in a list that does not scroll sideways.
    void addCode(const QString &code)
    {
        addFrame([this, &code] {
            QTextFrameFormat frame;
            frame.setBackground(BrandColors::sunken().resolved(m_scheme));
            frame.setBorder(1);
            frame.setBorderBrush(BrandColors::ink().opacity(0.08).resolved(m_scheme));
            frame.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            frame.setPadding(12);
            frame.setMargin(0);
            m_cursor.insertFrame(frame);
            const QTextBlockFormat block;
            m_cursor.setBlockFormat(block);
            const QTextCharFormat format = textFormat(PelmFont::mono(11.5, QFont::Normal), ink());
            const QStringList lines = code.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    m_cursor.insertBlock(block);
                m_cursor.insertText(lines[i], format);
            }
        });
    }

    void addTable(const QList<QStringList> &rows)
    {
        addFrame([this, &rows] {
            QTextTableFormat format;
            // No lines between cells: the raised ground alone sets the table apart. The inset lies
            // in the outer cells' padding: a table's own padding comes out once above the cells and
            // twice below them, an empty band under the last row.
            format.setBackground(BrandColors::raised().resolved(m_scheme));
            format.setBorder(0);
            format.setCellSpacing(0);
            format.setCellPadding(0);
            format.setPadding(0);
            format.setMargin(0);
            format.setHeaderRowCount(1);
            const int columns = int(rows.constFirst().size());
            QTextTable *table = m_cursor.insertTable(int(rows.size()), columns, format);
            const QTextCharFormat header = textFormat(PelmFont::sans(12.5, QFont::DemiBold), ink());
            const QTextCharFormat body =
                textFormat(PelmFont::sans(13, QFont::Normal), BrandColors::muted().resolved(m_scheme));
            for (int row = 0; row < rows.size(); ++row) {
                for (int column = 0; column < columns; ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                    const bool lastRow = row + 1 == rows.size();
                    const bool lastColumn = column + 1 == columns;
                    cellFormat.setLeftPadding(column == 0 ? tableInset : 0);
                    cellFormat.setRightPadding(lastColumn ? tableInset : 18);
                    cellFormat.setTopPadding(row == 0 ? tableInset : 0);
                    // 9 between rows, 4 more under the header.
                    cellFormat.setBottomPadding(lastRow ? tableInset : row == 0 ? 4 + 9 : 9);
                    cell.setFormat(cellFormat);
                    QTextCursor cursor = cell.firstCursorPosition();
                    // Cells are shown as written: no inline marks.
                    cursor.insertText(rows[row][column], row == 0 ? header : body);
                }
            }
        });
    }

    QList<QString> &m_links;
    ColorScheme m_scheme;
    QTextCursor m_cursor;
    bool m_first = true;
    bool m_afterFrame = false;
};

} // namespace

std::unique_ptr<AssistantAnswerDocument> AssistantAnswerDocument::build(const QString &markdown,
                                                                        ColorScheme scheme)
{
    std::unique_ptr<AssistantAnswerDocument> document(new AssistantAnswerDocument);
    document->setDocumentMargin(0);
    document->setDefaultFont(PelmFont::sans(14.5, QFont::Normal));
    document->setUndoRedoEnabled(false);
    Builder builder(*document, document->m_links, scheme);
    const AssistantAnswerBlocks shown = AssistantMarkdown::shownBlocks(markdown);
    for (const AssistantBlock &block : shown.blocks)
        builder.add(block);
    if (shown.cut)
        builder.addCutNote();
    builder.endAfterFrame();
    return document;
}

std::optional<QString> AssistantAnswerDocument::link(const QString &anchor) const
{
    bool ok = false;
    const int index = anchor.toInt(&ok);
    if (!ok || index < 0 || index >= m_links.size())
        return std::nullopt;
    return m_links[index];
}

QVariant AssistantAnswerDocument::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace Pelmora

#include "Pelmora/records/RowText.h"

#include "PelmCore/foundation/Graphemes.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace Pelmora::RowText {

namespace {

// More characters than the widest row shows on one line in the smallest face.
constexpr qsizetype charactersPerLine = 240;

const QString ellipsis = QStringLiteral("…");

} // namespace

QString flattened(const QString &text, int lines)
{
    QString flat = PelmCore::Graphemes::prefix(text, charactersPerLine * lines);
    for (QChar &character : flat) {
        if (character == u'\n' || character == u'\r' || character == u'\t' ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            character = u' ';
    }
    return flat;
}

QString elided(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The longest prefix of whole characters that fits beside the ellipsis.
    const qreal room = width - metrics.horizontalAdvance(ellipsis);
    qsizetype fits = 0;
    qsizetype tooMany = PelmCore::Graphemes::count(text);
    while (tooMany - fits > 1) {
        const qsizetype middle = (fits + tooMany) / 2;
        if (metrics.horizontalAdvance(PelmCore::Graphemes::prefix(text, middle)) <= room)
            fits = middle;
        else
            tooMany = middle;
    }
    if (room <= 0 || fits == 0)
        return room < 0 ? QString() : ellipsis;
    return PelmCore::Graphemes::prefix(text, fits).trimmed() + ellipsis;
}

QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines.append(elided(text.mid(line.textStart()).trimmed(), font, width));
            break;
        }
        // A line holds at least one character, even where that one is wider than the room.
        lines.append(elided(text.mid(line.textStart(), line.textLength()).trimmed(), font, width));
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace Pelmora::RowText

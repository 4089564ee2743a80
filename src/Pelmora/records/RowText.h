#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Outside text fitted into a painted row: one line, or a few wrapped lines, cut only between
// user-perceived characters, so a combining mark or a flag is never split from its base.
namespace Pelmora::RowText {

// Line breaks and tabs as spaces, and no more of the text than `lines` lines could ever show:
// a 10,000-character title is not laid out in full on every paint.
QString flattened(const QString &text, int lines = 1);

// `text` in one line of `width`, cut with "…" when it does not fit.
QString elided(const QString &text, const QFont &font, qreal width);

// `text` wrapped at `width` into at most `maxLines` lines, the last one cut with "…".
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace Pelmora::RowText

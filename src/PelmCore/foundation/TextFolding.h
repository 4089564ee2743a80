#pragma once

#include <QString>
#include <QStringView>

namespace PelmCore::TextFolding {

// Case- and diacritic-insensitive folding for search and title comparison: canonical
// decomposition, combining marks dropped, full case folding. One folding serves titles, query
// tokens and searched text alike, so folded texts compare as plain text.
QString folded(QStringView text);
// Appends the folding of `text` to `out`, as `out.append(folded(text))` does; `text` must not be
// part of `out`.
void appendFolded(QString &out, QStringView text);

// Trimmed of white space and line breaks at both ends (Unicode White_Space, not only ASCII).
QString trimmed(QStringView text);

} // namespace PelmCore::TextFolding

#pragma once

#include <QString>
#include <QStringView>

namespace PelmCore::Graphemes {

// Text limits count user-perceived characters (extended grapheme clusters), not UTF-16 units.
qsizetype count(QStringView text);

// The first `limit` user-perceived characters of the text (all of it when shorter); no ellipsis.
QString prefix(QStringView text, qsizetype limit);

} // namespace PelmCore::Graphemes

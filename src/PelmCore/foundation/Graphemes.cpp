#include "PelmCore/foundation/Graphemes.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace PelmCore::Graphemes {

namespace {

// Regional indicators (U+1F1E6…U+1F1FF) as UTF-16: a high surrogate D83C and a low one in DDE6…DDFF.
bool isRegionalIndicator(QStringView text, qsizetype at)
{
    return at >= 0 && at + 1 < text.size() && text[at].unicode() == 0xD83C &&
           text[at + 1].unicode() >= 0xDDE6 && text[at + 1].unicode() <= 0xDDFF;
}

// The end of every user-perceived character, in order.
QList<qsizetype> clusterEnds(QStringView text)
{
    QList<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        // Inside a run of regional indicators the pairing is settled below: Qt 6.4 splits a
        // flag that directly follows an emoji ("👨🇩🇪" gives three characters).
        if (!isRegionalIndicator(text, end - 2) || !isRegionalIndicator(text, end))
            ends.append(end);
    }
    // Within a run, every second indicator closes a flag.
    bool added = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isRegionalIndicator(text, at) || isRegionalIndicator(text, at - 2))
            continue;
        for (qsizetype next = at + 4; isRegionalIndicator(text, next - 2) && isRegionalIndicator(text, next);
             next += 4) {
            ends.append(next);
            added = true;
        }
    }
    if (added)
        std::sort(ends.begin(), ends.end());
    return ends;
}

} // namespace

qsizetype count(QStringView text)
{
    return clusterEnds(text).size();
}

QString prefix(QStringView text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    const QList<qsizetype> ends = clusterEnds(text);
    if (limit >= ends.size())
        return text.toString();
    return text.first(ends.at(limit - 1)).toString();
}

} // namespace PelmCore::Graphemes

/*
 * Maps status text to a colour pair and to a symbol name through two independent lookups. The
 * colour comes from four word lists tested in turn, the symbol from a small table scanned from the
 * top. The two vocabularies differ, so a status can be known to one and fall through to the
 * default of the other.
 */
#include "Pelmora/design/StatusTone.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Pelmora {

AppearanceColor statusColor(const QString &status)
{
    static const QStringList danger{u"Blocked"_s, u"At risk"_s};
    static const QStringList warn{u"Waiting"_s,  u"On hold"_s,   u"Paused"_s,
                                  u"Proposed"_s, u"Scheduled"_s, u"Discovery"_s};
    static const QStringList ok{u"Done"_s,     u"Complete"_s, u"Completed"_s,
                                u"Resolved"_s, u"Active"_s,   u"Held"_s};
    static const QStringList info{u"Doing"_s, u"Next"_s, u"In progress"_s};

    if (danger.contains(status))
        return PelmColor::danger();
    if (warn.contains(status))
        return PelmColor::warn();
    if (ok.contains(status))
        return PelmColor::ok();
    if (info.contains(status))
        return PelmColor::info();
    // "Inbox" and "Archived" land here although statusIcon has symbols for them.
    return BrandColors::subtle().opacity(0.8);
}

QString statusIcon(const QString &status)
{
    struct StatusSymbol {
        QLatin1String status;
        QLatin1String symbol;
    };
    static constexpr StatusSymbol symbols[] = {
        {"Inbox"_L1, "tray"_L1},
        {"Next"_L1, "arrow.right.circle"_L1},
        {"Doing"_L1, "circle.lefthalf.filled"_L1},
        {"Waiting"_L1, "clock"_L1},
        {"Blocked"_L1, "hand.raised"_L1},
        {"Done"_L1, "checkmark.circle"_L1},
        {"Archived"_L1, "archivebox"_L1},
    };
    for (const StatusSymbol &entry : symbols) {
        if (status == entry.status)
            return entry.symbol;
    }
    // "At risk" ends here although statusColor gives it the danger tone, so a new status may need
    // an entry in both functions.
    return u"circle.dashed"_s;
}

} // namespace Pelmora

/*
 * Builds the texts of the meeting preparation from a record's fields. Each detail line hands its
 * optional parts to one joiner, which drops the absent ones, so a record without a date or status
 * leaves no stray separator. The functions keep no state, and the overdue test takes its time and
 * zone from the caller.
 */
#include "Pelmora/meetings/MeetingPrepLines.h"

#include "PelmCore/planning/DueFilter.h"
#include "Pelmora/pages/DateTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::MeetingPrepLines {

namespace {

QString owners(const WorkRecord &record)
{
    return record.owners.isEmpty() ? u"Unassigned"_s : record.owners.join(u", "_s);
}

std::optional<QString> prefixedDay(const QString &prefix, const std::optional<QString> &date)
{
    if (!date)
        return std::nullopt;
    return prefix + DateTexts::isoDay(*date);
}

} // namespace

QString joined(const QList<std::optional<QString>> &parts)
{
    QStringList present;
    for (const std::optional<QString> &part : parts) {
        if (part)
            present.append(*part);
    }
    return present.join(u" · "_s);
}

QString followUpInPanel(const WorkRecord &record)
{
    return joined({owners(record), record.status, prefixedDay(u"due "_s, record.dueDate)});
}

QString followUpInCard(const WorkRecord &record)
{
    return joined({owners(record), prefixedDay(u"due "_s, record.dueDate)});
}

QString decision(const WorkRecord &record)
{
    return joined({record.status, prefixedDay(u"review "_s, record.dueDate)});
}

QString lastMeeting(const WorkRecord &record)
{
    // The empty prefix gives the bare day yet keeps the part optional, so a meeting without a date
    // starts with its summary.
    return joined({prefixedDay(QString(), record.dueDate), record.summary});
}

QString columnHeader(const QString &title, qsizetype count)
{
    return title.toUpper() + u" · "_s + QString::number(count);
}

std::optional<QString> moreLine(qsizetype count, qsizetype shown)
{
    // Equal counts leave nothing out: 8 records with 8 shown give no line, while 12 with 8 shown
    // give "+ 4 more".
    if (count <= shown)
        return std::nullopt;
    return u"+ "_s + QString::number(count - shown) + u" more"_s;
}

bool isOverdue(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    return DueFilter(DueFilter::overdue).matches(record, now, zone);
}

} // namespace Pelmora::MeetingPrepLines

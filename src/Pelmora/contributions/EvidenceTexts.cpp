/*
 * Turns evidence values into the strings and rows the card displays, without keeping any state.
 * Times are formatted with the zone and locale of the PageClock passed in, and its now() decides
 * what is stale, so the same values and clock give the same text. sharedReports() leans on
 * coverageStatus() for its source lines, while card() lays out a single evidence row.
 */
#include "Pelmora/contributions/EvidenceTexts.h"

#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/controls/MomentText.h"

#include <QUrl>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::EvidenceTexts {

QString statusLine(bool enabled, const QString &contributor)
{
    // No separator is added after the name, so the platform text has to bring its own.
    if (enabled)
        return u"Background collection is enabled for "_s + contributor +
               PlatformWording::text(PlatformText::evidenceCollectionEnabled);
    return PlatformWording::text(PlatformText::evidenceConnectOnce);
}

QString coverageStatus(const QString &status, const QDateTime &checkedAt, const PageClock &clock)
{
    return AutomaticEvidence::stale(checkedAt, clock.now()) ? u"Stale · "_s + status : status;
}

QString sharedReports(const QList<SharedEvidenceReport> &reports, const PageClock &clock)
{
    if (reports.isEmpty())
        return PlatformWording::text(PlatformText::noSharedReports);
    QStringList blocks;
    for (const SharedEvidenceReport &report : reports) {
        QStringList lines{report.contributor + u" · checked "_s +
                          MomentText::numeric(report.checkedAt, clock.zone, clock.locale)};
        // Staleness is judged by the report's checkedAt, not the source's own, so all sources in
        // one report are marked stale together.
        for (const EvidenceCoverage &source : report.sources)
            lines.append(source.kind.rawValue() + u": "_s +
                         coverageStatus(source.status, report.checkedAt, clock) + u" · "_s + source.detail);
        lines.append(report.sync);
        blocks.append(lines.join(u'\n'));
    }
    return blocks.join(u"\n\n"_s);
}

QStringList partnerLabels()
{
    return {u"Observed Pelm hours"_s, u"Authored issues / PRs"_s, u"Sent email evidence"_s,
            u"Recorded Codex tokens"_s, u"Collected revenue"_s};
}

// The order must match partnerLabels(), as the two lists pair up by position. The dash stands for
// an unset value; a known zero is shown as a number. For example, 5400 seconds / 3600.0 gives
// "1.50".
QStringList partnerValues(const PartnerEvidence &partner, const PageClock &clock)
{
    const QString none = u"—"_s;
    return {
        partner.seconds ? QString::number(*partner.seconds / 3600.0, 'f', 2) : none,
        partner.authored ? QString::number(*partner.authored) : none,
        partner.emails ? QString::number(*partner.emails) : none,
        partner.tokens ? clock.locale.toString(*partner.tokens) : none,
        u"Not connected"_s,
    };
}

// Keeps the order of the input, so the result is newest first only if the rows arrive that way. A
// source that matches no kind gives an empty list.
QList<ContributionEvidence> filtered(const QList<ContributionEvidence> &rows, const QString &source)
{
    if (source == AutomaticContributions::allSources())
        return rows;
    QList<ContributionEvidence> kept;
    for (const ContributionEvidence &row : rows) {
        if (row.kind.rawValue() == source)
            kept.append(row);
    }
    return kept;
}

CardRow card(const ContributionEvidence &row, const PageClock &clock)
{
    using Style = TextStyle::Style;
    CardRow made{.id = row.id,
                 .title = row.title,
                 .trailing = {},
                 .trailingTone = CardRow::Tone::secondary,
                 .lines = {},
                 .actions = {}};
    made.lines.append({row.contributor + u" · "_s + row.kind.rawValue() + u" · "_s +
                           MomentText::abbreviated(row.occurredAt, clock.zone, clock.locale),
                       Style::caption, CardRow::Tone::primary});
    made.lines.append({row.detail, Style::callout, CardRow::Tone::secondary});
    if (row.start && row.end) {
        // Whole seconds, with the rest cut off: 90,500 ms becomes 90.
        const qint64 seconds = row.start->msecsTo(*row.end) / 1000;
        made.lines.append({MomentText::numeric(*row.start, clock.zone, clock.locale) + u" – "_s +
                               MomentText::numeric(*row.end, clock.zone, clock.locale) + u" · "_s +
                               QString::number(seconds) + u" observed seconds"_s,
                           Style::caption, CardRow::Tone::primary});
    }
    if (row.tokens)
        made.lines.append({clock.locale.toString(*row.tokens) + u" recorded tokens"_s, Style::caption,
                           CardRow::Tone::primary});
    // The action is offered only for a link that is present, parses strictly and isn't blank. It
    // carries a key and a label, not the link itself.
    if (row.sourceURL && QUrl(*row.sourceURL, QUrl::StrictMode).isValid() &&
        !row.sourceURL->trimmed().isEmpty()) {
        made.actions.append(
            {.key = u"open-source"_s,
             .label = row.kind == EvidenceKind::email ? u"Open source mailbox"_s : u"Open source record"_s,
             .enabled = true});
    }
    return made;
}

} // namespace Pelmora::EvidenceTexts

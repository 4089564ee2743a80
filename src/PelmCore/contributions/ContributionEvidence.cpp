/*
 * Stores evidence rows as a marker plus JSON in a record's summary, reads them back, reconciles
 * several lists of them and adds up the time they report. A row's id, a hash of its source key,
 * tells whether two rows describe the same thing. Reading, deduplicating and merging all pass over
 * rows that fail valid(), while building a row and writing its summary do not check it. Merging
 * and time totals both rest on deduplicated(), which drops an id altogether when its rows
 * disagree.
 */
#include "PelmCore/contributions/ContributionEvidence.h"

#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/WorkRecord.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace PelmCore {

namespace {

constexpr qsizetype titleLimit = 240;
constexpr qsizetype detailLimit = 800;
// 24 hours; an interval of exactly that length is still accepted.
constexpr qint64 longestIntervalMSecs = 86'400'000;

bool isContributor(QStringView name)
{
    // Exact spelling and case are required, so "meris" makes a row invalid.
    return name == u"Meris" || name == u"Tavo" || name == u"Unattributed";
}

bool isSafeLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The parsed scheme is compared, and QUrl lower-cases it, so "HTTPS:" passes here.
    return url.isValid() && url.scheme() == u"https" && url.userName().isEmpty() &&
           url.password().isEmpty() && !url.host().isEmpty();
}

void sortNewestFirst(QList<ContributionEvidence> &rows)
{
    // A stable sort keeps rows with equal times in the order they came in, so the same input gives
    // the same list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ContributionEvidence &a, const ContributionEvidence &b) {
                         return a.occurredAt > b.occurredAt;
                     });
}

} // namespace

// Takes the raw source key and hashes it, so passing a finished id would hash it twice. The
// parameter hides the static function of the same name, hence the qualified call.
ContributionEvidence::ContributionEvidence(QStringView key, EvidenceKind kind, QString contributor,
                                           QDateTime occurredAt, QString title, QString detail,
                                           std::optional<QString> sourceURL, std::optional<QDateTime> start,
                                           std::optional<QDateTime> end, std::optional<qint64> tokens)
    : id(ContributionEvidence::key(key))
    , kind(kind)
    , contributor(std::move(contributor))
    , occurredAt(std::move(occurredAt))
    , title(std::move(title))
    , detail(std::move(detail))
    , sourceURL(std::move(sourceURL))
    , start(std::move(start))
    , end(std::move(end))
    , tokens(tokens)
{}

QString ContributionEvidence::key(QStringView sourceKey)
{
    const QByteArray digest = QCryptographicHash::hash(sourceKey.toUtf8(), QCryptographicHash::Sha256);
    // A SHA-256 digest is 32 bytes, so the hex text has the 64 characters that valid() asks for.
    return QString::fromLatin1(digest.toHex());
}

QString ContributionEvidence::summary() const
{
    JsonWriter::Options options;
    // Token counts are integers; written as exact text so a large count never turns into an exponent.
    if (tokens)
        options.exactNumbers.insert(QStringLiteral("/tokens"), QString::number(*tokens));
    return marker + QString::fromUtf8(JsonWriter::write(toJson(), options));
}

bool ContributionEvidence::valid() const
{
    if (id.size() != 64 || !isContributor(contributor))
        return false;
    // A text has no more graphemes than UTF-16 units, so only a long one needs counting.
    if ((title.size() > titleLimit && Graphemes::count(title) > titleLimit) ||
        (detail.size() > detailLimit && Graphemes::count(detail) > detailLimit))
        return false;
    if (tokens && *tokens < 0)
        return false;
    if (sourceURL && !isSafeLink(*sourceURL))
        return false;
    // Only timing rows need both ends; for other kinds neither their presence nor their order is
    // checked.
    if (kind == EvidenceKind::timing) {
        if (!start || !end)
            return false;
        // An end before the start gives a negative length, and an invalid date gives 0, so the
        // test below refuses both.
        const qint64 length = start->msecsTo(*end);
        if (length <= 0 || length > longestIntervalMSecs)
            return false;
    }
    return true;
}

bool ContributionEvidence::isEvidence(const WorkRecord &record)
{
    return record.summary && record.summary->startsWith(marker);
}

std::optional<ContributionEvidence> ContributionEvidence::parse(const WorkRecord &record)
{
    if (!isEvidence(record))
        return std::nullopt;
    const std::optional<JsonReader::Result> json =
        JsonReader::read(record.summary->mid(marker.size()).toUtf8());
    if (!json)
        return std::nullopt;
    // The JSON is first read for shape and then held to the rules; a row failing either is treated
    // as absent.
    std::optional<ContributionEvidence> row = fromJson(json->value);
    if (!row || !row->valid())
        return std::nullopt;
    return row;
}

QList<ContributionEvidence> ContributionEvidence::deduplicated(const QList<ContributionEvidence> &rows)
{
    // Groups in order of first appearance; the first row of each stands for it until one disagrees.
    QList<ContributionEvidence> firsts;
    // Holds the position of each id in `firsts`; `disputed` runs parallel to it, so the two lists
    // must grow together.
    QHash<QString, qsizetype> groupOf;
    QList<bool> disputed;
    for (const ContributionEvidence &row : rows) {
        // Skipped before grouping, so an invalid row can neither stand for an id nor dispute a
        // valid one.
        if (!row.valid())
            continue;
        const auto found = groupOf.constFind(row.id);
        if (found == groupOf.cend()) {
            groupOf.insert(row.id, firsts.size());
            firsts.append(row);
            disputed.append(false);
        } else if (!(firsts.at(*found) == row)) {
            // The mark is never taken back: of rows A, A, B with one id none survives, whereas A,
            // A leaves a single A.
            disputed[*found] = true;
        }
    }
    QList<ContributionEvidence> kept;
    kept.reserve(firsts.size());
    for (qsizetype group = 0; group < firsts.size(); ++group) {
        if (!disputed.at(group))
            kept.append(firsts.at(group));
    }
    sortNewestFirst(kept);
    return kept;
}

QList<ContributionEvidence> ContributionEvidence::merged(const QList<ContributionEvidence> &shared,
                                                         const QList<ContributionEvidence> &local)
{
    // Ids that must not appear in the result, whichever list they came from.
    QSet<QString> conflicting;
    // The pointers refer to elements of `shared`, which stays unchanged throughout the call.
    QHash<QString, const ContributionEvidence *> firstShared;
    for (const ContributionEvidence &row : shared) {
        if (!row.valid())
            continue;
        const auto found = firstShared.constFind(row.id);
        if (found == firstShared.cend())
            firstShared.insert(row.id, &row);
        else if (!(**found == row))
            conflicting.insert(row.id);
    }

    QList<ContributionEvidence> table = deduplicated(shared);
    // Positions stay right during the loop below because it only replaces or appends; removal
    // waits until the loop is over.
    QHash<QString, qsizetype> slotOf;
    for (qsizetype slot = 0; slot < table.size(); ++slot)
        slotOf.insert(table.at(slot).id, slot);

    for (const ContributionEvidence &row : local) {
        if (!row.valid())
            continue;
        const auto found = slotOf.constFind(row.id);
        // Two contributors claiming one id cancel each other: a shared row of Meris and a local
        // one of Tavo both vanish.
        if (found != slotOf.cend() && table.at(*found).contributor != row.contributor)
            conflicting.insert(row.id);
        if (conflicting.contains(row.id))
            continue;
        if (found != slotOf.cend()) {
            // With the same contributor the local row wins over the shared one, and a later local
            // row over an earlier one.
            table[*found] = row;
        } else {
            slotOf.insert(row.id, table.size());
            table.append(row);
        }
    }

    // Takes out rows that were already in the table when their conflict came to light.
    table.removeIf([&conflicting](const ContributionEvidence &row) { return conflicting.contains(row.id); });
    // Ids are unique by now; this pass puts the appended local rows into the newest-first order.
    return deduplicated(table);
}

// Measures the time covered by at least one of the contributor's intervals, so overlapping rows
// are not counted twice.
double ContributionEvidence::humanSeconds(const QList<ContributionEvidence> &rows, QStringView contributor)
{
    QList<std::pair<QDateTime, QDateTime>> intervals;
    for (const ContributionEvidence &row : deduplicated(rows)) {
        if (row.kind == EvidenceKind::timing && row.contributor == contributor && row.start && row.end)
            intervals.append({*row.start, *row.end});
    }
    // Ordered by start, an interval can only extend the open run or begin a new one, so one pass
    // is enough.
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    qint64 totalMSecs = 0;
    std::optional<std::pair<QDateTime, QDateTime>> open;
    for (const auto &interval : intervals) {
        // Touching intervals join as well: 9:00-10:00, 9:30-11:00 and 11:00-11:30 form one run of
        // 2.5 hours, or 9,000 seconds. The later end is kept because an interval may lie wholly
        // inside the run.
        if (open && interval.first <= open->second) {
            open->second = std::max(open->second, interval.second);
            continue;
        }
        if (open)
            totalMSecs += open->first.msecsTo(open->second);
        open = interval;
    }
    // The loop adds a run only when the next one starts, so the last is added here; without
    // intervals the total stays 0.
    if (open)
        totalMSecs += open->first.msecsTo(open->second);
    return static_cast<double>(totalMSecs) / 1000.0;
}

QJsonObject ContributionEvidence::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("kind"), kind.rawValue()},
        {QStringLiteral("contributor"), contributor},
        {QStringLiteral("occurredAt"), StoredDate::toJson(occurredAt)},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
    };
    // Unset optional fields are left out of the object instead of being written as null.
    if (sourceURL)
        object.insert(QStringLiteral("sourceURL"), *sourceURL);
    if (start)
        object.insert(QStringLiteral("start"), StoredDate::toJson(*start));
    if (end)
        object.insert(QStringLiteral("end"), StoredDate::toJson(*end));
    if (tokens)
        object.insert(QStringLiteral("tokens"), *tokens);
    return object;
}

std::optional<ContributionEvidence> ContributionEvidence::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    const std::optional<EvidenceKind> kind = EvidenceKind::fromRawValue(reader.string("kind"));
    if (!kind)
        return std::nullopt;

    // Filled field by field because the stored id is already a hash and the other constructor
    // would hash it again.
    ContributionEvidence row;
    row.kind = *kind;
    row.id = reader.string("id");
    row.contributor = reader.string("contributor");
    row.occurredAt = reader.date("occurredAt");
    row.title = reader.string("title");
    row.detail = reader.string("detail");
    row.sourceURL = reader.optionalString("sourceURL");
    row.start = reader.optionalDate("start");
    row.end = reader.optionalDate("end");
    row.tokens = reader.optionalInteger("tokens");
    // Read errors are gathered by the reader and asked for once, so no field of the row may be
    // relied on before this test.
    if (reader.failed())
        return std::nullopt;
    return row;
}

} // namespace PelmCore

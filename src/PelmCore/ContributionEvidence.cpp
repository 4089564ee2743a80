/*
 * Stores evidence rows as JSON behind a marker in a record's summary, and combines lists of such
 * rows. Writing does not check a row, but parsing returns only rows that pass valid(), so a row
 * outside the limits can be written and then not read back. Rows are matched by id: deduplication
 * drops an id whose rows disagree, merging lays local rows over the deduplicated shared ones, and
 * the time total counts deduplicated rows so that a repeated one adds nothing.
 */
#include "ContributionEvidence.h"

#include "Graphemes.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "RecordJson.h"
#include "StoredDate.h"
#include "WorkRecord.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace PelmCore {

namespace {

constexpr qsizetype titleLimit = 240;
constexpr qsizetype detailLimit = 800;
// One day: 24 × 3,600 × 1,000 milliseconds.
constexpr qint64 longestIntervalMSecs = 86'400'000;

bool isContributor(QStringView name)
{
    return name == u"Meris" || name == u"Tavo" || name == u"Unattributed";
}

// Accepts an https URL that names a host and carries no user name or password. QUrl lowercases the
// scheme, so the comparison also matches one typed in capitals.
bool isSafeLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && url.userName().isEmpty() &&
           url.password().isEmpty() && !url.host().isEmpty();
}

bool readDate(const QJsonObject &object, QLatin1String key, QDateTime &out)
{
    std::optional<QDateTime> date = StoredDate::fromJson(object.value(key));
    if (!date)
        return false;
    out = *date;
    return true;
}

// A missing key and a null both clear `out` and succeed; a value that is present but unreadable
// fails and leaves `out` as it was.
bool readOptionalDate(const QJsonObject &object, QLatin1String key, std::optional<QDateTime> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    std::optional<QDateTime> date = StoredDate::fromJson(value);
    if (!date)
        return false;
    out = date;
    return true;
}

// A JSON integer; a number with a fraction, or one past the 64-bit range, breaks the form.
bool readOptionalInteger(const QJsonObject &object, QLatin1String key, std::optional<qint64> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // 2^63 is the first double past the range; every double below it converts exactly.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        return false;
    // Reading the integer directly keeps digits a double cannot hold: 9007199254740993 would come
    // back from `number` as 9007199254740992.
    out = value.toInteger(static_cast<qint64>(number));
    return true;
}

void sortNewestFirst(QList<ContributionEvidence> &rows)
{
    // The stable sort keeps rows with the same time in the order they came in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ContributionEvidence &a, const ContributionEvidence &b) {
                         return a.occurredAt > b.occurredAt;
                     });
}

} // namespace

// The source key is hashed and not kept, so two rows made from the same key share an id and count
// as the same evidence. Nothing is checked here; that is left to valid().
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
    // SHA-256 gives 32 bytes, written as 64 hex digits, which is the id length valid() demands.
    const QByteArray digest = QCryptographicHash::hash(sourceKey.toUtf8(), QCryptographicHash::Sha256);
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
    // Both limits are inclusive: a title counted as 240 passes and 241 rejects the row.
    if (Graphemes::count(title) > titleLimit || Graphemes::count(detail) > detailLimit)
        return false;
    if (tokens && *tokens < 0)
        return false;
    if (sourceURL && !isSafeLink(*sourceURL))
        return false;
    // Only timing rows need both ends. The end must lie after the start by at most a day, so
    // 86,400,000 ms passes and 86,400,001 does not. An invalid date makes msecsTo return 0, which
    // is rejected too.
    if (kind == EvidenceKind::timing) {
        if (!start || !end)
            return false;
        const qint64 length = start->msecsTo(*end);
        if (length <= 0 || length > longestIntervalMSecs)
            return false;
    }
    return true;
}

// Looks at the prefix alone, so a record can count as evidence here and still fail to parse.
bool ContributionEvidence::isEvidence(const WorkRecord &record)
{
    return record.summary && record.summary->startsWith(marker);
}

std::optional<ContributionEvidence> ContributionEvidence::parse(const WorkRecord &record)
{
    // This check also guarantees that the summary is set before it is dereferenced below.
    if (!isEvidence(record))
        return std::nullopt;
    const std::optional<JsonReader::Result> json =
        JsonReader::read(record.summary->mid(marker.size()).toUtf8());
    if (!json)
        return std::nullopt;
    std::optional<ContributionEvidence> row = fromJson(json->value);
    if (!row || !row->valid())
        return std::nullopt;
    return row;
}

// Equal rows with one id collapse into the first, and an id whose rows differ in any compared way
// is dropped entirely. Rows A, A give A; rows A, A′, A give nothing, because a dispute is never
// lifted. Invalid rows are skipped first and so cannot cause a dispute.
QList<ContributionEvidence> ContributionEvidence::deduplicated(const QList<ContributionEvidence> &rows)
{
    // Groups in order of first appearance; the first row of each stands for it until one disagrees.
    QList<ContributionEvidence> firsts;
    QHash<QString, qsizetype> groupOf;
    // Runs parallel to `firsts`, with groupOf holding the shared index, so both lists must grow
    // together.
    QList<bool> disputed;
    for (const ContributionEvidence &row : rows) {
        if (!row.valid())
            continue;
        const auto found = groupOf.constFind(row.id);
        if (found == groupOf.cend()) {
            groupOf.insert(row.id, firsts.size());
            firsts.append(row);
            disputed.append(false);
        } else if (!(firsts.at(*found) == row)) {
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

// A local row replaces the shared row of the same id when the contributor matches. An id
// disappears from the result when its shared rows disagree or when a local row names another
// contributor.
QList<ContributionEvidence> ContributionEvidence::merged(const QList<ContributionEvidence> &shared,
                                                         const QList<ContributionEvidence> &local)
{
    QSet<QString> conflicting;
    // Points into `shared`, which must stay unchanged while the map is in use.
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

    // Deduplication drops the disputed shared ids without naming them. The loop above records
    // them, as otherwise a local row would find no slot and bring a disputed id back as new.
    QList<ContributionEvidence> table = deduplicated(shared);
    // The slots hold because the table is only appended to or overwritten in place until the final
    // removal.
    QHash<QString, qsizetype> slotOf;
    for (qsizetype slot = 0; slot < table.size(); ++slot)
        slotOf.insert(table.at(slot).id, slot);

    for (const ContributionEvidence &row : local) {
        if (!row.valid())
            continue;
        const auto found = slotOf.constFind(row.id);
        // The table row may itself be an earlier local one, so two local rows with different
        // contributors conflict as well. With the same contributor, the later local row wins.
        if (found != slotOf.cend() && table.at(*found).contributor != row.contributor)
            conflicting.insert(row.id);
        if (conflicting.contains(row.id))
            continue;
        if (found != slotOf.cend()) {
            table[*found] = row;
        } else {
            slotOf.insert(row.id, table.size());
            table.append(row);
        }
    }

    // A conflict found midway leaves the row already in the table, so it is taken out here.
    table.removeIf([&conflicting](const ContributionEvidence &row) { return conflicting.contains(row.id); });
    // Ids are unique by now; this pass restores the newest-first order that replaced and appended
    // rows may have broken.
    return deduplicated(table);
}

// Measures the time covered by one contributor's timing rows, counting overlaps once. For
// 09:00–10:00, 09:30–10:30 and 11:00–11:15, the first two join into 90 minutes and the total is
// 105 minutes, or 6,300 seconds.
double ContributionEvidence::humanSeconds(const QList<ContributionEvidence> &rows, QStringView contributor)
{
    QList<std::pair<QDateTime, QDateTime>> intervals;
    for (const ContributionEvidence &row : deduplicated(rows)) {
        if (row.kind == EvidenceKind::timing && row.contributor == contributor && row.start && row.end)
            intervals.append({*row.start, *row.end});
    }
    // The sweep compares each interval only with the open one, which works only in order of start.
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    qint64 totalMSecs = 0;
    std::optional<std::pair<QDateTime, QDateTime>> open;
    for (const auto &interval : intervals) {
        if (open && interval.first <= open->second) {
            // The later end is kept because an interval may lie inside the open one: 09:15–09:30
            // must not shorten 09:00–10:00.
            open->second = std::max(open->second, interval.second);
            continue;
        }
        if (open)
            totalMSecs += open->first.msecsTo(open->second);
        open = interval;
    }
    // The last interval is still open when the loop ends; without this step a single interval
    // would count as zero.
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

// Checks the form only; parse() applies the limits of valid() afterwards.
std::optional<ContributionEvidence> ContributionEvidence::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kindValue = object.value(QLatin1String("kind"));
    const std::optional<EvidenceKind> kind =
        kindValue.isString() ? EvidenceKind::fromRawValue(kindValue.toString()) : std::nullopt;
    if (!kind)
        return std::nullopt;

    // Starts from an empty row because the stored id is already a hash, and the constructor taking
    // a key would hash it again.
    ContributionEvidence row;
    row.kind = *kind;
    using namespace RecordJson;
    if (!readText(object, QLatin1String("id"), row.id) ||
        !readText(object, QLatin1String("contributor"), row.contributor) ||
        !readDate(object, QLatin1String("occurredAt"), row.occurredAt) ||
        !readText(object, QLatin1String("title"), row.title) ||
        !readText(object, QLatin1String("detail"), row.detail) ||
        !readOptionalText(object, QLatin1String("sourceURL"), row.sourceURL) ||
        !readOptionalDate(object, QLatin1String("start"), row.start) ||
        !readOptionalDate(object, QLatin1String("end"), row.end) ||
        !readOptionalInteger(object, QLatin1String("tokens"), row.tokens))
        return std::nullopt;
    return row;
}

} // namespace PelmCore

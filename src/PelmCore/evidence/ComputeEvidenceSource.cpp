/*
 * Turns session logs into token evidence, one row for each log and local day with counted growth.
 * collect lists recently modified logs, keeps those with the highest names up to a limit, reads
 * each one whole and passes its bytes to rows, which walks the lines in order. The counters in a
 * log are running totals, so rows counts differences and has to carry the session, folder and last
 * total from line to line. Unusable logs and those beyond the limit mark the result partial, while
 * a failed read ends the collection with an error.
 */
#include "PelmCore/evidence/ComputeEvidenceSource.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/foundation/DayString.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringDecoder>
#include <QtNumeric>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

constexpr qsizetype fileLimit = 200;
constexpr qint64 largestFile = 20'000'000;

struct Candidate {
    QString path;
    QString name;
};

// A skipped file leaves the collection running but partial, a failed one ends it; the error text
// is set for failed alone.
enum class Read { done, skipped, failed };

// Reads a regular file whole, never through a link and never blocking on a pipe: anything else is
// skipped, as is a file past the size limit.
Read readRegularFile(const QString &path, QByteArray &contents, QString &error)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // With O_NOFOLLOW, a link as the last part of the path fails with ELOOP, which counts as a
        // skip and not an error.
        if (errno == ELOOP)
            return Read::skipped;
        error = qt_error_string(errno);
        return Read::failed;
    }
    struct stat status;
    // Asked of the open descriptor and not of the path, so the file checked is the one read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largestFile) {
        ::close(fd);
        return Read::skipped;
    }
    contents.resize(qsizetype(status.st_size));
    qsizetype filled = 0;
    // A read may return fewer bytes than asked for, so it repeats until the size seen above is
    // filled. A log that grows meanwhile is read only up to that size; one that shrinks ends the
    // loop early and is truncated to what came.
    while (filled < contents.size()) {
        const ssize_t count = ::read(fd, contents.data() + filled, size_t(contents.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // Taken before close, which may change errno.
            error = qt_error_string(errno);
            ::close(fd);
            return Read::failed;
        }
        if (count == 0)
            break;
        filled += count;
    }
    contents.truncate(filled);
    ::close(fd);
    return Read::done;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded in slices so that the check never holds a second copy of a large log.
    constexpr qsizetype slice = 1 << 20;
    for (qsizetype offset = 0; offset < bytes.size(); offset += slice) {
        (void)decoder(QByteArrayView(bytes).sliced(offset, std::min(slice, bytes.size() - offset)));
        if (decoder.hasError())
            return false;
    }
    (void)decoder(QByteArrayView());
    return !decoder.hasError();
}

QDateTime timestampOf(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    // With fractional seconds or without; an internet date-time always names its offset.
    const QString text = value.toString();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text without an offset parses as local time and is turned down, because its moment would
    // depend on this machine's zone.
    if (!moment.isValid() || moment.timeSpec() == Qt::LocalTime)
        return {};
    return moment.toUTC();
}

struct Day {
    QDateTime earliest;
    qint64 tokens = 0;
};

} // namespace

ComputeEvidenceSource::ComputeEvidenceSource(QString sessions, QStringList projectFolders, QTimeZone zone)
    : m_sessions(std::move(sessions))
    , m_projectFolders(std::move(projectFolders))
    , m_zone(std::move(zone))
{}

bool ComputeEvidenceSource::inProject(const QString &folder) const
{
    return std::any_of(m_projectFolders.cbegin(), m_projectFolders.cend(), [&folder](const QString &project) {
        // The slash test keeps siblings out: /work/app covers /work/app/src but not /work/app2.
        // Equality comes first, so a folder that passes the prefix test is longer than the project
        // and has a character at that index.
        return folder == project || (folder.startsWith(project) && folder.at(project.size()) == u'/');
    });
}

EvidenceSourceResult ComputeEvidenceSource::collect(const EvidenceSettings &settings,
                                                    const QDateTime &now) const
{
    const QFileInfo folder(m_sessions);
    if (!folder.isDir() || !folder.isReadable())
        return PelmDataError::sourceUnavailable(EvidenceMessages::codexUnavailable());
    const QDateTime cutoff = now.addSecs(-evidenceWindowSeconds);

    QList<Candidate> candidates;
    const QDir root(m_sessions);
    QDirIterator entries(m_sessions, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        if (!info.isFile() || info.isSymLink() || info.suffix() != u"jsonl")
            continue;
        // Hidden files, and everything inside hidden folders, are passed over.
        const QString relative = root.relativeFilePath(info.filePath());
        // Tested relative to the sessions folder, so a dot folder above it does not hide every
        // log.
        if (relative.startsWith(u'.') || relative.contains(u"/."_s))
            continue;
        const QDateTime modified = info.lastModified();
        if (modified.isValid() && modified >= cutoff)
            candidates.append({info.filePath(), info.fileName()});
    }
    // Sorted before the cut, so the limit keeps the highest names; equal names stay in the order
    // found.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &left, const Candidate &right) { return left.name > right.name; });
    bool partial = candidates.size() > fileLimit;
    if (partial)
        candidates.resize(fileLimit);

    EvidenceRows found;
    for (const Candidate &candidate : std::as_const(candidates)) {
        QByteArray contents;
        QString error;
        const Read read = readRegularFile(candidate.path, contents, error);
        if (read == Read::failed)
            return PelmDataError::sourceUnavailable(error);
        if (read == Read::skipped || !isUtf8(contents)) {
            partial = true;
            continue;
        }
        // A recently modified log can hold old entries, so the cutoff goes along to be applied to
        // each counter too.
        found.rows.append(rows(contents, settings.contributor, cutoff));
    }
    found.detail = EvidenceMessages::codexDetail(found.rows.size(), partial);
    return found;
}

QList<ContributionEvidence> ComputeEvidenceSource::rows(const QByteArray &log, const QString &contributor,
                                                        const QDateTime &cutoff) const
{
    QString session;
    QString folder;
    qint64 previous = 0;
    QMap<QString, Day> days;

    qsizetype start = 0;
    while (start <= log.size()) {
        qsizetype end = start;
        while (end < log.size() && log.at(end) != '\n' && log.at(end) != '\r')
            ++end;
        const QByteArrayView line = QByteArrayView(log).sliced(start, end - start);
        start = end + 1;
        // Only three kinds of line matter; the rest (often the longest) are not decoded at all.
        const bool meta = line.contains("session_meta");
        const bool context = line.contains("turn_context");
        const bool tokens = line.contains("token_count");
        if (!meta && !context && !tokens)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
        const QJsonObject object = document.object();
        const QJsonValue type = object.value(u"type");
        const QJsonValue payloadValue = object.value(u"payload");
        // The words above may occur anywhere in a line, so the parsed type decides; a line that is
        // cut short or is not JSON gives an empty object and stops here.
        if (!type.isString() || !payloadValue.isObject())
            continue;
        const QJsonObject payload = payloadValue.toObject();
        const QString kind = type.toString();
        if (kind == u"session_meta") {
            const QJsonValue id = payload.value(u"id");
            const QJsonValue cwd = payload.value(u"cwd");
            session = id.isString() ? id.toString() : QString();
            folder = cwd.isString() ? cwd.toString() : QString();
        } else if (kind == u"turn_context") {
            const QJsonValue cwd = payload.value(u"cwd");
            // A turn may move the session to another folder; without a usable cwd the last one
            // stands.
            if (cwd.isString())
                folder = cwd.toString();
        } else if (kind == u"event_msg" && payload.value(u"type") == u"token_count"_s) {
            const QJsonValue total = payload.value(u"info")
                                         .toObject()
                                         .value(u"total_token_usage")
                                         .toObject()
                                         .value(u"total_tokens");
            // Rejects fractions: for 12.5 toInteger falls back to 0, which differs. The previous
            // total is left as it was.
            if (!total.isDouble() || total.toDouble() != double(total.toInteger()))
                continue;
            const qint64 running = total.toInteger();
            // A hostile log's totals may lie far apart: the growth saturates rather than wraps.
            qint64 increase = 0;
            if (qSubOverflow(running, previous, &increase))
                increase = running > previous ? std::numeric_limits<qint64>::max()
                                              : std::numeric_limits<qint64>::min();
            // Advanced before the filters, so growth outside the projects or before the cutoff is
            // not charged to a later counter. Totals of 100, 250, 250 and 400 grow by 100, 150, 0
            // and 150; if the second is filtered out, the last still adds only 150.
            previous = running;
            if (session.isEmpty() || increase < 1 || !inProject(folder))
                continue;
            const QDateTime moment = timestampOf(object.value(u"timestamp"));
            if (!moment.isValid() || moment < cutoff)
                continue;
            Day &day = days[DayString::of(moment, m_zone)];
            // A new day starts with an invalid time, so its first counter sets it; later ones can
            // only move it back.
            if (!day.earliest.isValid() || moment < day.earliest)
                day.earliest = moment;
            // Sums saturate rather than wrap on a log whose counters would overflow.
            day.tokens = increase > std::numeric_limits<qint64>::max() - day.tokens
                             ? std::numeric_limits<qint64>::max()
                             : day.tokens + increase;
        }
    }

    QList<ContributionEvidence> result;
    // The id is built from the session and day alone, so reading the same log again gives a day
    // the same id.
    for (auto day = days.cbegin(); day != days.cend(); ++day)
        result.append(ContributionEvidence(
            QString(u"codex:"_s + session + u':' + day.key()), EvidenceKind::compute, contributor,
            day->earliest, EvidenceMessages::codexRowTitle(day.key()), EvidenceMessages::codexRowDetail(),
            std::nullopt, std::nullopt, std::nullopt, day->tokens));
    return result;
}

} // namespace PelmCore

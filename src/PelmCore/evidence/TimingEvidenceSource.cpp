/*
 * Reads recorded time intervals from an SQLite file and turns each into one evidence row. collect
 * opens the file read-only, checks that the project exists, then steps through the interval query
 * and clips each interval to the window ending at now. Both queries go through one Connection,
 * whose single statement is replaced at each prepare. A failure at any step returns an error in
 * place of the rows gathered so far.
 */
#include "PelmCore/evidence/TimingEvidenceSource.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceMessages.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// In seconds. An interval of exactly this length after clipping is still kept.
constexpr double longestInterval = 86'400;
// The LIMIT in intervalQuery is one higher, so that an extra row can show there was more; change
// the two together.
constexpr qsizetype rowCap = 10'000;

constexpr const char *presenceQuery = "SELECT count(*) FROM Project WHERE title = 'Pelmora'";
// The company project and every project below it, at any depth; intervals overlapping the window.
constexpr const char *intervalQuery =
    "WITH RECURSIVE tree(id) AS ("
    " SELECT id FROM Project WHERE title = 'Pelmora'"
    " UNION SELECT Project.id FROM Project JOIN tree ON Project.parentID = tree.id)"
    " SELECT startDate, endDate FROM AppActivityWithStrings"
    " WHERE projectID IN (SELECT id FROM tree) AND startDate < ?1 AND endDate > ?2"
    " ORDER BY startDate ASC LIMIT 10001";

// The connection and its one statement, finalized and closed on every road out.
struct Connection {
    sqlite3 *database = nullptr;
    sqlite3_stmt *statement = nullptr;

    Connection() = default;
    Q_DISABLE_COPY_MOVE(Connection)
    ~Connection()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized one.
        finalize();
        sqlite3_close(database);
    }
    void finalize()
    {
        sqlite3_finalize(statement);
        // Cleared so that a later finalize, from prepare or the destructor, meets a null pointer,
        // which SQLite ignores.
        statement = nullptr;
    }
    bool prepare(const char *sql)
    {
        // sqlite3_prepare_v2 overwrites the pointer, so the earlier statement would leak without
        // this.
        finalize();
        return sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK;
    }
};

QDateTime fromSeconds(double seconds)
{
    // Rounded to whole milliseconds, so 1736937000.25 becomes 1736937000250; the row keys are made
    // from the unrounded seconds instead.
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), QTimeZone::utc());
}

} // namespace

TimingEvidenceSource::TimingEvidenceSource(QString database)
    : m_database(std::move(database))
{}

QString TimingEvidenceSource::keySeconds(double seconds)
{
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

EvidenceSourceResult TimingEvidenceSource::collect(const EvidenceSettings &settings,
                                                   const QDateTime &now) const
{
    Connection connection;
    const QByteArray path = QFile::encodeName(m_database);
    if (sqlite3_open_v2(path.constData(), &connection.database, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        return PelmDataError::sourceUnavailable(EvidenceMessages::timingUnavailable());
    sqlite3_busy_timeout(connection.database, 2'000);

    // The schema is read at the first prepare: a file that is not a database, or one Timing keeps
    // locked past the busy time-out, fails there.
    if (!connection.prepare(presenceQuery)) {
        // SQLITE_ERROR is the general code for SQL that does not fit the schema, such as a missing
        // table or column; a locked file or one that is not a database has its own code.
        const int code = sqlite3_errcode(connection.database);
        return PelmDataError::sourceUnavailable(code == SQLITE_ERROR ? EvidenceMessages::timingProjectSchema()
                                                                     : EvidenceMessages::timingUnavailable());
    }
    const int presence = sqlite3_step(connection.statement);
    if (presence != SQLITE_ROW) {
        if (presence != SQLITE_DONE)
            return PelmDataError::sourceUnavailable(EvidenceMessages::timingUnavailable());
        return PelmDataError::sourceUnavailable(EvidenceMessages::timingNoProject());
    }
    // count(*) yields a row even when nothing matches, so a missing project shows up here as 0.
    if (sqlite3_column_int64(connection.statement, 0) < 1)
        return PelmDataError::sourceUnavailable(EvidenceMessages::timingNoProject());

    if (!connection.prepare(intervalQuery))
        return PelmDataError::sourceUnavailable(EvidenceMessages::timingSchemaUnsupported());
    const double end = double(now.toMSecsSinceEpoch()) / 1000.0;
    const double windowStart = end - evidenceWindowSeconds;
    sqlite3_bind_double(connection.statement, 1, end);
    sqlite3_bind_double(connection.statement, 2, windowStart);

    EvidenceRows found;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(connection.statement)) == SQLITE_ROW) {
        // With a window from 1000 to 2000, an interval from 900 to 1100 becomes 1000 to 1100.
        const double start = std::max(sqlite3_column_double(connection.statement, 0), windowStart);
        const double finish = std::min(sqlite3_column_double(connection.statement, 1), end);
        // Tested after clipping, so a long interval that only partly lies in the window is judged
        // by that part.
        if (!(finish > start) || finish - start > longestInterval)
            continue;
        const QDateTime startAt = fromSeconds(start);
        found.rows.append(ContributionEvidence(
            QString(u"timing:"_s + settings.contributor + u':' + keySeconds(start) + u':' +
                    keySeconds(finish)),
            EvidenceKind::timing, settings.contributor, startAt, EvidenceMessages::timingRowTitle(),
            EvidenceMessages::timingRowDetail(), std::nullopt, startAt, fromSeconds(finish)));
    }
    // The loop stops on anything but a row, and only SQLITE_DONE means that the result was read to
    // its end.
    if (step != SQLITE_DONE)
        return PelmDataError::sourceUnavailable(EvidenceMessages::timingIncomplete());
    if (found.rows.size() > rowCap) {
        // Rows come in order of start, so the latest one is dropped: of 10,001 rows, the one at
        // index 10,000.
        found.rows.remove(rowCap, found.rows.size() - rowCap);
        found.detail = EvidenceMessages::timingLimit();
        return found;
    }
    found.detail = EvidenceMessages::timingDetail(found.rows.size());
    return found;
}

} // namespace PelmCore

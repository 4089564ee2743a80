/*
 * Works out the library's matches, counts and short texts as plain functions over the model,
 * holding no results between calls. Two kinds of freshness run side by side and must not be mixed:
 * that of a collection's snapshot, judged against `now`, and that of a single page's text, judged
 * by the page loader. The row and section functions build on the small helpers at the top, so a
 * missing snapshot is handled the same way throughout.
 */
#include "Pelmora/library/LibraryTexts.h"

#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::LibraryTexts {

namespace {

// A collection without a snapshot counts as zero rows, the same as one with an empty snapshot.
qsizetype snapshotSize(const WorkspaceModel &model, PelmCollection collection)
{
    const auto found = model.snapshots().constFind(collection);
    return found == model.snapshots().cend() ? 0 : found->records.size();
}

// A source counts as checked when it has a snapshot, is listed among the model's current
// collections and is still current at `now`. Failing one of the three is enough to make its rows
// last-known.
bool isCheckedSource(const WorkspaceModel &model, PelmCollection collection, const QDateTime &now)
{
    const auto found = model.snapshots().constFind(collection);
    return found != model.snapshots().cend() && model.currentCollections().contains(collection) &&
           SourceFreshness::isCurrent(*found, now);
}

QString number(qsizetype value)
{
    return QString::number(value);
}

} // namespace

QList<WorkRecord> matchingRows(const WorkspaceModel &model, const QList<WorkRecord> &library,
                               const QString &query)
{
    // A query of spaces counts as blank here and gives back the whole library in its own order.
    if (query.trimmed().isEmpty())
        return library;
    return model.lists().searchRecords(query, library);
}

QList<PelmWorkspacePage> matchingPages(const WorkspaceModel &model, const QString &query)
{
    static const QRegularExpression space(u"\\s+"_s);
    const QStringList words = query.split(space, Qt::SkipEmptyParts);
    const QLocale locale;
    QList<PelmWorkspacePage> pages;
    for (const PelmWorkspacePage &page : PelmWorkspacePage::allCases()) {
        // A page without an ID is skipped even for a blank query.
        if (page.pageID().isEmpty())
            continue;
        if (words.isEmpty()) {
            pages.append(page);
            continue;
        }
        // The spaces between title, text and properties keep the end of one from joining the start
        // of the next into a false match. Until the page's text is loaded, its title is all there
        // is to search.
        QString text = page.title() + u' ';
        if (const std::optional<NotionPageContent> content = model.content().content(page.pageID())) {
            text += content->markdown + u' ';
            QStringList properties;
            for (const NotionField &field : content->properties)
                properties << field.name + u' ' + field.value;
            text += properties.join(u' ');
        }
        const QString folded = locale.toLower(text);
        // Words are matched as substrings, in any order and across all parts: "2024 road" finds a
        // page titled "Roadmap" with the property "Year 2024", since both "road" and "2024" occur
        // in the lowered text.
        const bool all = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return folded.contains(locale.toLower(word));
        });
        if (all)
            pages.append(page);
    }
    return pages;
}

int loadedRows(const WorkspaceModel &model)
{
    qsizetype total = 0;
    for (const PelmCollection &collection : model.enabledCollections())
        total += snapshotSize(model, collection);
    return int(total);
}

int checkedRows(const WorkspaceModel &model, const QDateTime &now)
{
    qsizetype total = 0;
    // Freshness is decided for a whole collection: with 10 rows in a checked source and 2 in a
    // stale one, this gives 10 where loadedRows() gives 12.
    for (const PelmCollection &collection : model.enabledCollections()) {
        if (isCheckedSource(model, collection, now))
            total += snapshotSize(model, collection);
    }
    return int(total);
}

QString countsLine(const WorkspaceModel &model, qsizetype libraryRecords, const QDateTime &now)
{
    const int loaded = loadedRows(model);
    const int checked = checkedRows(model, now);
    const PageContentLoader &content = model.content();
    // Page texts are counted over everything the loader holds: 7 texts of which 5 are checked
    // leave 2 last-known. The clamp below keeps that at zero should there be more checked IDs than
    // texts.
    const qsizetype pagesChecked = content.currentContentIDs().size();
    return number(loaded) + u" source rows loaded ("_s + number(checked) + u" checked, "_s +
           number(std::max(0, loaded - checked)) + u" last-known) · "_s + number(libraryRecords) +
           u" ordinary records shown · "_s + number(pagesChecked) + u" page texts checked · "_s +
           number(std::max<qsizetype>(0, content.contentByID().size() - pagesChecked)) + u" last-known"_s;
}

QString contentLabel(const WorkspaceModel &model, const QString &pageID)
{
    // The order of the tests sets the priority: a checked text wins over a recorded error, and an
    // error wins over an older text still held. "Last-known text" is what remains: text present,
    // no error, not checked.
    const PageContentLoader &content = model.content();
    if (content.contentIsCurrent(pageID))
        return u"Checked"_s;
    if (content.contentErrors().contains(pageID))
        return u"Page text unavailable"_s;
    if (!content.content(pageID))
        return u"Page text pending"_s;
    return u"Last-known text"_s;
}

bool rowContentIsCurrent(const WorkspaceModel &model, const WorkRecord &row)
{
    const PageContentLoader &content = model.content();
    // Both are required: an ID marked current with no text held does not count as checked.
    return content.contentByID().contains(row.id) && content.currentContentIDs().contains(row.id);
}

QString rowContentLabel(const WorkspaceModel &model, const WorkRecord &row)
{
    // Keeps the same priority as contentLabel(), so a change to the order or wording belongs in
    // both.
    const PageContentLoader &content = model.content();
    if (rowContentIsCurrent(model, row))
        return u"Checked"_s;
    if (content.contentErrors().contains(row.id))
        return u"Page text unavailable"_s;
    if (!content.contentByID().contains(row.id))
        return u"Page text pending"_s;
    return u"Last-known text"_s;
}

QString summaryLine(const WorkRecord &record)
{
    if (!record.summary || record.summary->isEmpty())
        return QString();
    // A summary that parses as support details is replaced by its report, or by the next action
    // when the report is empty. If both are empty the line is empty too.
    if (const std::optional<SupportDetails> details = SupportDetails::parse(record.summary))
        return details->report.isEmpty() ? details->nextAction : details->report;
    return *record.summary;
}

QString sectionCounts(const WorkspaceModel &model, PelmCollection collection, const QList<WorkRecord> &all,
                      int shown)
{
    // Counts over all of the collection's records and not just the shown ones, so typing a query
    // changes the "shown" figure but leaves this one alone.
    const qsizetype checked = std::count_if(all.cbegin(), all.cend(), [&model](const WorkRecord &record) {
        return rowContentIsCurrent(model, record);
    });
    return number(shown) + u" shown / "_s + number(all.size()) + u" ordinary records · "_s +
           number(snapshotSize(model, collection)) + u" source rows loaded · "_s + number(checked) +
           u" page texts checked"_s;
}

QString sectionMessage(const WorkspaceModel &model, PelmCollection collection, qsizetype all, int shown,
                       const QDateTime &now)
{
    // An empty collection is tested first, because the reason differs: with an unchecked source
    // the rows may be withheld, and only a checked source justifies saying there are none. The
    // search message is thus reached only when there were records to search.
    if (all == 0) {
        if (!isCheckedSource(model, collection, now))
            return u"Current source access is unverified. Last-known rows are withheld from the library; "
                   u"check "
                   u"source status."_s;
        return u"No records in this collection."_s;
    }
    if (shown == 0)
        return u"No records in this collection match your search."_s;
    return QString();
}

} // namespace Pelmora::LibraryTexts

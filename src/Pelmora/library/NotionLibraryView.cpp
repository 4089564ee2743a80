/*
 * Builds the library page once and then keeps it in step with the model through a single method,
 * sync(). The constructor creates every card and section up front; afterwards sync() only changes
 * texts, visibility and rows. Model changes, page-loader signals and edits to the search field all
 * end in that same pass, which reads the clock and gathers the library once so that all figures on
 * the page agree. Without a verified identity the shared pages and sections are hidden and a
 * prompt to verify stands in their place.
 */
#include "Pelmora/library/NotionLibraryView.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/library/LibrarySection.h"
#include "Pelmora/library/LibraryTexts.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageFollower.h"

#include <QBoxLayout>
#include <QProgressBar>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// A symbol before wrapping text, in one colour.
QWidget *symbolLine(const QString &symbol, PelmLabel *text, PelmLabel::Color color)
{
    // The symbol takes its size from the text's font, which must therefore be set in pixels: QFont
    // reports -1 for a font sized in points. Top alignment keeps the symbol beside the first line
    // when the text wraps.
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new PelmSymbolView(symbol, text->font().pixelSize(), std::move(color)), 0, Qt::AlignTop);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

} // namespace

NotionLibraryView::NotionLibraryView(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::library).id());
    const QString company = Brand::current().companyName;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(
        new PelmLabel(company + u" library"_s, PelmFont::sans(30, QFont::DemiBold), &BrandColors::ink));
    // The number of collections is read here once, as is the list of sections further down; sync()
    // updates neither.
    auto *description =
        new PelmLabel(u"All loaded records in the "_s + QString::number(model.enabledCollections().size()) +
                          u" configured collections, plus shared pages your own Notion connection permits. "
                          u"This view does not "
                          u"use the My work ownership filter."_s,
                      PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    description->setWordWrap(true);
    heading->addWidget(description);
    column->addLayout(heading);

    m_search = new WorkspaceSearch(u"Search "_s + company + u" records, properties, and loaded page text"_s);
    m_search->setObjectName(u"library-search"_s);
    column->addWidget(m_search);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(12);
    m_counts = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_counts->setObjectName(u"library-counts"_s);
    m_counts->setWordWrap(true);
    counts->addWidget(m_counts, 1);
    m_progress = new QProgressBar;
    m_progress->setObjectName(u"library-progress"_s);
    m_progress->setAccessibleName(u"Checking page text"_s);
    m_progress->setFixedWidth(110);
    m_progress->setTextVisible(false);
    counts->addWidget(m_progress);
    m_progressText = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    counts->addWidget(m_progressText);
    column->addLayout(counts);

    m_evidence = new QWidget;
    auto *evidence = new QHBoxLayout(m_evidence);
    evidence->setContentsMargins(0, 0, 0, 0);
    evidence->setSpacing(8);
    m_evidenceText = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    evidence->addWidget(m_evidenceText);
    auto *contributions = new PelmButton(PelmButtonStyle::link, u"Open Contributions"_s);
    contributions->setObjectName(u"library-open-contributions"_s);
    evidence->addWidget(contributions);
    evidence->addStretch(1);
    column->addWidget(m_evidence);

    // The label is kept in a member of its own because sync() rewrites its text, while the
    // surrounding line is what gets shown or hidden.
    m_bannerText = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &PelmColor::warn);
    m_banner = symbolLine(u"exclamationmark.circle"_s, m_bannerText, &PelmColor::warn);
    m_banner->setObjectName(u"library-error-banner"_s);
    column->addWidget(m_banner);

    m_verify = symbolLine(
        u"person.crop.circle.badge.questionmark"_s,
        new PelmLabel(u"Verify your own Notion account to browse permitted "_s + company + u" content."_s,
                      PelmFont::sans(12, QFont::Normal), &BrandColors::muted),
        &BrandColors::muted);
    m_verify->setObjectName(u"library-verify"_s);
    column->addWidget(m_verify);

    m_shared = new QWidget;
    m_shared->setObjectName(u"library-shared-pages"_s);
    auto *shared = new QVBoxLayout(m_shared);
    shared->setContentsMargins(0, 0, 0, 0);
    shared->setSpacing(10);
    shared->addWidget(
        new PelmLabel(u"Shared pages"_s, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink));
    // Every page gets a card, even one without an ID; sync() leaves that one hidden because
    // matchingPages() does not return it. Cards and labels are appended in the order of
    // allCases(), and sync() finds them again by that index, so the two lists must stay parallel
    // to it.
    for (const PelmWorkspacePage &page : PelmWorkspacePage::allCases()) {
        auto *card = new PelmCard;
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 12, 12, 12);
        auto *open = new PelmButton(PelmButtonStyle::link, page.title());
        open->setSymbol(u"doc.text"_s);
        open->setObjectName(u"library-page-"_s + page.id());
        row->addWidget(open);
        row->addStretch(1);
        auto *label = new PelmLabel(QString(), PelmFont::sans(10, QFont::Normal), &BrandColors::muted);
        row->addWidget(label);
        shared->addWidget(card);
        m_pageRows.append(card);
        m_pageLabels.append(label);
        // The page is captured by value, so the handler does not hold on to the loop's reference.
        connect(open, &PelmButton::clicked, this, [this, page] { Q_EMIT pageRequested(page); });
    }
    column->addWidget(m_shared);

    // Sections appear in the order of the enabled collections and live as long as the page.
    for (const PelmCollection &collection : model.enabledCollections()) {
        auto *section = new LibrarySection(model, collection);
        column->addWidget(section);
        m_sections.append(section);
    }
    m_noMatch =
        new PelmLabel(u"No loaded content matches. Page text is searchable as its source check completes; "
                      u"open the source in Notion if content is still unavailable."_s,
                      PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    m_noMatch->setObjectName(u"library-no-match"_s);
    m_noMatch->setWordWrap(true);
    column->addWidget(m_noMatch);

    connect(m_search, &WorkspaceSearch::textEdited, this, &NotionLibraryView::setQuery);
    connect(contributions, &PelmButton::clicked, this,
            [this] { m_model.navigate(WorkspaceArea::contributions); });
    // Both callbacks run the full pass. The follower is not stored; passing this view as its
    // parent ties its lifetime to the page.
    new PageFollower(
        model, FieldGroup::pageFigures, [this] { sync(); }, [this] { sync(); }, this);
    const PageContentLoader &content = model.content();
    // The loop works because the five signals share one member-pointer type; a signal with other
    // parameters would need a connection of its own.
    for (const auto signal : {&PageContentLoader::pagesChanged, &PageContentLoader::pageErrorsChanged,
                              &PageContentLoader::currentPagesChanged, &PageContentLoader::loadingChanged,
                              &PageContentLoader::progressChanged})
        connect(&content, signal, this, &NotionLibraryView::sync);
    // The sections' status lines show whether a refresh is running, so this field is followed as
    // well; other fields are ignored here.
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::syncing)
            sync();
    });
    sync();
}

// Serves both typing and calls from code, which is why the text is written back to the field. The
// query is stored before that, so if the field reports the new text back, the equality test ends
// the round trip.
void NotionLibraryView::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_search->setText(query);
    sync();
}

// Safe to repeat at will, since it derives the whole page from the model, the query and the clock.
// The order matters in places: the library is gathered before the counts, and the matching pages
// and rows before the no-match message that depends on both.
void NotionLibraryView::sync()
{
    const QDateTime now = m_clock.now();
    const PageContentLoader &content = m_model.content();

    // The library is gathered once a pass; everything below reads this copy.
    const QList<WorkRecord> library = content.libraryRecords();
    m_counts->setText(LibraryTexts::countsLine(m_model, library.size(), now));
    const bool loading = content.contentLoading();
    m_progress->setVisible(loading);
    m_progressText->setVisible(loading);
    if (loading) {
        // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a total of zero
        // becomes a range of 0 to 1. The value is capped at the maximum because QProgressBar
        // ignores values outside its range.
        m_progress->setRange(0, std::max(content.contentTotal(), 1));
        m_progress->setValue(std::min(content.contentCompleted(), m_progress->maximum()));
        m_progressText->setText(u"Checking page text "_s + QString::number(content.contentCompleted()) +
                                u"/"_s + QString::number(content.contentTotal()));
    }

    // The rows of checked sources that are not among the library's records: 10 checked rows and 9
    // library records leave 1, which shows the line. Zero or a negative difference hides it, as
    // does a brand without the contributions feature.
    const int internal = LibraryTexts::checkedRows(m_model, now) - int(library.size());
    const bool showsEvidence = internal >= 1 && Brand::current().features.contributions;
    m_evidence->setVisible(showsEvidence);
    if (showsEvidence)
        m_evidenceText->setText(QString::number(internal) +
                                u" internal evidence rows are available in Contributions."_s);

    const qsizetype errors = content.contentErrors().size();
    m_banner->setVisible(errors > 0);
    // Written even when there are no errors, which does no harm because the banner is hidden then.
    m_bannerText->setText(QString::number(errors) +
                          u" pages need a source check; their rows remain available below."_s);

    const bool verified = m_model.verifiedIdentity().has_value();
    m_verify->setVisible(!verified);

    // Kept in a member and emptied while the identity is unverified, so no earlier matches linger
    // after verification is lost.
    m_shownPages = verified ? LibraryTexts::matchingPages(m_model, m_query) : QList<PelmWorkspacePage>();
    m_shared->setVisible(!m_shownPages.isEmpty());
    const auto &pages = PelmWorkspacePage::allCases();
    for (qsizetype index = 0; index < qsizetype(pages.size()); ++index) {
        const bool shown = m_shownPages.contains(pages.at(index));
        m_pageRows.at(index)->setVisible(shown);
        // Hidden cards keep their old label; it is brought up to date in the same pass that shows
        // them again.
        if (shown)
            m_pageLabels.at(index)->setText(LibraryTexts::contentLabel(m_model, pages.at(index).pageID()));
    }

    // The search runs over the copy gathered above, so the rows are a subset of the same records
    // the counts were based on.
    const QList<WorkRecord> rows =
        verified ? LibraryTexts::matchingRows(m_model, library, m_query) : QList<WorkRecord>();
    // Both lists are split by collection in one pass each, instead of being filtered again for
    // every section. Appending keeps the order of the library and of the matches.
    QHash<PelmCollection, QList<WorkRecord>> all;
    for (const WorkRecord &record : library)
        all[record.collection].append(record);
    QHash<PelmCollection, QList<WorkRecord>> matching;
    for (const WorkRecord &record : rows)
        matching[record.collection].append(record);
    for (LibrarySection *section : std::as_const(m_sections)) {
        section->setVisible(verified);
        // A collection absent from either map yields an empty list, which lets the section show
        // its own message. Hidden sections are not refilled and keep their last rows until the
        // identity is verified again.
        if (verified)
            section->showRows(all.value(section->collection()), matching.value(section->collection()), now);
    }
    // Needs a query, so an empty library with no search leaves the explanation to the sections.
    // One match among either the rows or the shared pages is enough to hide it.
    m_noMatch->setVisible(verified && !m_query.isEmpty() && rows.isEmpty() && m_shownPages.isEmpty());
}

} // namespace Pelmora

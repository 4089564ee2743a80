/*
 * Shows the hand-reported contribution ledger under a card of automatically gathered evidence, and
 * exports the filtered view as a review file. A change of the model's snapshots rebuilds the
 * ledger and the project choices, then renders; a filter change runs just the render step over the
 * ledger already held. The selection made there holds indices into the ledger's rows, and the
 * totals, counts, cards, row actions and export all read it, so it has to be made again whenever
 * the ledger is. Forms are not opened here: the page sets its state and then emits a request for a
 * sheet.
 */
#include "Pelmora/contributions/ContributionsPage.h"

#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/DayString.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/AutomaticContributionsCard.h"
#include "Pelmora/contributions/CardRowList.h"
#include "Pelmora/contributions/CardRowModel.h"
#include "Pelmora/contributions/LedgerReview.h"
#include "Pelmora/contributions/LocaleAmount.h"
#include "Pelmora/contributions/TextStyle.h"
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/WorkspaceArea.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/OutsideLink.h"

#include <QBoxLayout>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

using Style = TextStyle::Style;

// A named coroutine keeps its model reference in its own frame. The lambda in the constructor just
// calls it and returns the task, so no suspended code depends on the lambda's captures. The model
// has to outlive the task.
QCoro::Task<> refreshModel(WorkspaceModel &model)
{
    co_await model.refresh();
}

// Takes a layout that has no owner yet and gives it to the new card. The card is returned without
// a parent, so the caller has to add it to a layout, which then ties it to the page.
PelmCard *card(QBoxLayout *content, int spacing, int margin)
{
    auto *surface = new PelmCard;
    content->setContentsMargins(margin, margin, margin, margin);
    content->setSpacing(spacing);
    surface->setLayout(content);
    return surface;
}

PelmButton *button(PelmButtonStyle style, const QString &text, const QString &name)
{
    auto *made = new PelmButton(style, text);
    made->setObjectName(name);
    made->setAccessibleName(text);
    return made;
}

// Stores each option both as the visible text and as the item's data. Filters are read through
// currentData and set through findData, which lets the project picker show titles while it works
// with record ids.
QComboBox *picker(const QString &name, const QString &label, const QStringList &options)
{
    auto *combo = new OptionPicker;
    combo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    combo->setObjectName(name);
    combo->setAccessibleName(label);
    for (const QString &option : options)
        combo->addItem(option, option);
    return combo;
}

// Builds the card for one ledger row, where index counts rows of the whole ledger and not
// positions in the filtered list. The action keys set here are the ones rowAction compares
// against, so a key has to change in both places.
CardRow ledgerCard(const LedgerView &ledger, int index, const WorkspaceModel &model, const QLocale &locale)
{
    const LedgerView::Row &row = ledger.rows().at(index);
    CardRow made{.id = row.record.id,
                 .title = row.record.title,
                 .trailing = LedgerView::stateText(row.state),
                 .trailingTone = row.state == LedgerView::State::excluded ? CardRow::Tone::orange
                                                                          : CardRow::Tone::secondary,
                 .lines = {},
                 .actions = {}};
    const CardRow::Action openRecord{u"open-record"_s, u"Open shared record"_s, true};
    // An entry that could not be read has no contribution to show, so its card ends here with a
    // warning and the one action that needs none. Everything below dereferences the contribution
    // and relies on this return.
    if (!row.contribution) {
        made.lines.append(
            {u"Unrecognized or invalid entry. Excluded from totals; inspect the shared source."_s,
             Style::body, CardRow::Tone::orange});
        made.actions.append(openRecord);
        return made;
    }
    const Contribution &entry = *row.contribution;
    made.lines.append({entry.date + u" · "_s + entry.kind.rawValue() + u" · "_s +
                           LocaleAmount::number(entry.amount, locale) + u' ' + entry.kind.unit(),
                       Style::body, CardRow::Tone::primary});
    // Only one share is stored and the other is the remainder, so the two add up to 100: a stored
    // 60 reads "Meris 60% · Tavo 40%".
    made.lines.append({u"Meris %1% · Tavo %2%"_s.arg(entry.merisPercent).arg(100 - entry.merisPercent),
                       Style::callout, CardRow::Tone::primary});
    made.lines.append({entry.note, Style::body, CardRow::Tone::secondary});
    if (!row.record.projectIDs.isEmpty())
        made.lines.append({model.lists().contextNames(row.record), Style::caption, CardRow::Tone::secondary});
    made.actions.append({u"open-evidence"_s, u"Open evidence"_s, true});
    // Unlike on the unrecognized card above, the flag here follows whether the record has a URL.
    made.actions.append({openRecord.key, openRecord.label, row.record.url.has_value()});
    // The ledger decides which entries may be corrected, and it is asked with the ledger index,
    // the same one used to fetch the row.
    if (ledger.correctable(index))
        made.actions.append({u"add-correction"_s, u"Add correction"_s, true});
    return made;
}

} // namespace

// Members are initialized in the order the header declares them, so m_clock is already filled when
// m_automatic copies from it; the clock parameter has been moved from by then. The body builds
// widgets from top to bottom, connects the signals and fills in data last.
ContributionsPage::ContributionsPage(WorkspaceModel &model, EvidenceServices services, PageClock clock,
                                     ReviewFile::ChooseLocation choose, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_choose(std::move(choose))
    , m_automatic(new AutomaticContributions(
          model, std::move(services), [model = &model] { return refreshModel(*model); }, m_clock, this))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::contributions).id());
    // A filter change makes the page taller or shorter below the ledger; what stands above it
    // stays as painted.
    setAttribute(Qt::WA_StaticContents);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(22);

    // The card gets the same location chooser that this page's own export uses, so a chooser
    // passed to the constructor serves both.
    m_card = new AutomaticContributionsCard(*m_automatic, m_choose);
    page->addWidget(m_card);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(7);
    titles->addWidget(TextStyle::label(u"A shared picture of what each of us contributes."_s, Style::title2));
    titles->addWidget(TextStyle::label(u"Reported baseline · Meris 50% / Tavo 50%"_s, Style::headline));
    titles->addWidget(
        TextStyle::label(u"Contract source pending. This view does not change ownership, payment "
                         u"splits, or reimbursements."_s,
                         Style::callout, TextStyle::secondary()));
    header->addLayout(titles, 1);
    auto *record = button(PelmButtonStyle::primary, u"Record contribution"_s, u"record-contribution"_s);
    connect(record, &PelmButton::clicked, this, &ContributionsPage::recordContribution);
    header->addWidget(record, 0, Qt::AlignTop);
    page->addLayout(header);

    auto *notice = new QVBoxLayout;
    auto *noticeTitle = new QHBoxLayout;
    noticeTitle->setSpacing(6);
    noticeTitle->addWidget(new PelmSymbolView(u"info.circle"_s, TextStyle::font(Style::headline).pixelSize(),
                                              TextStyle::primary()));
    noticeTitle->addWidget(TextStyle::label(u"Supplemental reported evidence"_s, Style::headline), 1);
    notice->addLayout(noticeTitle);
    notice->addWidget(TextStyle::label(u"Use supplemental entries for missing context, revenue attribution, "
                                       u"and personally paid costs. Automatic "
                                       u"observations are shown above and are not added to these reported "
                                       u"totals. Entries await joint review; "
                                       u"no payout is calculated."_s,
                                       Style::body));
    m_sourceLine = TextStyle::label({}, Style::caption);
    m_sourceLine->setObjectName(u"ledger-source-line"_s);
    notice->addWidget(m_sourceLine);
    m_sourceError = TextStyle::label({}, Style::caption, TextStyle::orange());
    notice->addWidget(m_sourceError);
    notice->addWidget(
        TextStyle::label(u"A dash means no recorded evidence in this selection, not zero contribution. "
                         u"Company-paid costs should not be attributed as personally funded costs."_s,
                         Style::caption, TextStyle::secondary()));
    page->addWidget(card(notice, 8, 18));

    auto *filters = new QHBoxLayout;
    m_period =
        picker(u"ledger-period"_s, u"Period"_s, {LedgerFilters::allDates(), LedgerFilters::last30Days()});
    // Starts empty because its choices come from the model; rebuildLedger fills it at the end of
    // the constructor and on each snapshot change.
    m_project = picker(u"ledger-project"_s, u"Project"_s, {});
    // The unfiltered choice goes first, as it does in the period picker, because setFilters falls
    // back to index 0 when it cannot find a value.
    QStringList kinds{LedgerFilters::allContributions()};
    for (ContributionKind kind : ContributionKind::allCases())
        kinds.append(kind.rawValue());
    m_kind = picker(u"ledger-kind"_s, u"Kind"_s, kinds);
    for (const auto &[label, combo] : {std::pair{u"Period"_s, m_period}, std::pair{u"Project"_s, m_project},
                                       std::pair{u"Kind"_s, m_kind}}) {
        filters->addWidget(TextStyle::label(label, Style::body));
        filters->addWidget(combo);
        filters->addSpacing(12);
    }
    filters->addStretch(1);
    page->addLayout(filters);
    // Reads all three pickers whichever one changed, so the filters are replaced as a whole and
    // setFilters can compare them with the current ones.
    const auto pickFilters = [this] {
        setFilters({.period = m_period->currentData().toString(),
                    .project = m_project->currentData().toString(),
                    .category = m_kind->currentData().toString()});
    };
    // QComboBox emits activated for a user's choice and not for changes made in code. Refilling
    // the project picker or setting an index in setFilters therefore does not come back here;
    // currentIndexChanged would.
    connect(m_period, &QComboBox::activated, this, pickFilters);
    connect(m_project, &QComboBox::activated, this, pickFilters);
    connect(m_kind, &QComboBox::activated, this, pickFilters);

    auto *partners = new QHBoxLayout;
    partners->setSpacing(16);
    // The order matters: Meris becomes list 0 in m_totals and Tavo list 1, and renderLedger tells
    // the partners apart by that position.
    for (const QString &name : {u"Meris"_s, u"Tavo"_s}) {
        auto *column = new QVBoxLayout;
        column->addWidget(TextStyle::label(name, Style::title2));
        QList<PelmLabel *> totals;
        for (ContributionKind kind : ContributionKind::allCases()) {
            auto *line = new QHBoxLayout;
            line->addWidget(TextStyle::label(kind.rawValue(), Style::body, TextStyle::secondary()), 1);
            QFont digits = TextStyle::font(Style::body);
            digits.setWeight(QFont::DemiBold);
            auto *value = new PelmLabel({}, digits, TextStyle::primary());
            value->setTextFormat(Qt::PlainText);
            value->setObjectName(u"total-%1-%2"_s.arg(name.toLower(), kind.rawValue()));
            line->addWidget(value);
            // Labels are appended in the order of allCases but looked up by kind.value(), so the
            // values have to run from 0 in that same order or totals would land beside the wrong
            // kind.
            totals.append(value);
            column->addLayout(line);
        }
        m_totals.append(totals);
        partners->addWidget(card(column, 15, 22), 1);
    }
    page->addLayout(partners);

    auto *ledgerHeader = new QHBoxLayout;
    auto *ledgerTitles = new QVBoxLayout;
    ledgerTitles->setSpacing(4);
    ledgerTitles->addWidget(TextStyle::label(u"Supplemental evidence ledger"_s, Style::title3));
    m_counts = TextStyle::label({}, Style::caption, TextStyle::secondary());
    m_counts->setObjectName(u"ledger-counts"_s);
    ledgerTitles->addWidget(m_counts);
    ledgerHeader->addLayout(ledgerTitles, 1);
    m_export = button(PelmButtonStyle::quiet, u"Export review snapshot"_s, u"export-review-snapshot"_s);
    connect(m_export, &PelmButton::clicked, this, &ContributionsPage::exportSnapshot);
    ledgerHeader->addWidget(m_export);
    auto *openSource = button(PelmButtonStyle::quiet, u"Open shared source"_s, u"open-shared-source"_s);
    connect(openSource, &PelmButton::clicked, this,
            [this] { m_model.connection().open(PelmCollection(PelmCollection::tasks).databaseURL()); });
    ledgerHeader->addWidget(openSource);
    page->addLayout(ledgerHeader);

    m_exportErrorLabel = TextStyle::label({}, Style::body, TextStyle::red());
    m_exportErrorLabel->setObjectName(u"ledger-export-error"_s);
    page->addWidget(m_exportErrorLabel);

    auto *empty = new QVBoxLayout;
    empty->addWidget(TextStyle::label(u"Start with one contribution and its evidence."_s, Style::headline));
    empty->addWidget(
        TextStyle::label(u"Link a GitHub issue or delivered outcome for effort, a payment receipt for "
                         u"collected revenue, or a statement for personally funded compute. Explain "
                         u"shared credit and choose the date and project."_s,
                         Style::body, TextStyle::secondary()));
    // Kept as a member so that renderLedger can show it when the selection is empty and hide it
    // otherwise.
    m_empty = card(empty, 10, 24);
    page->addWidget(m_empty);

    m_rows = new CardRowModel(this);
    m_list = new CardRowList(m_rows);
    m_list->setObjectName(u"contribution-ledger"_s);
    m_list->setAccessibleName(u"Supplemental evidence ledger"_s);
    connect(m_list, &CardRowList::actionTriggered, this, &ContributionsPage::rowAction);
    page->addWidget(m_list);

    auto *review = new QVBoxLayout;
    review->addWidget(TextStyle::label(u"Before reviewing a check together"_s, Style::headline));
    review->addWidget(TextStyle::label(u"Confirm the period, receipts, attribution, missing work, and any "
                                       u"corrections. Record the agreed decision "
                                       u"in your shared agreement or decision record. Changes to the split "
                                       u"need both partners' approval and an "
                                       u"effective date."_s,
                                       Style::body));
    review->addWidget(TextStyle::label(
        u"This ledger uses shared Notion records and their existing permissions. Source edits remain "
        u"possible; "
        u"exported snapshots are review aids, not signed approvals or a tamper-proof contract record."_s,
        Style::caption, TextStyle::secondary()));
    auto *decisions = button(PelmButtonStyle::link, u"Open shared decisions"_s, u"open-shared-decisions"_s);
    connect(decisions, &PelmButton::clicked, this,
            [this] { m_model.connection().open(PelmCollection(PelmCollection::decisions).databaseURL()); });
    review->addWidget(decisions, 0, Qt::AlignLeft);
    page->addWidget(card(review, 8, 18));

    // Other fields of the model are ignored, since a rebuild throws away the cards already made
    // and refills the project picker.
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots)
            rebuildLedger();
    });
    connect(m_automatic, &AutomaticContributions::setupShowingChanged, this, [this](bool showing) {
        if (showing)
            Q_EMIT sheetRequested(WorkspaceSheet::Sheet::contributionSetup);
    });
    // Runs after every label, picker and list exists, because the rebuild writes to them. The
    // automatic evidence follows once its setup signal is connected, so a request to show the
    // setup made from here on reaches the page.
    rebuildLedger();
    m_automatic->rebuild();
    m_automatic->startReloading();
}

// Gives a copy of the tasks snapshot, or nothing when the model holds none. Callers can keep it
// without depending on the model's map staying unchanged.
std::optional<CollectionSnapshot> ContributionsPage::tasks() const
{
    const auto found = m_model.snapshots().constFind(PelmCollection::tasks);
    if (found == m_model.snapshots().cend())
        return std::nullopt;
    return *found;
}

// Replaces everything derived from the tasks. With no snapshot the ledger is simply empty, and the
// page renders as it would for no entries.
void ContributionsPage::rebuildLedger()
{
    const auto found = m_model.snapshots().constFind(PelmCollection::tasks);
    m_ledger = LedgerView(found == m_model.snapshots().cend() ? QList<WorkRecord>() : found->records);
    // One empty slot per ledger row. It has to be reset together with the ledger, since
    // renderLedger uses the same index for both and an old card could otherwise stand for a
    // different record.
    m_cards = QList<std::optional<CardRow>>(m_ledger.rows().size());

    const QString chosen = m_filters.project;
    m_project->clear();
    m_project->addItem(u"Whole company"_s, QString());
    for (const WorkRecord &project : m_model.lists().projects())
        m_project->addItem(project.title, project.id);
    // Clearing the picker lost its choice, so it is looked up again by id. findData gives -1 for
    // an id that is no longer listed, and max turns that into 0, the "Whole company" item.
    m_project->setCurrentIndex(std::max(0, m_project->findData(chosen)));
    renderSource();
    renderLedger();
}

// Equal filters return early, so this is no way to force a redraw. The pickers are set as well
// because callers other than the pickers can use it; a value they don't offer shows as the first
// item. The ledger itself does not change, so its cards are reused.
void ContributionsPage::setFilters(const LedgerFilters &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    m_period->setCurrentIndex(std::max(0, m_period->findData(filters.period)));
    m_project->setCurrentIndex(std::max(0, m_project->findData(filters.project)));
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(filters.category)));
    renderLedger();
}

void ContributionsPage::renderSource()
{
    const std::optional<CollectionSnapshot> snapshot = tasks();
    // A snapshot without an update time is treated like a missing one, as there is no refresh
    // moment to report.
    if (snapshot && snapshot->updatedAt) {
        // "Source loaded" needs both a complete and a fresh snapshot. exportSnapshot applies the
        // same test to the file it writes, so the two should change together.
        m_sourceLine->setText(
            u"Shared ledger refreshed "_s +
            MomentText::abbreviated(*snapshot->updatedAt, m_clock.zone, m_clock.locale) + u" · "_s +
            (snapshot->complete && !snapshot->stale ? u"Source loaded"_s
                                                    : u"Incomplete or saved copy — refresh before review"_s));
        // An error can stand beside the refresh line, because a snapshot may carry an update time
        // and an error at once.
        m_sourceError->setText(snapshot->error.value_or(QString()));
        m_sourceError->setVisible(snapshot->error.has_value());
    } else {
        m_sourceLine->setText({});
        m_sourceError->setText(u"Shared ledger unavailable. Connect your Notion account in Settings."_s);
        m_sourceError->setVisible(true);
    }
    m_sourceLine->setVisible(!m_sourceLine->text().isEmpty());
}

// Makes the selection first, since the totals, counts, export button and cards below all come from
// it.
void ContributionsPage::renderLedger()
{
    // Read once for both ends of the range, so that midnight passing between two readings cannot
    // shift one of them.
    const QDateTime now = m_clock.now();
    const QString today = DayString::of(now, m_clock.zone);
    // Today counts as one of the 30 days, hence 29 back: on 30 June the first day is 1 June. The
    // moment is moved into the page's zone before subtracting, so whole calendar days are counted
    // there even across a clock change.
    const QString firstDay = DayString::of(now.toTimeZone(m_clock.zone).addDays(-29), m_clock.zone);
    m_selection = m_ledger.select(m_filters, today, firstDay);

    for (int partner = 0; partner < 2; ++partner) {
        for (ContributionKind kind : ContributionKind::allCases())
            m_totals.at(partner).at(kind.value())->setText(total(kind, partner == 0));
    }
    // The first number counts every row the filters let through, including excluded ones, so it
    // can be larger than the second.
    m_counts->setText(u"%1 records · %2 included in the reported totals"_s.arg(m_selection.rows.size())
                          .arg(m_selection.active));
    m_export->setEnabled(!m_selection.rows.isEmpty());
    // Shown again from the stored value, so a failed export stays visible through filter changes
    // until a later one succeeds.
    m_exportErrorLabel->setText(m_exportError.value_or(QString()));
    m_exportErrorLabel->setVisible(m_exportError.has_value());
    m_empty->setVisible(m_selection.rows.isEmpty());

    QList<CardRow> cards;
    cards.reserve(m_selection.rows.size());
    for (int index : m_selection.rows) {
        // The slot is found by ledger index, while the list is numbered by position. With a
        // selection of 0, 3 and 4, the card of ledger row 3 is list row 1, which is why rowAction
        // and addCorrection map back through the selection.
        std::optional<CardRow> &made = m_cards[index];
        if (!made)
            made = ledgerCard(m_ledger, index, m_model, m_clock.locale);
        cards.append(*made);
    }
    m_rows->setRows(std::move(cards));
}

// Works on the current selection, so the result follows the filters as of the last renderLedger.
QString ContributionsPage::total(ContributionKind kind, bool meris) const
{
    return LocaleAmount::total(m_ledger.total(m_selection, kind, meris), kind, m_clock.locale);
}

// Clears any earlier correction before emitting, because a directly connected receiver runs inside
// the emit and may read the page's state at once.
void ContributionsPage::recordContribution()
{
    m_correction.reset();
    m_showingForm = true;
    Q_EMIT sheetRequested(WorkspaceSheet::Sheet::contributionForm);
}

void ContributionsPage::addCorrection(int row)
{
    // Turns the list position into a ledger row. The record is copied, so the correction keeps its
    // subject even if a refresh replaces the ledger while the form is open. The position has to
    // lie within the current selection.
    m_correction = m_ledger.rows().at(m_selection.rows.at(row)).record;
    m_showingForm = true;
    Q_EMIT sheetRequested(WorkspaceSheet::Sheet::contributionForm);
}

void ContributionsPage::dismissForm()
{
    // Asks the model whether it is saving, so the form stays marked as showing until that ends;
    // the caller has to try again afterwards.
    if (m_model.writes().saving())
        return;
    m_showingForm = false;
}

void ContributionsPage::dismissSetup()
{
    // Does nothing unless the setup is showing and idle, so a repeated or late dismissal has no
    // effect.
    if (m_automatic->showingSetup() && !m_automatic->running())
        m_automatic->cancelSetup();
}

// The row is a position in the filtered list. An unknown key is ignored, and evidence is opened
// only when the entry was recognized, since otherwise there is no source to read.
void ContributionsPage::rowAction(int row, const QString &key)
{
    const LedgerView::Row &entry = m_ledger.rows().at(m_selection.rows.at(row));
    if (key == u"open-record")
        m_model.connection().open(entry.record.url);
    else if (key == u"open-evidence" && entry.contribution)
        OutsideLink::open(m_model, QUrl(entry.contribution->source));
    else if (key == u"add-correction")
        addCorrection(row);
}

// Writes what the page currently selects, together with the filters that chose it, rather than the
// whole ledger.
void ContributionsPage::exportSnapshot()
{
    const std::optional<QString> path =
        m_choose(window(), LedgerReview::fileName(m_clock.now(), m_clock.zone));
    // No path or an empty one ends the export without touching the error of an earlier attempt.
    if (!path || path->isEmpty())
        return;
    const std::optional<CollectionSnapshot> snapshot = tasks();
    // A missing snapshot also counts as incomplete, so the document is marked that way instead of
    // the export being refused.
    const bool complete = snapshot && snapshot->complete && !snapshot->stale;
    const QByteArray bytes =
        ReviewFile::encode(LedgerReview::document(m_ledger, m_selection, m_filters, complete, m_clock.now()));
    // The write returns a message on failure and nothing on success, and success clears the
    // previous error.
    if (std::optional<QString> failed = ReviewFile::write(*path, bytes))
        m_exportError = u"Could not save the snapshot: "_s + *failed;
    else
        m_exportError.reset();
    // Updates just this label, because an export changes neither the selection nor the cards.
    m_exportErrorLabel->setText(m_exportError.value_or(QString()));
    m_exportErrorLabel->setVisible(m_exportError.has_value());
}

} // namespace Pelmora

/*
 * Runs the jump sheet: the text typed becomes a query, the query and the model give the results,
 * and the results give the rows, the context line and the empty note. `rederive` is the one step
 * that rebuilds all of these, both for a new query and for changed records. The highlight lives in
 * the list's row model rather than here, and is held as a result id so that it can be found again
 * after the rows are rebuilt. Opening a row ends in `closeRequested`; the sheet does not close
 * itself.
 */
#include "Pelmora/finder/WorkspaceFinder.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/finder/FinderContextLine.h"
#include "Pelmora/finder/FinderEmptyNote.h"
#include "Pelmora/finder/FinderHintBar.h"
#include "Pelmora/finder/FinderResultList.h"
#include "Pelmora/finder/FinderResultModel.h"
#include "Pelmora/finder/FinderSearchField.h"
#include "Pelmora/finder/FinderSearchRow.h"
#include "Pelmora/finder/FinderTexts.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

using PelmCore::WorkRecord;

namespace {

// Turns the results into one flat list: a caption and its areas, then a caption and its records,
// with an empty group leaving out its caption too. Caption rows get a title but no area or record,
// which is how `open` tells them from results.
QList<FinderRow> listRows(const FinderResults &results, const WorkspaceModel &model)
{
    QList<FinderRow> rows;
    if (!results.destinations.isEmpty()) {
        rows.append({.title = FinderTexts::workspacesCaption()});
        for (const WorkspaceArea area : results.destinations) {
            rows.append({.kind = FinderRow::Kind::area,
                         .resultID = FinderResults::resultID(area),
                         .identifier = u"finder-area-"_s + area.rawValue(),
                         .symbol = area.icon(),
                         .title = area.rawValue(),
                         .detail = area.subtitle(),
                         .area = area});
        }
    }
    if (!results.visibleRecords.isEmpty()) {
        rows.append({.title = FinderTexts::recordsCaption(results.recordCount)});
        // Fetched once for the whole list, as the reason for each record is read from the same
        // workspace.
        const PelmCore::PersonalWorkspace personal = model.lists().personalWorkspace();
        for (const WorkRecord &record : results.visibleRecords) {
            rows.append({.kind = FinderRow::Kind::record,
                         .resultID = FinderResults::resultID(record),
                         .identifier = u"finder-record-"_s + record.id,
                         .symbol = record.collection == PelmCore::PelmCollection::tasks ? u"checklist"_s
                                                                                        : u"doc.text"_s,
                         .title = record.title,
                         .detail = FinderTexts::metadata(model, record),
                         .reason = personal.reason(record),
                         .record = record});
        }
    }
    return rows;
}

} // namespace

// The model is kept by reference and must outlive the finder. `openRecord` must hold a callable,
// since `open` calls it without checking.
WorkspaceFinder::WorkspaceFinder(WorkspaceModel &model, std::function<void(const WorkRecord &)> openRecord,
                                 QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_openRecord(std::move(openRecord))
{
    setFixedWidth(sheetWidth);
    // The dialog is named by what it is for, as its search field is.
    setAccessibleName(FinderTexts::searchTitle());
    auto *searchRow = new FinderSearchRow(this);
    m_field = &searchRow->field();
    m_context = new FinderContextLine(this);
    m_list = new FinderResultList(model, this);
    m_emptyNote = new FinderEmptyNote(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchRow);
    layout->addWidget(new HairlineRule(0.08, Qt::Horizontal, this));
    layout->addWidget(m_context);
    layout->addWidget(m_list);
    layout->addWidget(m_emptyNote);
    layout->addWidget(new HairlineRule(0.08, Qt::Horizontal, this));
    layout->addWidget(new FinderHintBar(this));

    // The first derivation fills the rows before any signal is connected. The highlight is left to
    // the first showEvent.
    rederive();
    // The results, their texts and their status labels are made from the lists' records and the
    // page texts their search looks into.
    connect(&m_model.lists(), &WorkspaceLists::recordsChanged, this, &WorkspaceFinder::resultsChanged);
    connect(&m_model.lists(), &WorkspaceLists::pageTextsChanged, this, &WorkspaceFinder::resultsChanged);

    // Typing and a call from code both arrive at `setQuery`, whose first check ends the loop
    // between the two.
    connect(m_field, &QLineEdit::textChanged, this, &WorkspaceFinder::setQuery);
    connect(m_field, &QLineEdit::returnPressed, this, &WorkspaceFinder::activateSelection);
    connect(m_field, &FinderSearchField::moveRequested, this, &WorkspaceFinder::moveSelection);
    connect(m_list, &FinderResultList::rowClicked, this, &WorkspaceFinder::open);
    connect(m_emptyNote, &FinderEmptyNote::searchTeamRequested, this,
            [this] { m_model.setScope(PelmCore::WorkspaceScope::team); });
    connect(m_emptyNote, &FinderEmptyNote::browseAllRequested, this,
            [this] { openArea(WorkspaceArea::library); });
}

void WorkspaceFinder::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before the field is touched: `setText` emits `textChanged`, which calls `setQuery`
    // again with the same text, and that inner call must find it equal and return. Otherwise the
    // results would be derived twice.
    m_query = query;
    if (m_field->text() != query)
        m_field->setText(query);
    rederive();
    selectFirst();
}

void WorkspaceFinder::moveSelection(int delta)
{
    // Steps through the result ids, not the rows, so that captions are passed over.
    const QStringList &ids = m_results.resultIDs;
    if (ids.isEmpty())
        return;
    const std::optional<QString> &selected = selection();
    qsizetype position = selected ? ids.indexOf(*selected) : -1;
    // Starts just outside the list when nothing is highlighted or the id is gone. With five
    // results, down gives -1 + 1 = 0 and up gives 5 - 1 = 4; the clamp then holds a further down
    // from 4 at 4.
    if (position < 0)
        position = delta > 0 ? -1 : ids.size();
    setSelection(ids.at(std::clamp<qsizetype>(position + delta, 0, ids.size() - 1)));
}

const std::optional<QString> &WorkspaceFinder::selection() const
{
    return m_list->rows().selection();
}

void WorkspaceFinder::activateSelection()
{
    // The highlight is an id while `open` takes a row position, and the captions among the rows
    // make that position differ from the index in `resultIDs`.
    const std::optional<QString> &selected = selection();
    if (!selected)
        return;
    // The rows are made from the results, in their order.
    const int position = m_list->rows().position(*selected);
    if (position >= 0)
        open(position);
}

void WorkspaceFinder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus and the first highlight are set on the first show only, so a later show event,
    // such as after the window is restored, leaves the user's highlight alone.
    if (m_appeared)
        return;
    m_appeared = true;
    m_field->setFocus(Qt::OtherFocusReason);
    selectFirst();
}

void WorkspaceFinder::resultsChanged()
{
    // The highlight is looked at only when the ids changed. If the highlighted result is still
    // listed it stays and is scrolled back into view, as rows may have come in above it; if not,
    // the first result takes over.
    if (rederive()) {
        const std::optional<QString> &selected = selection();
        if (selected && m_results.resultIDs.contains(*selected))
            m_list->reveal(*selected);
        else
            selectFirst();
    }
    // Status labels follow the snapshots even when the rows stay the same.
    m_list->viewport()->update();
}

bool WorkspaceFinder::rederive()
{
    FinderResults results = FinderResults::derive(m_model, m_query);
    // Compared before the move below replaces the old results. Only ids and their order count: a
    // record with a new title but the same id gives false, although its row is rebuilt all the
    // same.
    const bool idsChanged = results.resultIDs != m_results.resultIDs;
    m_results = std::move(results);
    m_list->rows().setRows(listRows(m_results, m_model));
    m_context->setState(FinderTexts::contextLine(m_results.hasQuery, m_model.scope()), m_results.hasQuery);
    m_emptyNote->setScope(m_model.scope());
    // Judged by records alone, so the note can show beneath matching areas. Without a query it
    // stays hidden.
    const bool nothingFound = m_results.hasQuery && m_results.recordCount == 0;
    m_emptyNote->setVisible(nothingFound);
    // The list gives up as much height as the note asks for, so the two together still add up to
    // `maximumHeight`.
    m_list->setPreferredHeight(FinderResultList::maximumHeight -
                               (nothingFound ? m_emptyNote->sizeHint().height() : 0));
    return idsChanged;
}

void WorkspaceFinder::setSelection(const std::optional<QString> &resultID)
{
    m_list->rows().setSelection(resultID);
    if (resultID)
        m_list->reveal(*resultID);
}

void WorkspaceFinder::selectFirst()
{
    // With no results this clears the highlight, and Return then does nothing.
    setSelection(m_results.resultIDs.isEmpty() ? std::nullopt : std::optional(m_results.resultIDs.first()));
}

void WorkspaceFinder::open(int position)
{
    // A copy: opening changes the model, and with it the rows.
    const FinderRow row = m_list->rows().row(position);
    // A caption has neither an area nor a record, so a click on one falls through without closing
    // the sheet.
    if (row.area) {
        openArea(*row.area);
    } else if (row.record) {
        m_openRecord(*row.record);
        Q_EMIT closeRequested();
    }
}

void WorkspaceFinder::openArea(WorkspaceArea area)
{
    // Navigation comes first, so whoever hears the two signals finds the model already asked to
    // move. `areaOpened` precedes the close, which lets a listener tell this close from a
    // dismissal.
    m_model.navigate(area);
    Q_EMIT areaOpened();
    Q_EMIT closeRequested();
}

} // namespace Pelmora

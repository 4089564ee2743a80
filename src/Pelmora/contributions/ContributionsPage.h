#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/contributions/CardRow.h"
#include "Pelmora/contributions/EvidenceServices.h"
#include "Pelmora/contributions/LedgerFilters.h"
#include "Pelmora/contributions/LedgerView.h"
#include "Pelmora/contributions/ReviewFile.h"
#include "Pelmora/controls/WorkspaceSheet.h"
#include "Pelmora/pages/PageClock.h"

#include <QWidget>

#include <optional>

class QComboBox;

namespace Pelmora {

class AutomaticContributions;
class AutomaticContributionsCard;
class CardRowList;
class CardRowModel;
class PelmButton;
class PelmLabel;
class WorkspaceModel;

// The Contributions area: the automatic-evidence card, then the hand-reported ledger with its
// filters, each partner's totals, every entry with its review state, and the review export. The
// page never writes shared data; its entry form does, through the model.
class ContributionsPage final : public QWidget {
    Q_OBJECT

public:
    ContributionsPage(WorkspaceModel &model, EvidenceServices services, PageClock clock = {},
                      ReviewFile::ChooseLocation choose = ReviewFile::saveDialog(),
                      QWidget *parent = nullptr);

    AutomaticContributions &automatic() const { return *m_automatic; }
    AutomaticContributionsCard *automaticCard() const { return m_card; }
    const LedgerView &ledger() const { return m_ledger; }
    const LedgerView::Selection &selection() const { return m_selection; }
    const LedgerFilters &filters() const { return m_filters; }
    void setFilters(const LedgerFilters &filters);
    CardRowModel *rowModel() const { return m_rows; }
    CardRowList *rowList() const { return m_list; }
    const std::optional<QString> &exportError() const { return m_exportError; }
    const PageClock &clock() const { return m_clock; }
    WorkspaceModel &model() const { return m_model; }

    // The formatted total of one partner for one kind over the rows that count.
    QString total(PelmCore::ContributionKind kind, bool meris) const;

    // The entry form: asked for by "Record contribution" and "Add correction".
    bool showingForm() const { return m_showingForm; }
    const std::optional<PelmCore::WorkRecord> &correction() const { return m_correction; }
    void recordContribution();
    void addCorrection(int row);
    // Interactive dismissal: refused while the form's write runs.
    void dismissForm();
    // Interactive dismissal of the setup sheet: refused while its save runs; otherwise Cancel.
    void dismissSetup();
    // "Export review snapshot".
    void exportSnapshot();

Q_SIGNALS:
    void sheetRequested(WorkspaceSheet::Sheet sheet);

private:
    void rebuildLedger();
    void renderLedger();
    void renderSource();
    void rowAction(int row, const QString &key);
    std::optional<PelmCore::CollectionSnapshot> tasks() const;

    WorkspaceModel &m_model;
    PageClock m_clock;
    ReviewFile::ChooseLocation m_choose;
    AutomaticContributions *m_automatic;
    AutomaticContributionsCard *m_card;

    LedgerView m_ledger;
    // Each ledger row's card, made the first time a filter shows it and kept until the tasks change.
    QList<std::optional<CardRow>> m_cards;
    LedgerFilters m_filters;
    LedgerView::Selection m_selection;
    bool m_showingForm = false;
    std::optional<PelmCore::WorkRecord> m_correction;
    std::optional<QString> m_exportError;

    PelmLabel *m_sourceLine;
    PelmLabel *m_sourceError;
    QComboBox *m_period;
    QComboBox *m_project;
    QComboBox *m_kind;
    // Per partner: the four kinds' totals.
    QList<QList<PelmLabel *>> m_totals;
    PelmLabel *m_counts;
    PelmButton *m_export;
    PelmLabel *m_exportErrorLabel;
    QWidget *m_empty;
    CardRowModel *m_rows;
    CardRowList *m_list;
};

} // namespace Pelmora

#pragma once

#include "Pelmora/contributions/ReviewFile.h"
#include "Pelmora/controls/PelmCard.h"

class QComboBox;
class QGridLayout;
class QToolButton;

namespace Pelmora {

class AutomaticContributions;
class CardRowList;
class CardRowModel;
class PelmButton;
class PelmLabel;

// The automatic-evidence card at the top of the Contributions page: what the evidence collection
// observed for each partner over the last 30 days, this Mac's and every Mac's source coverage, the
// evidence itself, the export and "Check sources now". It only shows its state's values and calls
// its actions.
class AutomaticContributionsCard final : public PelmCard {
    Q_OBJECT

public:
    static constexpr int evidenceLimit = 100;

    AutomaticContributionsCard(AutomaticContributions &state, ReviewFile::ChooseLocation choose,
                               QWidget *parent = nullptr);

    CardRowModel *evidenceModel() const { return m_evidenceModel; }

    // Redraws from the state.
    void render();

private:
    QWidget *partnerColumn(int index);

    AutomaticContributions &m_state;
    ReviewFile::ChooseLocation m_choose;

    PelmLabel *m_status;
    PelmLabel *m_noCoverage;
    QGridLayout *m_coverage;
    PelmLabel *m_sharing;
    QToolButton *m_sharedToggle;
    PelmLabel *m_shared;
    PelmLabel *m_error;
    // Per partner: the five values in the order of their rows.
    QList<QList<PelmLabel *>> m_partnerValues;
    QToolButton *m_evidenceToggle;
    QWidget *m_evidenceBox;
    QComboBox *m_source;
    CardRowModel *m_evidenceModel;
    CardRowList *m_evidenceList;
    PelmLabel *m_overflow;
    PelmButton *m_export;
    PelmButton *m_check;
};

} // namespace Pelmora

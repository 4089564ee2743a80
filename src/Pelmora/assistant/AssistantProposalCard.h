#pragma once

#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace Pelmora {

class AssistantModel;
class PelmButton;
class PelmLabel;
class PelmSpinner;
class WorkspaceModel;

// The confirmation card of a proposed task or project: every value the save would write (the
// linked project and client by their titles, never their ids; the whole summary, scrolling when it
// is long), the create button and "Discard". Nothing is written from here but through the
// assistant's `createProposal`; in preview mode the create button reads "Preview only" and stays
// off. While the shown proposal's record is being saved, the button row says so until the outcome.
class AssistantProposalCard final : public QWidget {
    Q_OBJECT

public:
    AssistantProposalCard(AssistantModel &assistant, WorkspaceModel &workspace, QWidget *parent = nullptr);

    // Shows the model's proposal and error as they are now; hidden without a proposal.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AssistantModel &m_assistant;
    WorkspaceModel &m_workspace;
    PelmLabel *m_collection;
    PelmLabel *m_title;
    QWidget *m_metadata;
    QHBoxLayout *m_metadataRow;
    QScrollArea *m_summaryArea;
    PelmLabel *m_summary;
    PelmButton *m_create;
    PelmButton *m_discard;
    PelmSpinner *m_spinner;
    PelmLabel *m_progress;
    PelmLabel *m_error;
};

} // namespace Pelmora

#pragma once

#include "Pelmora/controls/PelmCard.h"

#include <QList>

namespace Pelmora {

class WorkspaceModel;
class WorkspaceSourceStatus;

// One freshness line per enabled collection, each over a hairline. The lines are made once; a
// model change only hands them their snapshot and the syncing state.
class SourceHealthCard final : public PelmCard {
    Q_OBJECT

public:
    explicit SourceHealthCard(WorkspaceModel &model, QWidget *parent = nullptr);

    const QList<WorkspaceSourceStatus *> &rows() const { return m_rows; }

private:
    void refresh();

    WorkspaceModel &m_model;
    QList<WorkspaceSourceStatus *> m_rows;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/pulse/PulseRules.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// Everything the Company pulse shows, worked out from the model and the clock at one moment.
struct PulseFigures {
    // Up to this many items in the attention list.
    static constexpr qsizetype attentionRows = 8;

    QString scopeLine;
    // The three signals' guarded counts.
    QString blocked;
    QString overdue;
    QString unassigned;

    QList<OwnerCommitment> owners;
    QString tasksEmptyMessage;

    QList<PelmCore::WorkRecord> attention;
    // What the attention card says when nothing is flagged.
    QString attentionEmptyDetail;

    // Shown only for brands with finance and an address that parses.
    std::optional<QUrl> financeLink;

    static PulseFigures of(const WorkspaceModel &model, const PageClock &clock);
};

} // namespace Pelmora

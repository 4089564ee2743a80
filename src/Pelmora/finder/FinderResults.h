#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceArea.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Pelmora {

class WorkspaceModel;

// What the finder lists for one query over the model's current state: matching areas, then the
// first records of the current scope that match.
struct FinderResults {
    // The most record rows listed, whatever the number of matches.
    static constexpr qsizetype recordLimit = 30;

    // The query holds more than white space.
    bool hasQuery = false;
    QList<WorkspaceArea> destinations;
    // Every match, listed or not.
    qsizetype recordCount = 0;
    QList<PelmCore::WorkRecord> visibleRecords;
    // The areas' ids in order, then the visible records'.
    QStringList resultIDs;

    static FinderResults derive(const WorkspaceModel &model, const QString &query);

    static QString resultID(WorkspaceArea area);
    static QString resultID(const PelmCore::WorkRecord &record);

    friend bool operator==(const FinderResults &, const FinderResults &) = default;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>

namespace Pelmora {

// The synthetic workspace that preview mode shows in place of Notion. The records are the same for
// both preview persons; only the verified identity tells them apart. Nothing of it is written to
// disk.
struct PreviewDataset {
    // Each person's lower-case user id to the person's name, for both persons. Record owner ids
    // name the same persons in upper case, as the platform writes a UUID.
    QHash<QString, QString> memberNames;
    // A complete, error-free, non-stale snapshot for every collection, also for those without
    // records and those the brand switches off; each is synthetic, so it never ages.
    QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> snapshots;
    // The knowledge page's text and the command-center page's text, by page id.
    QHash<QString, PelmCore::NotionPageContent> contentByID;

    // The dataset as of `now`: day n of a record is the local day in `zone` n calendar days after
    // the day of `now`, and the snapshots and page texts carry `now` as their time.
    // `commandCenterPageID` is the brand's command-center page id, empty when it configures none.
    static PreviewDataset build(const QDateTime &now, const QTimeZone &zone,
                                const QString &commandCenterPageID);
};

} // namespace Pelmora

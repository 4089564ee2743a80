#pragma once

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora {

// Tests of the model and its views put exact state in place as the model's own operations
// publish it, through the model's and the page-content loader's seams for tests.
class ModelListsState {
public:
    static void setSnapshots(WorkspaceModel &model,
                             const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots)
    {
        model.setSnapshotsForTests(snapshots);
    }
    static void setIdentity(WorkspaceModel &model, const std::optional<PelmCore::NotionIdentity> &identity)
    {
        model.setIdentityForTests(identity);
    }
    static void setCurrentCollections(WorkspaceModel &model,
                                      const QSet<PelmCore::PelmCollection> &collections)
    {
        model.setCurrentCollectionsForTests(collections);
    }
    static void setContent(WorkspaceModel &model, const QHash<QString, PelmCore::NotionPageContent> &content)
    {
        model.content().setContentForTests(content);
    }
    static void setContentErrors(WorkspaceModel &model, const QHash<QString, QString> &errors)
    {
        model.content().setContentErrorsForTests(errors);
    }
    static void setMembers(WorkspaceModel &model, const QHash<QString, QString> &members)
    {
        model.setMemberNamesForTests(members);
    }
    static void publishWritten(WorkspaceModel &model, const PelmCore::CollectionSnapshot &snapshot)
    {
        model.publishWrittenSnapshotForTests(snapshot);
    }
};

} // namespace Pelmora

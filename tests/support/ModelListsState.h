#pragma once

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora {

// Tests of the model and its views put exact state in place as the model's own operations
// publish it, through the same announcing setter.
class ModelListsState {
public:
    static void setSnapshots(WorkspaceModel &model,
                             const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots)
    {
        model.assign(model.m_snapshots, snapshots, WorkspaceModel::Field::snapshots);
    }
    static void setIdentity(WorkspaceModel &model, const std::optional<PelmCore::NotionIdentity> &identity)
    {
        model.assign(model.m_verifiedIdentity, identity, WorkspaceModel::Field::verifiedIdentity);
    }
    static void setCurrentCollections(WorkspaceModel &model,
                                      const QSet<PelmCore::PelmCollection> &collections)
    {
        model.assign(model.m_currentCollections, collections, WorkspaceModel::Field::currentCollections);
    }
    static void setContent(WorkspaceModel &model, const QHash<QString, PelmCore::NotionPageContent> &content)
    {
        model.assign(model.m_contentByID, content, WorkspaceModel::Field::contentByID);
    }
    static void setContentErrors(WorkspaceModel &model, const QHash<QString, QString> &errors)
    {
        model.assign(model.m_contentErrors, errors, WorkspaceModel::Field::contentErrors);
    }
    static void setMembers(WorkspaceModel &model, const QHash<QString, QString> &members)
    {
        model.assign(model.m_memberNames, members, WorkspaceModel::Field::memberNames);
    }
};

} // namespace Pelmora

#pragma once

#include "PelmCore/brand/WorkspaceBinding.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/NotionDataSource.h"
#include "PelmCore/records/PelmCollection.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// The rules of mapping the shared collections to the data sources a credential can see: the
// keyword guess, the picker's option labels, when a mapping may be saved and the binding it saves.
namespace Pelmora::DataSourceMapping {

// Collection raw value -> chosen data-source id. No value is ever empty: no choice is no key.
using Mapping = QMap<QString, QString>;

// Projects, tasks, clients and people are marked "Required", the others "Optional". The mark is a
// label only: saving needs every enabled collection.
bool required(PelmCore::PelmCollection collection);

// The guess from the source titles, for a mapping that is still empty. For each keyword row in
// turn the first source (in list order) whose lower-cased title holds one of the row's keywords
// is taken; one source may serve several collections, and collections the brand switches off are
// guessed as well. Migration and finance are never guessed.
Mapping autoMap(const QList<PelmCore::NotionDataSource> &sources);

// The source's title, " · " and the last four characters of its database id (all of a shorter one).
QString optionLabel(const PelmCore::NotionDataSource &source);

// Whether every one of `enabled` is mapped to one of `sources` (and some source is loaded).
bool canSave(const QList<PelmCore::PelmCollection> &enabled, const QList<PelmCore::NotionDataSource> &sources,
             const Mapping &mapping);

// The binding of `enabled` to their chosen sources, with no workspace pages; or the error line
// for the first collection without a usable choice.
PelmCore::Result<PelmCore::WorkspaceBinding, QString>
binding(const QList<PelmCore::PelmCollection> &enabled, const QList<PelmCore::NotionDataSource> &sources,
        const Mapping &mapping, const QString &workspaceName, const QDateTime &savedAt);

} // namespace Pelmora::DataSourceMapping

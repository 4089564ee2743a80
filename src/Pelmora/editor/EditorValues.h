#pragma once

#include "PelmCore/records/NotionID.h"
#include "PelmCore/support/SupportDetails.h"

#include <QSet>
#include <QString>

#include <optional>

namespace Pelmora {

// What the record editor's form holds, in a form that compares: the editor builds one from the
// record it loaded and one from the form, and the form holds changes while they differ.
struct EditorValues {
    QString title;
    QString status;
    QString priority;
    QString summary;
    // Present only for a support request.
    std::optional<PelmCore::SupportDetails> supportDetails;
    // Notion user ids.
    QSet<PelmCore::NotionID> ownerIDs;
    // Page ids.
    QSet<PelmCore::NotionID> projectIDs;
    QSet<PelmCore::NotionID> clientIDs;
    // A "yyyy-MM-dd" day.
    std::optional<QString> dueDate;
    QString workType;

    // The texts compare by canonical equivalence (a precomposed letter equals its base with a
    // combining mark), so text that only went through another input method is no change; case,
    // spaces and line breaks still count. The id sets compare by membership, an id in another form
    // being the same member.
    friend bool operator==(const EditorValues &, const EditorValues &);
};

} // namespace Pelmora

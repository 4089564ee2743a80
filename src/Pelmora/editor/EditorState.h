#pragma once

#include "PelmCore/records/CollectionSchema.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/WorkDraft.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/editor/EditorValues.h"
#include "Pelmora/model/EditorRequest.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pelmora {

// What the record editor holds while it is open, and the rules it judges that state by. The sheet
// owns one and its form writes into it; nothing here reads the model or the clock, so every rule
// is answered from the state and the few facts the caller passes in.
class EditorState final {
public:
    // The option keys of the form.
    static QString statusKey() { return QStringLiteral("Status"); }
    static QString priorityKey() { return QStringLiteral("Priority"); }
    static QString workTypeKey() { return QStringLiteral("Work Type"); }
    static QString supportType() { return QStringLiteral("Support"); }
    // The most shared notes a record may carry, in user-perceived characters.
    static constexpr qsizetype notesLimit = 2000;

    // `today`: the day the due-date picker starts on until a record's own due day replaces it.
    EditorState(EditorRequest request, QDate today);

    const EditorRequest &request() const { return m_request; }
    bool isNew() const { return !m_request.record.has_value(); }

    // The title of the sheet for the request.
    static QString sheetTitle(const EditorRequest &request);

    // The form's fields, as typed or picked.
    QString title;
    QString status;
    QString priority = QStringLiteral("P2");
    QString summary;
    // Each id as the record or the picked entry wrote it; a switch turned on for an id already
    // chosen in another form keeps that form.
    QSet<PelmCore::NotionID> ownerIDs;
    QSet<PelmCore::NotionID> projectIDs;
    QSet<PelmCore::NotionID> clientIDs;
    bool hasDue = false;
    // A calendar day, never a moment: no time zone can move it.
    QDate due;
    PelmCore::SupportDetails supportDetails;
    // Keyed by `statusKey`, `priorityKey` and `workTypeKey`.
    QHash<QString, QStringList> options;
    bool loaded = false;

    const QString &workType() const { return m_workType; }
    // Changing to or from "Support" carries the notes across: typed notes become the report, and
    // the structured fields become the notes' text.
    void setWorkType(const QString &workType);

    // Fills the fields from the request, once; later calls change nothing.
    void fill();
    bool filled() const { return m_filled; }
    // Sets the options read for the form: the preview lists or the shared schema's. A new record
    // whose default status the shared source does not offer takes the first one it does.
    void setOptions(QHash<QString, QStringList> options, bool supportEnabled, bool fromSchema);
    // The built-in options of preview mode.
    static QHash<QString, QStringList> previewOptions(PelmCore::PelmCollection collection);
    static QHash<QString, QStringList> schemaOptions(const PelmCore::CollectionSchema &schema);

    // Takes the snapshot against which changes are judged; only the first call counts.
    void takeSnapshot();
    bool hasSnapshot() const { return m_initialValues.has_value(); }
    bool hasUnsavedChanges() const;

    EditorValues values() const;
    bool isSupport() const;
    // The notes a save sends: the typed text, or the support request's details in their stored
    // form (the stored text itself while it still says the same).
    QString encodedSummary() const;
    // A support request whose chosen project belongs to none of its chosen clients.
    std::optional<QString> relationshipWarning(const QList<PelmCore::WorkRecord> &projects) const;
    // The first reason the save is blocked, if any.
    std::optional<QString> saveBlockedReason(bool isDemo, const QList<PelmCore::WorkRecord> &projects) const;
    // The reason a save stops before reaching the model, if any.
    std::optional<QString> saveRefusal(const QList<PelmCore::WorkRecord> &projects) const;
    // The record to hand to the model's save.
    PelmCore::WorkDraft draft() const;

private:
    std::optional<QString> dueDay() const;

    EditorRequest m_request;
    QString m_workType = QStringLiteral("Task");
    bool m_filled = false;
    std::optional<EditorValues> m_initialValues;
};

} // namespace Pelmora

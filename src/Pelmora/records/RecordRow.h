#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace PelmCore {
struct WorkRecord;
}

namespace Pelmora {

class WorkspaceModel;

// What one record row shows, worked out from the record, the model and the time: the delegate
// paints it and tells its hover help from it. Texts come as the record holds them; the painter
// cuts them to the room it has.
struct RecordRow {
    // The row's two forms: full in the plan lists, compact where width is short.
    enum class Form { full, compact };

    QString id;
    Form form = Form::full;
    // The status, or "Unspecified", for the dot's tone.
    QString dotStatus;
    QString title;
    // Meta line, each absent when left out: the status (full form), the collection (not for work
    // items), the context with its help, the support marker and the personal reason (full form).
    std::optional<QString> statusCaption;
    std::optional<QString> collectionCaption;
    std::optional<QString> context;
    std::optional<QString> contextHelp;
    bool support = false;
    std::optional<QString> personalReason;
    // Full form: the attention reasons joined with " · ", empty for none.
    QString attention;
    // Full form: the first three owners as badges, or the "Unassigned" caption when there are
    // none; the cluster's help names every owner.
    QStringList badges;
    bool ownersUnassigned = false;
    QString ownersHelp;
    // Full form only.
    std::optional<QString> priority;
    // Present when the record has a due date, even an empty one.
    std::optional<QString> dueCaption;
    bool overdue = false;

    static RecordRow make(const WorkspaceModel &model, const PelmCore::WorkRecord &record, Form form,
                          const QDateTime &now, const QTimeZone &zone);

    bool isFull() const { return form == Form::full; }
    // "record-row-" and the record id as it stands.
    static QString identifier(const QString &recordID);

    friend bool operator==(const RecordRow &, const RecordRow &) = default;
};

} // namespace Pelmora

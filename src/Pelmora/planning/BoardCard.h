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

// What one card of the planning board shows, worked out from the record, the model and the time;
// the card delegate paints it.
struct BoardCard {
    // The tone of the due date: today and open, past and open, or anything else.
    enum class DueTone { subtle, warn, danger };

    QString id;
    QString title;
    // The linked projects' and clients' titles; empty without links.
    QString context;
    std::optional<QString> priority;
    bool support = false;
    // The first two owners, drawn as avatars; "Unassigned" shows when there are none.
    QStringList avatars;
    QString ownersHelp;
    std::optional<QString> dueText;
    DueTone dueTone = DueTone::subtle;
    // While a write saves the record: what the card says in place of its footer.
    std::optional<QString> savingText;

    static BoardCard make(const WorkspaceModel &model, const PelmCore::WorkRecord &record,
                          const QDateTime &now, const QTimeZone &zone);

    // `today` is the day "yyyy-MM-dd" in the user's zone; due days compare as plain text.
    static DueTone toneOf(const PelmCore::WorkRecord &record, const QString &today);
    // "board-card-" and the record id as it stands.
    static QString identifier(const QString &recordID);
    // The hover help of every card: whether dragging it can change anything.
    static QString help(bool preview);
    // "Saving to " and the status the write moves the record to, or "Saving…" when it keeps it.
    static QString saving(const std::optional<QString> &status);

    friend bool operator==(const BoardCard &, const BoardCard &) = default;
};

} // namespace Pelmora

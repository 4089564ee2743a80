#pragma once

#include "PelmCore/planning/SearchedDetails.h"

#include <QList>
#include <QString>
#include <QStringMatcher>
#include <QStringView>

#include <vector>

namespace PelmCore {

struct WorkRecord;

// The text that the word search looks at in one record, folded part by part as the tokens ask for
// it: the title; then the status, collection, owners and linked project and client titles; then
// the readable notes, the costliest. Tokens hold no white space, so a token is in these parts
// joined with spaces exactly when it is in one of them. One instance serves a whole search, record
// after record, and keeps its buffers.
class SearchedText final {
public:
    // `projects` and `clients` only turn linked ids into titles; the first record of an id counts.
    SearchedText(const QList<WorkRecord> &projects, const QList<WorkRecord> &clients);

    // Starts on `record`, which must stay alive and unchanged until the next reset.
    void reset(const WorkRecord &record);
    QStringView foldedTitle() const { return m_title; }
    // Whether the record's searched text holds every folded token.
    bool holdsAll(const std::vector<QStringMatcher> &tokens);

private:
    // How far the notes are folded. A stored support request is parsed only when it can hold every
    // token: first its string values as written rule tokens out.
    enum class NotesState { unread, storedText, read };

    void foldDetails();
    void readNotes();
    void foldNotes();

    SearchedDetails m_details;
    const WorkRecord *m_record = nullptr;
    QString m_title;
    QString m_detailsText;
    bool m_detailsFolded = false;
    QString m_notes;
    NotesState m_notesState = NotesState::unread;
    // The tokens found only in a stored request's string values so far.
    std::vector<const QStringMatcher *> m_unsure;
};

} // namespace PelmCore

#include "PelmCore/planning/SearchedText.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/WorkSupport.h"

#include <algorithm>

namespace PelmCore {

namespace {

void foldInto(QString &buffer, QStringView text)
{
    buffer.resize(0);
    TextFolding::appendFolded(buffer, text);
}

void appendFoldedPart(QString &buffer, QStringView part)
{
    buffer.append(u' ');
    TextFolding::appendFolded(buffer, part);
}

// Folds every string value of a stored support request's JSON into `buffer` as written, each after
// a space, and says whether that text holds every token that the parsed fields hold. It does when
// the parser reads each value as written but for escaped white space: every field is one of these
// values, tokens hold no white space, and folding takes each ASCII character on its own, so the
// stretches between quotes, escapes and spaces fold alike in both. Any other escape stands for a
// character not written as itself, and an unpaired surrogate reaches the parser as a replacement
// character; then only parsing can tell. Text that is no JSON parses to no fields at all.
bool foldWrittenValues(QString &buffer, QStringView json)
{
    if (!json.isValidUtf16())
        return false;
    buffer.resize(0);
    const qsizetype size = json.size();
    // The last character outside strings that is not white space: a string after a colon is a
    // member's value.
    char16_t previous = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = json.at(at).unicode();
        if (unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r')
            continue;
        if (unit != u'"') {
            previous = unit;
            continue;
        }
        const qsizetype start = ++at;
        for (; at < size && json.at(at) != u'"'; ++at) {
            if (json.at(at) != u'\\')
                continue;
            ++at;
            if (at == size)
                return false;
            switch (json.at(at).unicode()) {
            case u'n':
            case u'r':
            case u't':
            case u'f':
                break;
            default:
                return false;
            }
        }
        if (at == size)
            return false;
        if (previous == u':')
            appendFoldedPart(buffer, json.sliced(start, at - start));
        previous = u'"';
    }
    return true;
}

} // namespace

SearchedText::SearchedText(const QList<WorkRecord> &projects, const QList<WorkRecord> &clients)
    : m_details(projects, clients)
{}

void SearchedText::reset(const WorkRecord &record)
{
    m_record = &record;
    foldInto(m_title, record.title);
    m_detailsFolded = false;
    m_notesState = NotesState::unread;
}

bool SearchedText::holdsAll(const std::vector<QStringMatcher> &tokens)
{
    m_unsure.clear();
    for (const QStringMatcher &token : tokens) {
        if (token.indexIn(m_title) >= 0)
            continue;
        if (!m_detailsFolded)
            foldDetails();
        if (token.indexIn(m_detailsText) >= 0)
            continue;
        if (m_notesState == NotesState::unread)
            readNotes();
        if (token.indexIn(m_notes) < 0)
            return false;
        if (m_notesState == NotesState::storedText)
            m_unsure.push_back(&token);
    }
    if (m_unsure.empty())
        return true;
    foldNotes();
    return std::all_of(m_unsure.cbegin(), m_unsure.cend(),
                       [this](const QStringMatcher *token) { return token->indexIn(m_notes) >= 0; });
}

void SearchedText::foldDetails()
{
    m_detailsText.resize(0);
    m_details.append(m_detailsText, *m_record);
    m_detailsFolded = true;
}

void SearchedText::readNotes()
{
    const WorkRecord &record = *m_record;
    if (record.summary && WorkSupport::isSupport(record) &&
        record.summary->startsWith(RecordHeaders::support) &&
        foldWrittenValues(m_notes, QStringView(*record.summary).sliced(RecordHeaders::support.size())))
        m_notesState = NotesState::storedText;
    else
        foldNotes();
}

void SearchedText::foldNotes()
{
    foldInto(m_notes, WorkspaceInsights::readableNotes(*m_record));
    m_notesState = NotesState::read;
}

} // namespace PelmCore

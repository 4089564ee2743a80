/*
 * Presents the conversation, a busy flag and an optional error as list rows, and tells views of
 * each change as narrowly as it can. Row numbers are computed, not stored: messages fill 0 to size
 * - 1, then come the busy row and the error row when present. `kind`, `rowCount`, `data` and the
 * setters all rest on that order, so it can only change in all of them together.
 */
#include "Pelmora/assistant/AssistantMessageList.h"

using namespace PelmCore;

namespace Pelmora {

AssistantMessageList::AssistantMessageList(QObject *parent)
    : QAbstractListModel(parent)
{}

void AssistantMessageList::setMessages(const QList<AssistantMessage> &messages)
{
    const qsizetype old = m_messages.size();
    // The held messages must be an exact prefix of the longer list; size is tested first, so
    // `std::equal` cannot read past the end of `messages`. Going from 3 to 5 messages inserts rows
    // 3 and 4, and a busy row at 3 moves to 5.
    const bool appended =
        messages.size() > old && std::equal(m_messages.cbegin(), m_messages.cend(), messages.cbegin());
    if (appended) {
        beginInsertRows({}, int(old), int(messages.size() - 1));
        m_messages = messages;
        endInsertRows();
    } else if (messages != m_messages) {
        // An edited, removed or reordered message ends up here; an equal list sends no signal at
        // all.
        beginResetModel();
        m_messages = messages;
        endResetModel();
    }
}

void AssistantMessageList::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    const int row = int(m_messages.size());
    if (busy) {
        beginInsertRows({}, row, row);
        m_busy = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_busy = false;
        endRemoveRows();
    }
}

void AssistantMessageList::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    // With 4 messages the error sits in row 4, or in row 5 while the busy row holds 4.
    const int row = int(m_messages.size()) + (m_busy ? 1 : 0);
    if (m_error && error) {
        // A replaced error keeps its row, so only its data is announced.
        m_error = error;
        Q_EMIT dataChanged(index(row), index(row));
    } else if (error) {
        beginInsertRows({}, row, row);
        m_error = error;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_error.reset();
        endRemoveRows();
    }
}

AssistantMessageList::RowKind AssistantMessageList::kind(int row) const
{
    if (row < m_messages.size()) {
        switch (m_messages[row].role) {
        case AssistantMessage::Role::user:
            return RowKind::user;
        case AssistantMessage::Role::assistant:
            return RowKind::assistant;
        case AssistantMessage::Role::activity:
            return RowKind::activity;
        }
    }
    // Expects a row below `rowCount`: whatever is neither a message nor the busy row is reported
    // as the error.
    return m_busy && row == m_messages.size() ? RowKind::busy : RowKind::error;
}

int AssistantMessageList::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_messages.size()) + (m_busy ? 1 : 0) + (m_error ? 1 : 0);
}

QVariant AssistantMessageList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const RowKind rowKind = kind(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (row < m_messages.size())
            return m_messages[row].text;
        if (rowKind == RowKind::busy)
            return QStringLiteral("Working through the workspace…");
        return m_error.value_or(QString());
    case KindRole:
        return QVariant::fromValue(rowKind);
    case IdRole:
        return row < m_messages.size() ? QVariant(m_messages[row].id) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantMessageList::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(IdRole, "messageId");
    return names;
}

} // namespace Pelmora

#pragma once

#include "PelmCore/assistant/AssistantMessage.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace Pelmora {

// The rows of the conversation list: one per message in order, then the busy row while a request
// runs, then the error line while there is one. Appended messages are inserted rows; any other
// change of the messages resets the list.
class AssistantMessageList final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind { user, assistant, activity, busy, error };
    Q_ENUM(RowKind)

    enum Role { KindRole = Qt::UserRole + 1, IdRole };

    explicit AssistantMessageList(QObject *parent = nullptr);

    void setMessages(const QList<PelmCore::AssistantMessage> &messages);
    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);

    qsizetype messageCount() const { return m_messages.size(); }
    RowKind kind(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int trailingRow(RowKind kind) const;

    QList<PelmCore::AssistantMessage> m_messages;
    bool m_busy = false;
    std::optional<QString> m_error;
};

} // namespace Pelmora

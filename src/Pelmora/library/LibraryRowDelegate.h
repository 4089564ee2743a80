#pragma once

#include <QStyledItemDelegate>

namespace Pelmora {

class WorkspaceModel;

// A library row on its own raised card: the record's title, its summary or support report in one
// secondary line, and at the trailing edge whether its page text is checked, last-known, pending
// or unavailable. Every paint reads the model, so page-text progress shows without a new list. It
// draws the rows of a RecordListModel only.
class LibraryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowGap = 8;

    explicit LibraryRowDelegate(const WorkspaceModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const WorkspaceModel &m_model;
};

} // namespace Pelmora

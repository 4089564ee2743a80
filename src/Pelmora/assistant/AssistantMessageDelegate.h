#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QUuid>

#include <memory>
#include <optional>

namespace Pelmora {

class AssistantAnswerDocument;

// Paints the conversation's rows: the person's questions in ink bubbles, answers as documents in
// answer bubbles beside the avatar with their copy button, activity lines, the busy row and the
// error line, in a column at most 760 wide centred in the list. Each message's document is built
// once for its text and appearance and laid out again only when the width changes, so appending
// an answer costs that one answer.
class AssistantMessageDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // What a point of a row holds.
    struct Hit {
        enum class Kind { none, copy, link };
        Kind kind = Kind::none;
        // The address a link wrote.
        QString link;
    };

    static constexpr int columnWidth = 760;
    static constexpr int sideInset = 26;

    explicit AssistantMessageDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    Hit hitAt(const QStyleOptionViewItem &option, const QModelIndex &index, const QPoint &point) const;
    // The step of the busy row's spinner.
    void setSpinnerStep(int step) { m_spinnerStep = step; }
    // Documents of messages no longer shown are dropped.
    void forget() { m_documents.clear(); }
    // The width of every row: the list's viewport.
    void setRowWidth(int width) { m_rowWidth = width; }
    int rowWidth() const { return m_rowWidth; }

private:
    struct Geometry {
        QRectF bubble;
        QRectF text;
        QRectF copy;
        QRectF avatar;
        QRectF label;
    };
    Geometry geometry(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The row's document laid out at `width`; built on first use.
    QTextDocument &document(const QModelIndex &index, ColorScheme scheme, qreal width) const;
    QRectF column(const QRect &row) const;

    struct Entry {
        std::shared_ptr<QTextDocument> document;
        ColorScheme scheme;
        qreal width = -1;
    };
    mutable QHash<QUuid, Entry> m_documents;
    int m_spinnerStep = 0;
    int m_rowWidth = 0;
};

} // namespace Pelmora

#pragma once

#include "Pelmora/records/RecordRow.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace Pelmora {

// The faces and measures of one form of the record row, read once per delegate.
struct RecordRowStyle {
    explicit RecordRowStyle(RecordRow::Form form);

    QFont title;
    QFont status;
    QFont collection;
    QFont meta;
    QFont attention;
    QFont due;
    QFont priority;
    qreal titleLine;
    qreal metaLine;
    qreal attentionLine;
    qreal verticalInset;
};

// Where everything of one record row goes in `bounds`, with its texts already cut to their room:
// the delegate's height, painting and hover help all read the same places, so nothing drawn can
// overlap what another part of the row draws.
struct RecordRowLayout {
    // One item of the meta line.
    struct MetaItem {
        enum class Kind { status, collection, context, support, reason };
        Kind kind;
        QString text;
        QRectF rect;
    };

    // The trailing slots (empty rectangles when left out) and the row's leading dot.
    QRectF dot;
    QRectF owners;
    QRectF priority;
    QRectF due;
    QRectF chevron;
    // The text column.
    qreal textLeft = 0;
    qreal textWidth = 0;
    qreal top = 0;
    QStringList title;
    QList<MetaItem> meta;
    QString priorityText;
    QString dueText;
    QString attention;
    qreal attentionTop = 0;
    qreal height = 0;

    RecordRowLayout(const RecordRow &row, const QRectF &bounds, const RecordRowStyle &style);

    // The symbol beside the support marker, and its gap to the text.
    static qreal supportSymbolSide();
    static constexpr qreal supportSpacing = 4;
    static constexpr qreal avatarSide = 22;
    static constexpr qreal avatarOverlap = 4;
    static qreal prioritySymbolSide();
    static constexpr qreal prioritySpacing = 3;

private:
    void placeMeta(const RecordRow &row, const RecordRowStyle &style);
};

} // namespace Pelmora

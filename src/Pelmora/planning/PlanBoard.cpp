#include "Pelmora/planning/PlanBoard.h"

#include "Pelmora/controls/PelmScrollBar.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/planning/BoardCard.h"
#include "Pelmora/planning/BoardCardView.h"
#include "Pelmora/planning/BoardColumn.h"
#include "Pelmora/planning/BoardStatuses.h"
#include "Pelmora/records/RecordRoles.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace Pelmora {

PlanBoard::PlanBoard(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_content(new QWidget)
    , m_row(new QHBoxLayout(m_content))
{
    setObjectName(QStringLiteral("planning-board"));
    setAccessibleName(QStringLiteral("Status board"));
    setFrameShape(QFrame::NoFrame);
    // Tab goes from the controls above straight to the cards; the board itself shows no focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBar(new PelmScrollBar(Qt::Horizontal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_row->setContentsMargins(0, 0, 0, 8);
    m_row->setSpacing(10);
    m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_content);
    // The board is as tall as its tallest column: when a column grows or shrinks, so does the board.
    m_content->installEventFilter(this);
}

bool PlanBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void PlanBoard::setRecords(const QList<PelmCore::WorkRecord> &records)
{
    const QStringList statuses = BoardStatuses::of(records);
    QHash<QString, QList<PelmCore::WorkRecord>> byStatus;
    for (const PelmCore::WorkRecord &record : records)
        byStatus[BoardStatuses::columnKey(record)].append(record);

    if (statuses != this->statuses()) {
        QHash<QString, BoardColumn *> kept;
        for (BoardColumn *column : std::as_const(m_columns)) {
            m_row->removeWidget(column);
            kept.insert(column->status(), column);
        }
        m_columns.clear();
        for (const QString &status : statuses) {
            BoardColumn *column = kept.take(status);
            if (!column) {
                column = new BoardColumn(m_model, status, m_clock);
                connect(column->cards(), &BoardCardView::menuRequested, this, &PlanBoard::showMenu);
            }
            m_row->addWidget(column, 0, Qt::AlignTop);
            m_columns.append(column);
        }
        for (BoardColumn *gone : std::as_const(kept)) {
            gone->hide();
            gone->deleteLater();
        }
    }
    for (BoardColumn *column : std::as_const(m_columns))
        column->setRecords(byStatus.value(column->status()));
    updateGeometry();
}

QStringList PlanBoard::statuses() const
{
    QStringList statuses;
    for (const BoardColumn *column : m_columns)
        statuses.append(column->status());
    return statuses;
}

BoardColumn *PlanBoard::column(const QString &status) const
{
    for (BoardColumn *column : m_columns) {
        if (column->status() == status)
            return column;
    }
    return nullptr;
}

void PlanBoard::showMenu(const QModelIndex &card, const QPoint &globalPos)
{
    const QString id = card.data(RecordRoles::id).toString();
    const QString current =
        BoardStatuses::columnKey(card.data(RecordRoles::record).value<PelmCore::WorkRecord>());
    // What a drag allows: no move in preview mode, nor while the card's own write runs.
    const bool movable = !m_model.isDemo() && card.flags().testFlag(Qt::ItemIsDragEnabled);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"board-card-menu"_s);
    // A menu hides, rather than closes, once an entry is chosen; it goes when it hides.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    if (m_model.isDemo()) {
        menu->addAction(BoardCard::help(true))->setEnabled(false);
        menu->addSeparator();
    }
    for (const QString &status : statuses()) {
        // Each status is chosen by its first letter; an "&" of its own is shown as it stands.
        QString title = status;
        title.replace(u'&', u"&&"_s);
        QAction *move = menu->addAction(u'&' + title);
        // Only the card's own status is marked.
        move->setCheckable(status == current);
        move->setChecked(status == current);
        move->setEnabled(movable && status != current);
        // The column is looked up when chosen: the board may have changed while the menu was open.
        connect(move, &QAction::triggered, this, [this, id, status] {
            if (BoardColumn *target = column(status))
                target->moveHere(id);
        });
    }
    menu->popup(globalPos);
}

void PlanBoard::repaintCards()
{
    for (BoardColumn *column : std::as_const(m_columns))
        column->cards()->viewport()->update();
}

QSize PlanBoard::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    const int bar = horizontalScrollBar()->sizeHint().height();
    return QSize(content.width(), content.height() + bar);
}

QSize PlanBoard::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

} // namespace Pelmora

/*
 * Shows the conversation as a scrolling list whose rows come from the message list and are drawn
 * by the delegate, which gets its row width and spinner step from here. Inserted, removed and
 * reset rows lead to one handler: it runs the spinner timer while a busy row is present and
 * scrolls to the newest message when the message count changes. Moves and clicks of the mouse ask
 * the delegate for the same hit, so the pointing hand shows where a click would copy or open
 * something.
 */
#include "Pelmora/assistant/AssistantConversationView.h"

#include "Pelmora/assistant/AssistantMessageDelegate.h"
#include "Pelmora/assistant/AssistantMessageList.h"
#include "Pelmora/controls/PelmScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int spinnerInterval = 90;

} // namespace

// The count starts at what the list already holds, so a scroll waits for a later change in it.
AssistantConversationView::AssistantConversationView(AssistantMessageList &messages, OpenLink openLink,
                                                     QWidget *parent)
    : QListView(parent)
    , m_messages(messages)
    , m_delegate(new AssistantMessageDelegate(this))
    , m_openLink(std::move(openLink))
    , m_messageCount(messages.messageCount())
{
    setObjectName(u"assistant-conversation"_s);
    setAccessibleName(u"Conversation"_s);
    setModel(&m_messages);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical));
    // Rows are laid out a batch at a time, so a long conversation paints its first screen at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(24);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // Without tracking, moves arrive only while a button is held, and the cursor would not follow
    // a plain hover.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);

    m_spinner.setInterval(spinnerInterval);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        // Steps run from 0 to 7 and wrap, one cycle in 8 × 90 = 720 ms.
        m_step = (m_step + 1) % 8;
        m_delegate->setSpinnerStep(m_step);
        for (int row = m_messages.rowCount() - 1; row >= 0; --row) {
            if (m_messages.kind(row) == AssistantMessageList::RowKind::busy)
                update(m_messages.index(row));
        }
    });
    connect(&m_messages, &QAbstractItemModel::rowsInserted, this,
            &AssistantConversationView::messagesChanged);
    connect(&m_messages, &QAbstractItemModel::rowsRemoved, this, &AssistantConversationView::messagesChanged);
    connect(&m_messages, &QAbstractItemModel::modelReset, this, [this] {
        m_delegate->forget();
        messagesChanged();
    });
}

void AssistantConversationView::messagesChanged()
{
    // Rows past the message count are extras, and the busy row is looked for at the first of them:
    // with 4 messages, row 4. Comparing the counts first keeps kind() from being asked about a row
    // that isn't there.
    const bool busy = m_messages.rowCount() > m_messages.messageCount() &&
                      m_messages.kind(int(m_messages.messageCount())) == AssistantMessageList::RowKind::busy;
    // Starting a running timer would begin its interval again, so rows arriving meanwhile must not
    // restart it.
    if (busy && !m_spinner.isActive())
        m_spinner.start();
    else if (!busy)
        m_spinner.stop();
    const qsizetype count = m_messages.messageCount();
    // When just the busy row comes or goes, the count is unchanged and the view keeps its place.
    if (count == m_messageCount)
        return;
    m_messageCount = count;
    if (count > 0) {
        // Once the new row has its height.
        QTimer::singleShot(0, this, [this] {
            // The member is read again when the timer fires, since the list may have been emptied
            // in between.
            if (m_messageCount > 0)
                scrollTo(m_messages.index(int(m_messageCount - 1)), QAbstractItemView::PositionAtBottom);
        });
    }
}

void AssistantConversationView::copyAnswer(int row) const
{
    // With no current row the copy shortcut passes -1, which ends here.
    if (row < 0 || row >= m_messages.rowCount() ||
        m_messages.kind(row) != AssistantMessageList::RowKind::assistant)
        return;
    QApplication::clipboard()->setText(m_messages.index(row).data().toString());
}

void AssistantConversationView::activate(const QPoint &point)
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate measures against the row's rectangle in viewport coordinates, the same ones the
    // point is in.
    option.rect = visualRect(index);
    const AssistantMessageDelegate::Hit hit = m_delegate->hitAt(option, index, point);
    switch (hit.kind) {
    case AssistantMessageDelegate::Hit::Kind::copy:
        copyAnswer(index.row());
        break;
    case AssistantMessageDelegate::Hit::Kind::link:
        m_openLink(hit.link);
        break;
    case AssistantMessageDelegate::Hit::Kind::none:
        break;
    }
}

void AssistantConversationView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    bool pointing = false;
    if (index.isValid()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        const AssistantMessageDelegate::Hit hit = m_delegate->hitAt(option, index, point);
        pointing = hit.kind != AssistantMessageDelegate::Hit::Kind::none;
        setToolTip(hit.kind == AssistantMessageDelegate::Hit::Kind::copy ? u"Copy answer"_s : QString());
    }
    viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void AssistantConversationView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        activate(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
}

void AssistantConversationView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        // Selection is off, so the copy shortcut goes by the current row.
        copyAnswer(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void AssistantConversationView::resizeEvent(QResizeEvent *event)
{
    // Answers wrap to the list's width, so a new width lays every row out again.
    if (m_delegate->rowWidth() != viewport()->width()) {
        // The delegate needs the new width before the deferred layout asks it for row heights; a
        // change of height alone skips both.
        m_delegate->setRowWidth(viewport()->width());
        scheduleDelayedItemsLayout();
    }
    QListView::resizeEvent(event);
}

void AssistantConversationView::changeEvent(QEvent *event)
{
    // Answers are built in the colours of the appearance in force.
    if (event->type() == QEvent::PaletteChange) {
        m_delegate->forget();
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

} // namespace Pelmora

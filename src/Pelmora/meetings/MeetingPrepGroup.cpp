/*
 * Shows a titled list from a fixed set of row widgets made once in the constructor. `setRows`
 * reuses them, filling and showing as many as it has content for and hiding the others. Rows
 * beyond that fixed number are not shown, so the caller passes the text for the remainder. Until
 * the first `setRows`, the group shows its empty text.
 */
#include "Pelmora/meetings/MeetingPrepGroup.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/meetings/MeetingPrepRow.h"

#include <QBoxLayout>

namespace Pelmora {

MeetingPrepGroup::MeetingPrepGroup(const QString &title, const QString &emptyText, qsizetype rows,
                                   bool clickable, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QFont headerFont = PelmFont::sans(10, QFont::DemiBold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    m_header = new PelmLabel(title.toUpper(), headerFont, &BrandColors::muted);
    column->addWidget(m_header);
    m_empty =
        new PelmLabel(emptyText, PelmFont::sans(clickable ? 12 : 10.5, QFont::Normal), &BrandColors::muted);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    for (qsizetype index = 0; index < rows; ++index) {
        auto *row = new MeetingPrepRow(clickable);
        row->hide();
        column->addWidget(row);
        m_rows.append(row);
        // The position is captured by value, so each row reports its own place; the owner maps it
        // to a record.
        if (clickable)
            connect(row, &MeetingPrepRow::clicked, this, [this, index] { Q_EMIT rowClicked(index); });
    }
    m_more = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_more->hide();
    column->addWidget(m_more);
}

// Shown as given: the constructor upper-cases its title, but this doesn't.
void MeetingPrepGroup::setTitle(const QString &title)
{
    m_header->setText(title);
}

// With five widgets and three rows, the first three are filled and shown and the last two hidden,
// keeping their old content unseen. The "more" line depends only on `more`, not on how many rows
// were passed.
void MeetingPrepGroup::setRows(const QList<Row> &rows, const std::optional<QString> &more)
{
    m_empty->setVisible(rows.isEmpty());
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        MeetingPrepRow *view = m_rows.at(index);
        if (index < rows.size()) {
            const Row &row = rows.at(index);
            view->setContent(row.title, row.detail, row.overdue);
        }
        view->setVisible(index < rows.size());
    }
    m_more->setText(more.value_or(QString()));
    m_more->setVisible(more.has_value());
}

} // namespace Pelmora

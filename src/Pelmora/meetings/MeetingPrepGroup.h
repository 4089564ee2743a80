#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace Pelmora {

class MeetingPrepRow;
class PelmLabel;

// One list of the meeting preparation: a small capitalised title, the text for an empty list,
// and a fixed set of rows that are filled in place on every change, never made anew.
class MeetingPrepGroup final : public QWidget {
    Q_OBJECT

public:
    MeetingPrepGroup(const QString &title, const QString &emptyText, qsizetype rows, bool clickable,
                     QWidget *parent = nullptr);

    struct Row {
        QString title;
        QString detail;
        bool overdue = false;
    };
    // Shows the first rows of `rows` (as many as the group holds); `title` replaces the header,
    // `more` is the line under the rows, absent for none.
    void setRows(const QList<Row> &rows, const std::optional<QString> &more = std::nullopt);
    void setTitle(const QString &title);

    const QList<MeetingPrepRow *> &rowViews() const { return m_rows; }
    PelmLabel *header() const { return m_header; }
    PelmLabel *emptyLabel() const { return m_empty; }
    PelmLabel *moreLabel() const { return m_more; }

Q_SIGNALS:
    // A clickable row was clicked; its index among the rows shown.
    void rowClicked(qsizetype index);

private:
    PelmLabel *m_header;
    PelmLabel *m_empty;
    QList<MeetingPrepRow *> m_rows;
    PelmLabel *m_more;
};

} // namespace Pelmora

#pragma once

#include <QAbstractButton>

namespace Pelmora {

class PelmLabel;

// One record of the meeting preparation: its title over a detail line, the detail in red for an
// overdue follow-up. On the Meetings page the whole row is a button that opens the record; beside
// the capture form it is plain text that takes no clicks or focus.
class MeetingPrepRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit MeetingPrepRow(bool clickable, QWidget *parent = nullptr);

    void setContent(const QString &title, const QString &detail, bool overdue);
    QString title() const;
    QString detail() const;
    bool overdue() const { return m_overdue; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Before the labels: the detail's colour reads it as soon as the label exists.
    bool m_overdue = false;
    PelmLabel *m_title;
    PelmLabel *m_detail;
};

} // namespace Pelmora

#pragma once

#include "PelmCore/meetings/ActionItemDraft.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Pelmora {

class MeetingDayField;
class PelmButton;

// One follow-up of the capture form: who does what next, its one owner and its due day. It holds
// the row's draft; every edit updates it and says so.
class MeetingFollowUpBlock final : public QWidget {
    Q_OBJECT

public:
    // `memberNames`: person id -> name, offered by name. `now`: the clock the default due day
    // (three days on) is taken from, in `zone`.
    MeetingFollowUpBlock(PelmCore::ActionItemDraft draft, const QHash<QString, QString> &memberNames,
                         std::function<QDateTime()> now, QTimeZone zone, QWidget *parent = nullptr);

    const PelmCore::ActionItemDraft &draft() const { return m_draft; }

    QLineEdit *task() const { return m_task; }
    QComboBox *owner() const { return m_owner; }
    QCheckBox *due() const { return m_due; }
    MeetingDayField *dueDay() const { return m_dueDay; }
    PelmButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void edited();
    void removeRequested(const QUuid &id);

private:
    PelmCore::ActionItemDraft m_draft;
    std::function<QDateTime()> m_now;
    QTimeZone m_zone;
    QLineEdit *m_task;
    QComboBox *m_owner;
    QCheckBox *m_due;
    MeetingDayField *m_dueDay;
    PelmButton *m_remove;
};

} // namespace Pelmora

/*
 * Builds one follow-up row from a draft and writes each edit back into that draft before emitting
 * `edited`. The due day is held in two places, the switch and the day field, and the draft's
 * optional `dueDate` decides both when the row is built. Later the switch creates or clears the
 * date, and the day field only replaces it. Connections come after the widgets are filled, so
 * building the row neither changes the draft nor announces an edit.
 */
#include "Pelmora/meetings/MeetingFollowUpBlock.h"

#include "PelmCore/foundation/DayString.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmSwitch.h"
#include "Pelmora/meetings/MeetingDayField.h"
#include "Pelmora/meetings/MeetingFormControls.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Three days on.
constexpr qint64 defaultDueSeconds = 259'200;

// "Choose", then every person by name, sorted by name as plain text; a person without a name is
// "Teammate".
QList<std::pair<QString, QString>> ownerEntries(const QHash<QString, QString> &memberNames)
{
    QStringList ids = memberNames.keys();
    std::sort(ids.begin(), ids.end(), [&memberNames](const QString &left, const QString &right) {
        const QString leftName = memberNames.value(left);
        const QString rightName = memberNames.value(right);
        return leftName != rightName ? leftName < rightName : left < right;
    });
    QList<std::pair<QString, QString>> entries{{u"Choose"_s, QString()}};
    for (const QString &id : std::as_const(ids)) {
        const QString name = memberNames.value(id);
        entries.append({name.isEmpty() ? u"Teammate"_s : name, id});
    }
    return entries;
}

} // namespace

// The owner picker takes the first owner id, or an empty value, which selects "Choose". An id
// missing from `memberNames` still gets an entry, shown as the id itself.
MeetingFollowUpBlock::MeetingFollowUpBlock(ActionItemDraft draft, const QHash<QString, QString> &memberNames,
                                           std::function<QDateTime()> now, QTimeZone zone, QWidget *parent)
    : QWidget(parent)
    , m_draft(std::move(draft))
    , m_now(std::move(now))
    , m_zone(std::move(zone))
    , m_task(MeetingFormControls::textField(u"Who does what next?"_s, u"meeting-action"_s))
    , m_owner(MeetingFormControls::picker(u"Owner"_s, ownerEntries(memberNames), m_draft.ownerIDs.value(0)))
    , m_due(new PelmSwitch(u"Due"_s))
    , m_dueDay(new MeetingDayField)
    , m_remove(MeetingFormControls::removeButton())
{
    m_task->setText(m_draft.title);
    m_owner->setObjectName(u"meeting-action-owner"_s);
    m_due->setObjectName(u"meeting-action-due"_s);
    m_due->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Set before `toggled` is connected; otherwise a draft that already has a due day would have
    // it overwritten by the default.
    m_due->setChecked(m_draft.dueDate.has_value());
    m_dueDay->setObjectName(u"meeting-action-due-day"_s);
    m_dueDay->setAccessibleName(u"Due date"_s);
    m_dueDay->setDay(m_draft.dueDate.value_or(QString()));
    m_dueDay->setVisible(m_draft.dueDate.has_value());
    m_remove->setObjectName(u"meeting-action-remove"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(m_task, 1);
    top->addWidget(m_remove);
    column->addLayout(top);
    auto *details = new QHBoxLayout;
    details->setSpacing(10);
    details->addWidget(m_owner);
    details->addWidget(m_due);
    details->addWidget(m_dueDay);
    details->addStretch(1);
    column->addLayout(details);

    connect(m_task, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_draft.title = text;
        Q_EMIT edited();
    });
    connect(m_owner, &QComboBox::activated, this, [this] {
        const QString id = MeetingFormControls::pickedValue(*m_owner);
        // A pick replaces the whole list, so the draft ends with one owner, or with none after
        // "Choose".
        m_draft.ownerIDs = id.isEmpty() ? QStringList() : QStringList{id};
        Q_EMIT edited();
    });
    // Switching on always starts from the default day, so a day picked before switching off isn't
    // restored. The default is 72 elapsed hours from now, read as a day in `m_zone`: at 22:30 UTC
    // on 1 March, a zone two hours ahead is already at 2 March, which gives 5 March.
    connect(m_due, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_draft.dueDate = DayString::of(m_now().addSecs(defaultDueSeconds), m_zone);
        else
            m_draft.dueDate.reset();
        // `setDay` is silent, so `dayEdited` doesn't fire and one toggle gives one `edited`. When
        // switched off, the empty text resets the field to today just before it is hidden.
        m_dueDay->setDay(m_draft.dueDate.value_or(QString()));
        m_dueDay->setVisible(on);
        Q_EMIT edited();
    });
    connect(m_dueDay, &MeetingDayField::dayEdited, this, [this](const QString &day) {
        m_draft.dueDate = day;
        Q_EMIT edited();
    });
    connect(m_remove, &PelmButton::clicked, this, [this] { Q_EMIT removeRequested(m_draft.id); });
}

} // namespace Pelmora

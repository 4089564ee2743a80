/*
 * Builds one decision row from a draft and keeps that draft in step with the widgets. The widgets
 * are filled first and connected last, so filling them announces nothing. Each edit handler writes
 * to the draft before it emits `edited`, so a listener that reads `draft()` gets the new value.
 * Removal only reports the draft's id; the row stays until the receiver acts.
 */
#include "Pelmora/meetings/MeetingDecisionBlock.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/meetings/GrowingTextField.h"
#include "Pelmora/meetings/MeetingFormControls.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Options are plain names, so each one is both the shown text and the value written to the draft.
QList<std::pair<QString, QString>> entries(const QStringList &values)
{
    QList<std::pair<QString, QString>> list;
    for (const QString &value : values)
        list.append({value, value});
    return list;
}

} // namespace

// Members are initialised in declaration order, `m_draft` first. The pickers must therefore read
// `m_draft`, because the `draft` parameter has already been moved from.
MeetingDecisionBlock::MeetingDecisionBlock(DecisionDraft draft, const QStringList &statuses,
                                           const QStringList &areas, QWidget *parent)
    : QWidget(parent)
    , m_draft(std::move(draft))
    , m_statement(MeetingFormControls::textField(u"What did we decide?"_s, u"meeting-decision"_s))
    , m_reason(new GrowingTextField(u"Why"_s, 3))
    , m_status(MeetingFormControls::picker(u"Status"_s, entries(statuses), m_draft.status))
    , m_area(MeetingFormControls::picker(
          u"Area"_s, QList<std::pair<QString, QString>>{{u"Unspecified"_s, QString()}} + entries(areas),
          m_draft.area.value_or(QString())))
    , m_remove(MeetingFormControls::removeButton())
{
    m_statement->setText(m_draft.title);
    m_reason->setPlainText(m_draft.rationale);
    m_reason->setObjectName(u"meeting-decision-reason"_s);
    m_status->setObjectName(u"meeting-decision-status"_s);
    m_area->setObjectName(u"meeting-decision-area"_s);
    m_remove->setObjectName(u"meeting-decision-remove"_s);
    // A source without statuses offers none; the row keeps the status it was made with.
    m_status->setVisible(!statuses.isEmpty());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(m_statement, 1);
    top->addWidget(m_remove);
    column->addLayout(top);
    column->addWidget(m_reason);
    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(10);
    pickers->addWidget(m_status);
    pickers->addWidget(m_area);
    pickers->addStretch(1);
    column->addLayout(pickers);

    connect(m_statement, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_draft.title = text;
        Q_EMIT edited();
    });
    // `textChanged` also fires when code sets the text, unlike `textEdited`, so the comparison
    // with the draft keeps an unchanged reason from being reported as an edit.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        if (m_draft.rationale == m_reason->text())
            return;
        m_draft.rationale = m_reason->text();
        Q_EMIT edited();
    });
    // `activated` fires only for a choice the person makes, even when the same entry is picked
    // again, so `edited` can arrive with an unchanged draft.
    connect(m_status, &QComboBox::activated, this, [this] {
        m_draft.status = MeetingFormControls::pickedValue(*m_status);
        Q_EMIT edited();
    });
    connect(m_area, &QComboBox::activated, this, [this] {
        const QString area = MeetingFormControls::pickedValue(*m_area);
        // "Unspecified" carries an empty value, stored as an absent area; this mirrors the
        // `value_or` that selects it in the constructor.
        m_draft.area = area.isEmpty() ? std::nullopt : std::optional(area);
        Q_EMIT edited();
    });
    connect(m_remove, &PelmButton::clicked, this, [this] { Q_EMIT removeRequested(m_draft.id); });
}

} // namespace Pelmora

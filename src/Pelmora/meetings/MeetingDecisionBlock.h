#pragma once

#include "PelmCore/meetings/DecisionDraft.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace Pelmora {

class GrowingTextField;
class PelmButton;

// One decision of the capture form: what was decided and why, its status and area. It holds the
// row's draft; every edit updates it and says so.
class MeetingDecisionBlock final : public QWidget {
    Q_OBJECT

public:
    // `statuses`: the options offered (the draft's own status stays when it is not among them);
    // `areas`: the area options after "Unspecified".
    MeetingDecisionBlock(PelmCore::DecisionDraft draft, const QStringList &statuses, const QStringList &areas,
                         QWidget *parent = nullptr);

    const PelmCore::DecisionDraft &draft() const { return m_draft; }

    QLineEdit *statement() const { return m_statement; }
    GrowingTextField *reason() const { return m_reason; }
    QComboBox *status() const { return m_status; }
    QComboBox *area() const { return m_area; }
    PelmButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void edited();
    void removeRequested(const QUuid &id);

private:
    PelmCore::DecisionDraft m_draft;
    QLineEdit *m_statement;
    GrowingTextField *m_reason;
    QComboBox *m_status;
    QComboBox *m_area;
    PelmButton *m_remove;
};

} // namespace Pelmora

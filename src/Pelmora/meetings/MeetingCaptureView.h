#pragma once

#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/meetings/MeetingCaptureResult.h"
#include "Pelmora/controls/GuardedSheet.h"
#include "Pelmora/model/MeetingCaptureRequest.h"
#include "Pelmora/pages/PageClock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace Pelmora {

class DiscardPrompt;
class GrowingTextField;
class MeetingDayField;
class MeetingDecisionBlock;
class MeetingFollowUpBlock;
class MeetingPrepPanel;
class PelmButton;
class PelmLabel;
class PelmSpinner;
class WorkspaceModel;

// The sheet that records one meeting with its decisions and follow-ups as linked records. It reads
// the meetings' and decisions' option lists when it opens and writes only through the model's
// `recordMeeting`. A save that stops part way locks the sheet: what was saved is named, and nothing
// more can be written from it. What is typed lives only as long as the sheet.
class MeetingCaptureView final : public QWidget, public GuardedSheet {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{900, 700};
    static constexpr int panelWidth = 260;

    // Hands an address to the default browser behind the link rule; false when it did not.
    using OpenURL = std::function<bool(const QUrl &)>;
    static OpenURL systemBrowser();

    MeetingCaptureView(WorkspaceModel &model, MeetingCaptureRequest request, PageClock clock = {},
                       OpenURL openURL = systemBrowser(), QWidget *parent = nullptr);

    // The form as one capture, blank rows included.
    PelmCore::MeetingCapture capture() const;
    // Something typed would be lost by closing.
    bool dirty() const;
    // The first reason the meeting cannot be saved now; absent when it can.
    std::optional<QString> blockedReason() const;
    bool loaded() const { return m_loaded; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<PelmCore::MeetingCaptureResult> &partial() const { return m_partial; }
    const QHash<QString, QStringList> &options() const { return m_options; }

    QSize sizeHint() const override;

    // "Cancel" or "Close", and Escape through the window's sheet host: asks first when something
    // typed would be lost.
    void cancel() override;
    // "Save meeting".
    QCoro::Task<> save();

    QLineEdit *titleField() const { return m_title; }
    MeetingDayField *dateField() const { return m_date; }
    QComboBox *typePicker() const { return m_type; }
    QComboBox *projectPicker() const { return m_project; }
    QComboBox *clientPicker() const { return m_client; }
    QLineEdit *notesField() const { return m_notes; }
    GrowingTextField *nextStepField() const { return m_nextStep; }
    const QList<MeetingDecisionBlock *> &decisionBlocks() const { return m_decisionBlocks; }
    const QList<MeetingFollowUpBlock *> &followUpBlocks() const { return m_followUpBlocks; }
    PelmButton *addDecisionButton() const { return m_addDecision; }
    PelmButton *addFollowUpButton() const { return m_addFollowUp; }
    PelmButton *saveButton() const { return m_save; }
    PelmButton *cancelButton() const { return m_cancel; }
    PelmButton *openMeetingButton() const { return m_openMeeting; }
    PelmLabel *footerLine() const { return m_footerLine; }
    PelmLabel *errorLine() const { return m_errorLine; }
    PelmLabel *partialLine() const { return m_partialLine; }
    MeetingPrepPanel *prepPanel() const { return m_panel; }
    DiscardPrompt *discardPrompt() const { return m_discard; }

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> load();
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildFooter();
    void rebuildPickers();
    void addDecision(const PelmCore::DecisionDraft &draft);
    void addFollowUp(const PelmCore::ActionItemDraft &draft);
    void removeDecision(const QUuid &id);
    void removeFollowUp(const QUuid &id);
    // Whenever the project changes to one with clients, the client follows its first.
    void chooseProject(const QString &projectID);
    void openMeeting();
    void render();

    WorkspaceModel &m_model;
    const MeetingCaptureRequest m_request;
    const PageClock m_clock;
    OpenURL m_openURL;
    QString m_projectID;
    QString m_clientID;
    QHash<QString, QStringList> m_options;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<PelmCore::MeetingCaptureResult> m_partial;

    PelmLabel *m_caption;
    PelmButton *m_cancel;
    QWidget *m_form = nullptr;
    QLineEdit *m_title;
    MeetingDayField *m_date;
    QComboBox *m_type;
    QComboBox *m_project;
    QComboBox *m_client;
    QLineEdit *m_notes;
    GrowingTextField *m_nextStep;
    QVBoxLayout *m_decisionsColumn;
    QVBoxLayout *m_followUpsColumn;
    QList<MeetingDecisionBlock *> m_decisionBlocks;
    QList<MeetingFollowUpBlock *> m_followUpBlocks;
    PelmButton *m_addDecision;
    PelmButton *m_addFollowUp;
    PelmLabel *m_followUpsNote;
    MeetingPrepPanel *m_panel;
    PelmLabel *m_errorLine;
    QWidget *m_partialBanner;
    PelmLabel *m_partialLine;
    PelmButton *m_openMeeting;
    PelmSpinner *m_spinner;
    PelmLabel *m_footerLine;
    PelmButton *m_save;
    DiscardPrompt *m_discard;
};

} // namespace Pelmora

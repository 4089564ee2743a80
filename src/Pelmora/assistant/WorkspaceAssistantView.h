#pragma once

#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/assistant/AssistantModel.h"

#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;
class QStackedWidget;

namespace Pelmora {

class AssistantComposer;
class AssistantConversationView;
class AssistantMessageList;
class AssistantProposalCard;
class PelmButton;
class PelmLabel;
class WorkspaceModel;

// The sheet in which the person talks with the workspace assistant: the header with the provider,
// Clear, AI settings and Close; the conversation area (the not-configured panel, the empty state
// with suggested questions, or the conversation list); the proposal card; and the composer. It
// shows the assistant's published state and calls its operations; it keeps only whether the AI
// settings are open over it.
class WorkspaceAssistantView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{800, 660};
    static constexpr QSize idealSheetSize{900, 780};
    using OpenLink = std::function<void(const QUrl &)>;

    // `assistant`, `workspace` and `network` outlive the view. `openLink` is the link rule's only
    // way out for addresses in answers and settings.
    WorkspaceAssistantView(AssistantModel &assistant, WorkspaceModel &workspace,
                           PelmCore::SecureStore secrets, QNetworkAccessManager &network, OpenLink openLink,
                           QWidget *parent = nullptr);
    ~WorkspaceAssistantView() override;

    // The sheet asks for its ideal size whatever its wrapped texts would need: the conversation
    // scrolls, and the window gives what room it has.
    QSize sizeHint() const override { return idealSheetSize; }
    bool hasHeightForWidth() const override { return false; }

    AssistantConversationView *conversation() const { return m_conversation; }
    AssistantComposer *composer() const { return m_composer; }
    AssistantProposalCard *proposalCard() const { return m_proposalCard; }
    // The AI settings open over the sheet, if they are.
    AISettingsView *settings() const { return m_settings; }
    void openSettings();

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void assistantChanged(AssistantModel::Field field);
    // Chooses the conversation area: not configured, empty, or the list.
    void syncArea();
    void closeSettings();
    void placeSettings();
    // An address from an answer: opened only through the link rule, never read as a file or a
    // scheme of its own.
    void openAnswerLink(const QString &address);

    AssistantModel &m_assistant;
    WorkspaceModel &m_workspace;
    PelmCore::SecureStore m_secrets;
    QNetworkAccessManager &m_network;
    OpenLink m_openLink;
    AssistantMessageList *m_messages;

    PelmLabel *m_providerLabel;
    PelmButton *m_clear;
    QStackedWidget *m_area;
    QWidget *m_notConfigured;
    PelmButton *m_connect;
    QWidget *m_empty;
    AssistantConversationView *m_conversation;
    AssistantProposalCard *m_proposalCard;
    QWidget *m_proposalSurround;
    AssistantComposer *m_composer;
    QWidget *m_scrim = nullptr;
    QPointer<AISettingsView> m_settings;
    QWidget *m_settingsFrame = nullptr;
};

} // namespace Pelmora

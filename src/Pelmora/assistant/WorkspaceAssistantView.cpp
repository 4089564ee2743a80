/*
 * Builds the assistant sheet once and then keeps it in step with the assistant: clicks call the
 * model or open the settings, and the model's changed signal names a field whose widgets are then
 * refreshed. Which page the conversation area shows is decided in one place, from the credential
 * and the messages. The AI settings open over the sheet on a scrim made anew for each opening,
 * together with an event filter on the whole application. Closing them undoes both and chooses the
 * page again.
 */
#include "Pelmora/assistant/WorkspaceAssistantView.h"

#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/assistant/AssistantAvatar.h"
#include "Pelmora/assistant/AssistantComposer.h"
#include "Pelmora/assistant/AssistantConversationView.h"
#include "Pelmora/assistant/AssistantMessageList.h"
#include "Pelmora/assistant/AssistantModel.h"
#include "Pelmora/assistant/AssistantPromptButton.h"
#include "Pelmora/assistant/AssistantProposalCard.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/SheetFrame.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// The room kept between the AI settings and the edges of the sheet they open over.
constexpr int settingsInset = 8;

const QStringList suggestedQuestions{
    u"What should I focus on today?"_s,
    u"Which projects are at risk, and why?"_s,
    u"Draft a short status update for the active projects."_s,
    u"What decisions are linked to the work I own?"_s,
};

// Made without a parent: the sheet becomes its owner through the layout the button is added to.
// The button has no text of its own, so the help serves as its accessible name too.
PelmButton *iconButton(const QString &symbol, const QString &help, const QString &identifier)
{
    auto *button = new PelmButton(PelmButtonStyle::quiet, QString());
    button->setSymbol(symbol);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setObjectName(identifier);
    return button;
}

PelmLabel *wrapped(const QString &text, const QFont &font, PelmLabel::Color color)
{
    auto *label = new PelmLabel(text, font, std::move(color));
    label->setWordWrap(true);
    return label;
}

// The dimmed ground the AI settings open on, inside the assistant sheet.
class Scrim final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Black at 70 of 255 is a little over a quarter opaque, so the sheet stays visible
        // underneath.
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 70));
    }
    // Doing nothing accepts the press. QWidget's own handler would ignore it, and the press would
    // travel on to the sheet behind.
    void mousePressEvent(QMouseEvent *) override {}
};

} // namespace

// Members are made in the order the header declares them, so m_messages exists by the time
// m_conversation takes a reference to it. The widgets made here without a parent get one when a
// layout or the stack takes them in.
WorkspaceAssistantView::WorkspaceAssistantView(AssistantModel &assistant, WorkspaceModel &workspace,
                                               SecureStore secrets, QNetworkAccessManager &network,
                                               OpenLink openLink, QWidget *parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_workspace(workspace)
    , m_secrets(std::move(secrets))
    , m_network(network)
    , m_openLink(std::move(openLink))
    , m_messages(new AssistantMessageList(this))
    , m_providerLabel(new PelmLabel(QString(), PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted))
    , m_clear(new PelmButton(PelmButtonStyle::quiet, u"Clear"_s))
    , m_area(new QStackedWidget)
    , m_notConfigured(new QWidget)
    , m_connect(new PelmButton(PelmButtonStyle::primary, QString()))
    , m_empty(new QWidget)
    , m_conversation(new AssistantConversationView(
          *m_messages, [this](const QString &address) { openAnswerLink(address); }))
    , m_proposalCard(new AssistantProposalCard(assistant, workspace))
    , m_proposalSurround(new QWidget)
    , m_composer(new AssistantComposer(assistant))
{
    setObjectName(u"workspace-assistant"_s);
    // Only the width gets a floor, of 800; the height of 0 sets none, so minimumSheetSize's 660 is
    // not enforced here.
    setMinimumSize(minimumSheetSize.width(), 0);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 14, 18, 14);
    header->setSpacing(12);
    header->addWidget(new AssistantAvatar(36));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(
        new PelmLabel(u"Workspace assistant"_s, PelmFont::sans(16, QFont::DemiBold), &BrandColors::ink));
    m_providerLabel->setObjectName(u"assistant-provider"_s);
    titles->addWidget(m_providerLabel);
    header->addLayout(titles);
    header->addStretch(1);
    m_clear->setObjectName(u"clear-assistant"_s);
    header->addWidget(m_clear);
    PelmButton *settings = iconButton(u"slider.horizontal.3"_s, u"AI settings"_s, u"assistant-ai-settings"_s);
    header->addWidget(settings);
    PelmButton *close = iconButton(u"xmark"_s, u"Close"_s, u"close-assistant"_s);
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(new HairlineRule);

    // Not configured.
    auto *notConfigured = new QVBoxLayout(m_notConfigured);
    notConfigured->setContentsMargins(24, 24, 24, 24);
    notConfigured->setSpacing(10);
    notConfigured->addWidget(wrapped(u"Connect a model to use the workspace assistant."_s,
                                     PelmFont::sans(14, QFont::DemiBold), &BrandColors::ink));
    notConfigured->addWidget(wrapped(PlatformWording::text(PlatformText::assistantBringYourOwnKey),
                                     PelmFont::sans(11.5, QFont::Normal), &BrandColors::muted));
    m_connect->setObjectName(u"connect-assistant-model"_s);
    // The alignment keeps the button at its own width; without it the layout would stretch it
    // across the panel.
    notConfigured->addWidget(m_connect, 0, Qt::AlignLeft);
    notConfigured->addStretch(1);
    m_area->addWidget(m_notConfigured);

    // Empty.
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(24, 24, 24, 24);
    empty->setSpacing(18);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(6);
    intro->addWidget(new PelmKicker(u"Ask the workspace"_s), 0, Qt::AlignLeft);
    QFont headline = PelmFont::sans(26, QFont::DemiBold);
    // A negative absolute spacing sets the letters 0.6 pixel closer together than the font would.
    headline.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    intro->addWidget(wrapped(u"What needs your attention?"_s, headline, &BrandColors::ink));
    intro->addWidget(
        wrapped(u"Answers come from the records already loaded in this app. Nothing is written back."_s,
                PelmFont::sans(13.5, QFont::Normal), &BrandColors::muted));
    empty->addLayout(intro);
    auto *prompts = new QVBoxLayout;
    prompts->setSpacing(8);
    // Counted by index because the object names carry a number from 1: the first question's button
    // is "assistant-prompt-1".
    for (qsizetype i = 0; i < suggestedQuestions.size(); ++i) {
        auto *prompt = new AssistantPromptButton(suggestedQuestions[i]);
        prompt->setObjectName(u"assistant-prompt-%1"_s.arg(i + 1));
        // The question is captured by value and sent straight to the assistant, without passing
        // through the composer's field.
        connect(prompt, &AssistantPromptButton::clicked, this,
                [this, question = suggestedQuestions[i]] { m_assistant.send(question); });
        prompts->addWidget(prompt);
    }
    empty->addLayout(prompts);
    empty->addStretch(1);
    m_area->addWidget(m_empty);
    m_area->addWidget(m_conversation);
    // The stretch of 1 gives spare height to the area, while the proposal card and the composer
    // below keep to their own.
    root->addWidget(m_area, 1);

    // The surround holds the margins round the card and is hidden along with it, so without a
    // proposal the margins take no room either.
    auto *surround = new QHBoxLayout(m_proposalSurround);
    surround->setContentsMargins(26, 10, 26, 10);
    surround->addWidget(m_proposalCard);
    root->addWidget(m_proposalSurround);
    root->addWidget(new HairlineRule);
    root->addWidget(m_composer);

    connect(m_clear, &PelmButton::clicked, this, [this] { m_assistant.clear(); });
    connect(settings, &PelmButton::clicked, this, &WorkspaceAssistantView::openSettings);
    connect(m_connect, &PelmButton::clicked, this, &WorkspaceAssistantView::openSettings);
    connect(close, &PelmButton::clicked, this, &WorkspaceAssistantView::closeRequested);
    // The assistant outlives the view; with the view as receiver, the connection ends when the
    // view is destroyed.
    connect(&m_assistant, &AssistantModel::changed, this, &WorkspaceAssistantView::assistantChanged);

    // The assistant may already hold a conversation and a proposal when the view is made, and no
    // signal will repeat them, so the refresh is run by hand. One field stands for each group:
    // messages also brings in the busy state, the error and the composer, which leaves nothing
    // over for input.
    for (const AssistantModel::Field field :
         {AssistantModel::Field::messages, AssistantModel::Field::configuration,
          AssistantModel::Field::proposal})
        assistantChanged(field);
    // Focus given to the sheet lands in the composer's field, ready for typing.
    setFocusProxy(m_composer->field());
}

WorkspaceAssistantView::~WorkspaceAssistantView() = default;

void WorkspaceAssistantView::assistantChanged(AssistantModel::Field field)
{
    using Field = AssistantModel::Field;
    switch (field) {
    case Field::messages:
    case Field::busy:
    case Field::error:
        m_messages->setMessages(m_assistant.messages());
        m_messages->setBusy(m_assistant.busy());
        m_messages->setError(m_assistant.error());
        // Clear needs something to clear and no request under way: with messages present but the
        // assistant busy, it stays off.
        m_clear->setEnabled(!m_assistant.messages().isEmpty() && !m_assistant.busy());
        m_composer->sync();
        // The keychain is asked only when what the area shows may change with it.
        if (field == Field::messages)
            syncArea();
        break;
    case Field::input:
        m_composer->sync();
        break;
    case Field::configuration:
        m_providerLabel->setText(m_assistant.providerLabel());
        m_connect->setText(u"Connect "_s + m_assistant.configuration().provider.title());
        syncArea();
        break;
    case Field::proposal:
    case Field::proposalError:
    case Field::creatingProposal:
        m_proposalCard->sync();
        m_proposalSurround->setVisible(m_assistant.proposal().has_value());
        break;
    }
}

// The credential is tested first, so without one the connect panel shows even when there are
// messages. The messages themselves are left alone and show again once a credential is found.
void WorkspaceAssistantView::syncArea()
{
    // Asked afresh each time, so a key saved or removed shows at once.
    if (!m_assistant.hasCredential())
        m_area->setCurrentWidget(m_notConfigured);
    else if (m_assistant.messages().isEmpty())
        m_area->setCurrentWidget(m_empty);
    else
        m_area->setCurrentWidget(m_conversation);
}

void WorkspaceAssistantView::openSettings()
{
    // While the settings are open a second request does nothing, so there is one scrim and one
    // frame at a time. The QPointer turns null by itself if the settings view is destroyed.
    if (m_settings)
        return;
    // The scrim belongs to no layout, so its size is set by hand, here and again whenever the
    // sheet is resized.
    m_scrim = new Scrim(this);
    m_scrim->setGeometry(rect());
    m_settings = new AISettingsView(m_secrets, m_network, m_openLink);
    m_settingsFrame = new SheetFrame(m_settings, u"AI settings"_s, m_scrim);
    // The saved configuration is read afresh when the signal comes and handed to the assistant,
    // which would otherwise go on with the one it has.
    connect(m_settings, &AISettingsView::saved, this,
            [this] { m_assistant.setConfiguration(AIConfiguration::current()); });
    connect(m_settings, &AISettingsView::closeRequested, this, &WorkspaceAssistantView::closeSettings);
    m_scrim->show();
    m_scrim->raise();
    // Placed before it is shown, so the frame first appears where it belongs.
    placeSettings();
    m_settingsFrame->show();
    m_settings->setFocus(Qt::OtherFocusReason);
    // Heard before the window's own Escape, which would close the whole sheet.
    qApp->installEventFilter(this);
}

// Installed on the application, this sees the events of all its objects on the main thread, but
// acts only on a plain Escape meant for the scrim or a widget on it. Returning true ends that
// event here. Escape with a modifier, or aimed elsewhere, goes its usual way.
bool WorkspaceAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_settings && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Key presses also pass through objects that are not widgets, such as the native window;
        // the cast gives null for them and the test below lets them by.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The scrim needs no null test: openSettings sets it before m_settings, and closeSettings
        // clears both in one go.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
            (widget == m_scrim || m_scrim->isAncestorOf(widget))) {
            closeSettings();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// With a sheet 660 high the frame gets at most 660 - 16 = 644, which leaves at least 8 free above
// and below. The width is not fitted in this way: it stays that of the settings' own sheet size.
void WorkspaceAssistantView::placeSettings()
{
    // Centred over the sheet, and no taller than it: the settings scroll inside.
    const int height = std::min(AISettingsView::sheetSize.height(), this->height() - 2 * settingsInset);
    m_settingsFrame->setGeometry((width() - AISettingsView::sheetSize.width()) / 2,
                                 (this->height() - height) / 2, AISettingsView::sheetSize.width(), height);
}

// Called from the settings' own signal and from the event filter, while a widget on the scrim may
// still be handling its event; hence deleteLater and not delete. The pointers are cleared at once,
// so the settings can be opened again before the old scrim is gone.
void WorkspaceAssistantView::closeSettings()
{
    qApp->removeEventFilter(this);
    if (m_scrim)
        m_scrim->deleteLater();
    m_scrim = nullptr;
    m_settingsFrame = nullptr;
    m_settings = nullptr;
    // A key may have been saved or removed while the settings were open, so the page is chosen
    // again however they were closed.
    syncArea();
    m_composer->field()->setFocus(Qt::OtherFocusReason);
}

void WorkspaceAssistantView::openAnswerLink(const QString &address)
{
    // Strict parsing refuses a malformed address that the tolerant default would try to mend. An
    // invalid one is dropped without notice; what happens to a valid one is up to m_openLink.
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid())
        m_openLink(url);
}

void WorkspaceAssistantView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrim)
        m_scrim->setGeometry(rect());
    if (m_settings)
        m_settings->move((width() - m_settings->width()) / 2,
                         std::max(0, (height() - m_settings->height()) / 2));
}

void WorkspaceAssistantView::changeEvent(QEvent *event)
{
    // Back in use after another sheet: a key may have been stored or removed meanwhile.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        syncArea();
    QWidget::changeEvent(event);
}

} // namespace Pelmora

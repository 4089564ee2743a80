/*
 * Lays out the first-run guide and keeps its two steps in line with the connections behind them.
 * refresh() works out both states and rewrites the step texts and the closing button; it runs at
 * the end of construction and whenever the model reports a change of verified identity or sign-in
 * route. The step buttons only ask for a sheet through sheetRequested. Both footer buttons go
 * through finish(), which records the guide as completed before it asks to be closed.
 */
#include "Pelmora/onboarding/OnboardingView.h"

#include "PelmCore/assistant/AssistantConnection.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/platform/Settings.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/onboarding/OnboardingStep.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

// The model is held by reference and must outlive this view, while the binding store and the
// readiness callback are members of the view's own.
OnboardingView::OnboardingView(WorkspaceModel &model, WorkspaceBindingStore bindings, AIReadiness aiReadiness,
                               QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_bindings(std::move(bindings))
    , m_aiReadiness(std::move(aiReadiness))
    , m_notion(new OnboardingStep(u"1"_s, u"Connect Notion"_s, u"onboarding-notion"_s))
    , m_ai(new OnboardingStep(u"2"_s, u"Connect your AI"_s, u"onboarding-ai"_s))
    , m_done(new PelmButton(PelmButtonStyle::primary, QString()))
{
    setObjectName(u"onboarding"_s);
    setFixedSize(sheetSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(28, 28, 28, 22);
    header->setSpacing(8);
    header->addWidget(new PelmKicker(u"Welcome to "_s + Brand::current().companyName));
    QFont titleFont = PelmFont::sans(30, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    header->addWidget(new PelmLabel(u"Two connections. Then you're in."_s, titleFont, &BrandColors::ink));
    auto *intro =
        new PelmLabel(u"Pelm reads the Notion workspace you already use. Your account permissions still "
                      u"apply, and nothing is written without you."_s,
                      PelmFont::sans(13, QFont::Normal), &BrandColors::muted);
    intro->setWordWrap(true);
    header->addWidget(intro);
    column->addLayout(header);

    auto *steps = new QVBoxLayout;
    steps->setContentsMargins(28, 0, 28, 0);
    steps->setSpacing(12);
    steps->addWidget(m_notion);
    steps->addWidget(m_ai);
    column->addLayout(steps);
    column->addStretch(1);
    column->addSpacing(16);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(28, 28, 28, 28);
    footer->setSpacing(12);
    auto *skip = new PelmButton(PelmButtonStyle::quiet, u"Skip for now"_s);
    skip->setObjectName(u"onboarding-skip"_s);
    footer->addWidget(skip);
    footer->addStretch(1);
    m_done->setObjectName(u"onboarding-done"_s);
    footer->addWidget(m_done);
    column->addLayout(footer);

    connect(m_notion, &OnboardingStep::opened, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::workspaceSetup); });
    connect(m_ai, &OnboardingStep::opened, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::aiSettings); });
    connect(skip, &PelmButton::clicked, this, &OnboardingView::finish);
    connect(m_done, &PelmButton::clicked, this, &OnboardingView::finish);
    // Of the model's fields, notionReady() and the step texts depend on these two alone, so
    // changes to others are passed over.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::verifiedIdentity || field == WorkspaceModel::Field::signInRoute)
            refresh();
    });
    setFocusProxy(m_notion->button());
    // The steps and the closing button were built with empty texts; this call fills them in.
    refresh();
}

OnboardingView::AIReadiness OnboardingView::storedAIReadiness(SecureStore secrets)
{
    return [secrets = std::move(secrets)]() -> std::optional<QString> {
        // The connection is looked up on each call, not once when the callback is made, so the
        // answer follows the configuration as it is when asked.
        const AssistantConnection connection = AssistantConnection::current(secrets);
        if (!connection.connected)
            return std::nullopt;
        return connection.configuration.provider.title();
    };
}

bool OnboardingView::notionReady() const
{
    // A verified identity settles the matter whatever the route. Without one, a stored binding
    // counts only on the browser route: on SignInRoute::integrationToken the answer is false even
    // if a binding is stored, and the store is not read at all.
    if (m_model.verifiedIdentity())
        return true;
    // A helper that needs a token reads nothing with the stored binding until one is given.
    return m_model.signInRoute() == SignInRoute::browser && m_bindings.load();
}

void OnboardingView::refresh()
{
    // Worked out once, so that the step and the closing button below cannot disagree. It is also
    // tested before the route, so a verified identity shows as connected even on the token route.
    const bool notion = notionReady();
    if (notion)
        m_notion->setState(true, u"Workspace connected. You can change databases later."_s,
                           u"Choose workspace"_s);
    else if (m_model.signInRoute() == SignInRoute::integrationToken)
        // The connection sheet opens with its token field taking the keyboard.
        m_notion->setState(false, NotionMessages::helperNeedsToken(), u"Add integration token"_s);
    else
        m_notion->setState(false, u"Sign in with your own account, or use an integration token."_s,
                           u"Choose workspace"_s);
    // Until a key is added the guide names the default provider, whichever is configured.
    if (const std::optional<QString> provider = m_aiReadiness())
        m_ai->setState(true, *provider + u" is ready."_s, u"Change model"_s);
    else
        m_ai->setState(false, u"DeepSeek V4.1 Flash is selected. Add a key to start asking questions."_s,
                       u"Add DeepSeek key"_s);
    // Notion alone decides this label: with Notion connected and no AI provider ready it already
    // reads "Open workspace". Either label leads to finish().
    m_done->setText(notion ? u"Open workspace"_s : u"I'll do this later"_s);
}

void OnboardingView::finish()
{
    // Set before the signal goes out, so that a directly connected handler that closes the guide
    // already finds it recorded as completed.
    Settings().setValue(SettingKey::onboardingCompleted, true);
    Q_EMIT closeRequested();
}

} // namespace Pelmora

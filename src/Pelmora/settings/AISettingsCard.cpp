#include "Pelmora/settings/AISettingsCard.h"

#include "PelmCore/assistant/AssistantConnection.h"
#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/StatusDot.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QEvent>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// The window draws itself again every minute; the card reads again with it, so that a key added
// or removed outside the app shows without leaving the page.
constexpr int minuteInterval = 60'000;

} // namespace

AISettingsCard::AISettingsCard(SecureStore secrets, QWidget *parent)
    : PelmCard(parent)
    , m_secrets(std::move(secrets))
    , m_dot(new StatusDot)
    , m_description(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &BrandColors::muted))
    , m_open(new PelmButton(PelmButtonStyle::quiet, QString()))
{
    setObjectName(u"assistant-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(new KickerHeading(u"Intelligence"_s, u"Workspace assistant"_s));
    header->addStretch(1);
    m_dot->setObjectName(u"assistant-status-dot"_s);
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_description->setObjectName(u"assistant-description"_s);
    m_description->setWordWrap(true);
    column->addWidget(m_description);

    m_open->setObjectName(u"open-ai-settings"_s);
    column->addWidget(m_open, 0, Qt::AlignLeft);

    connect(m_open, &PelmButton::clicked, this, &AISettingsCard::openRequested);
    m_minute.setInterval(minuteInterval);
    connect(&m_minute, &QTimer::timeout, this, &AISettingsCard::refresh);
    m_minute.start();
    refresh();
}

void AISettingsCard::changeEvent(QEvent *event)
{
    // The window switches everything behind a sheet off while the sheet is up; when the card takes
    // input again a sheet has gone, and the AI settings (from here, the assistant or the setup
    // guide) may have changed the configuration or the key.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        refresh();
    PelmCard::changeEvent(event);
}

void AISettingsCard::refresh()
{
    const AssistantConnection connection = AssistantConnection::current(m_secrets);
    const QString provider = connection.configuration.provider.title();
    m_dot->setTone(connection.connected ? PelmColor::ok() : PelmColor::warn());
    m_dot->setAccessibleName(connection.connected ? u"Assistant connected"_s : u"Assistant not connected"_s);
    if (connection.connected)
        m_description->setText(connection.configuration.providerLabel() +
                               u". Read-only tools over loaded workspace records."_s);
    else
        m_description->setText(u"Connect "_s + provider +
                               PlatformWording::text(PlatformText::assistantConnectHint));
    m_open->setText(connection.connected ? u"Configure assistant"_s : u"Connect a model"_s);
}

} // namespace Pelmora

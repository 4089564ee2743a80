/*
 * Shows the state of the workspace connection and offers the actions on it. What varies is read
 * from the model in refresh(), which runs at the end of construction and again after a change of
 * identity, connection message, sign-in route or connecting state; the card keeps no copy of its
 * own. Signing in and moving to the settings area go straight to the model. Sheets are asked for
 * through sheetRequested, for the owner to open.
 */
#include "Pelmora/pages/ConnectionCard.h"

#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/StatusDot.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The model is held by reference and must outlive the card.
ConnectionCard::ConnectionCard(WorkspaceModel &model, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
    , m_dot(new StatusDot)
    , m_message(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &BrandColors::muted))
    , m_connect(new PelmButton(PelmButtonStyle::primary, QString()))
    , m_addToken(new PelmButton(PelmButtonStyle::primary, u"Add integration token"_s))
{
    setObjectName(u"connection-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(new KickerHeading(u"Connection"_s, u"Shared workspace connection"_s));
    header->addStretch(1);
    m_dot->setObjectName(u"connection-status-dot"_s);
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_message->setObjectName(u"connection-message"_s);
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(10);
    m_connect->setObjectName(u"connect-notion"_s);
    m_addToken->setObjectName(u"add-integration-token"_s);
    auto *choose = new PelmButton(PelmButtonStyle::quiet, u"Choose workspace"_s);
    choose->setObjectName(u"choose-workspace"_s);
    auto *guide = new PelmButton(PelmButtonStyle::link, u"Setup guide"_s);
    guide->setObjectName(u"setup-guide"_s);
    guide->setLabelFont(PelmFont::sans(10.5, QFont::Normal));
    auto *details = new PelmButton(PelmButtonStyle::quiet, u"Connection details"_s);
    details->setObjectName(u"connection-details"_s);
    // All five share one row, though refresh() shows just one of the first two. A hidden widget
    // takes no room in a Qt layout, so the others close up.
    for (PelmButton *button : {m_connect, m_addToken, choose, guide, details})
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_connect, &PelmButton::clicked, this, [this] { m_model.connection().signIn(); });
    // The connection sheet gives its token field the keyboard as it opens.
    connect(m_addToken, &PelmButton::clicked, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::workspaceSetup); });
    connect(choose, &PelmButton::clicked, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::workspaceSetup); });
    connect(guide, &PelmButton::clicked, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::onboarding); });
    connect(details, &PelmButton::clicked, this, [this] { m_model.navigate(WorkspaceArea::settings); });
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::verifiedIdentity ||
            field == WorkspaceModel::Field::connectionMessage || field == WorkspaceModel::Field::signInRoute)
            refresh();
    });
    // The connecting state is announced by the connection manager through its own signal, not as
    // one of the model fields above.
    connect(&m_model.connection(), &ConnectionManager::connectingChanged, this, &ConnectionCard::refresh);
    // This has to come after the buttons are in the card's layout: setVisible(true) on a widget
    // that has no parent yet would open it as a window of its own.
    refresh();
}

void ConnectionCard::refresh()
{
    const bool verified = m_model.verifiedIdentity().has_value();
    m_dot->setTone(verified ? PelmColor::ok() : PelmColor::warn());
    // The dot tells the state by color alone, so the same state is also given in words for
    // assistive technology.
    m_dot->setAccessibleName(verified ? u"Notion identity verified"_s : u"Notion identity not verified"_s);
    m_message->setText(m_model.connectionMessage());
    const bool connecting = m_model.connection().connecting();
    m_connect->setText(connecting ? u"Signing in…"_s : u"Connect Notion"_s);
    // Disabled while a sign-in is running, so that a second click cannot ask for another.
    m_connect->setEnabled(!connecting);
    // Running the helper's sign-in again cannot help a helper that needs a token.
    const bool needsToken = m_model.signInRoute() == SignInRoute::integrationToken;
    // The two buttons take opposite values of one flag, so the card offers either the browser
    // sign-in or the token, not both at once.
    m_connect->setVisible(!needsToken);
    m_addToken->setVisible(needsToken);
}

} // namespace Pelmora

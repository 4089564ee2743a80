/*
 * Builds the whole Settings column once, in the constructor: a heading, then the cards from top to
 * bottom. Cards that follow the workspace receive the model by reference, so it has to outlive the
 * page. No card opens a sheet through the page directly; its request leaves as sheetRequested, and
 * whoever owns the page has to connect that signal for a sheet to appear.
 */
#include "Pelmora/settings/SettingsPage.h"

#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/pages/ConnectionCard.h"
#include "Pelmora/settings/AISettingsCard.h"
#include "Pelmora/settings/AppUpdatesCard.h"
#include "Pelmora/settings/AppearanceCard.h"
#include "Pelmora/settings/FeedbackCard.h"
#include "Pelmora/settings/IdentityCard.h"
#include "Pelmora/settings/SourceHealthCard.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The widgets are created without a parent. Adding them to the column, which is installed on this
// page, puts them under Qt's parent ownership, so they are deleted with the page.
SettingsPage::SettingsPage(WorkspaceModel &model, const SettingsTexts::AppSituation &situation,
                           PelmCore::SecureStore secrets, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"page-Settings"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new PelmKicker(u"Workspace"_s));
    QFont titleFont = PelmFont::sans(30, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.9);
    heading->addWidget(new PelmLabel(u"Settings"_s, titleFont, &BrandColors::ink));
    column->addLayout(heading);

    auto *connection = new ConnectionCard(model);
    connect(connection, &ConnectionCard::sheetRequested, this, &SettingsPage::sheetRequested);
    column->addWidget(connection);
    auto *assistant = new AISettingsCard(std::move(secrets));
    // The lambda names the sheet here, whereas the connection card's signal is forwarded with the
    // sheet it carries.
    connect(assistant, &AISettingsCard::openRequested, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::aiSettings); });
    column->addWidget(assistant);
    auto *feedback = new FeedbackCard;
    connect(feedback, &FeedbackCard::openRequested, this,
            [this] { Q_EMIT sheetRequested(WorkspaceSheet::Sheet::feedback); });
    column->addWidget(feedback);
    column->addWidget(new AppearanceCard(model));
    column->addWidget(new SourceHealthCard(model));
    column->addWidget(new IdentityCard(model));
    column->addWidget(new AppUpdatesCard(model, situation));
}

} // namespace Pelmora

/*
 * Builds the setup form for evidence collection and keeps it in step with AutomaticContributions,
 * which owns the settings. Data moves in a loop: a user's change goes through the edit lambda to
 * editSettings(), and the state's changed signal brings render(), which copies the settings back
 * into the widgets. The sheet holds no copy of the values, so render() has to avoid setting off
 * edits of its own. Closing also goes through the state: the buttons call it, and closeRequested
 * is emitted once it reports that setup is no longer showing.
 */
#include "Pelmora/contributions/EvidenceSetupSheet.h"

#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/TextStyle.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSwitch.h"

#include <QBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

using Style = TextStyle::Style;

// Uses the visible text as the accessible name too, so the two can't drift apart. The switch is
// made without a parent; adding it to the form's layout gives it one.
QCheckBox *toggle(const QString &name, const QString &text)
{
    auto *box = new PelmSwitch(text);
    box->setObjectName(name);
    box->setAccessibleName(text);
    return box;
}

} // namespace

EvidenceSetupSheet::EvidenceSetupSheet(AutomaticContributions &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"evidence-setup-sheet"_s);
    // As tall as the window allows: below that height the form scrolls between the heading and the
    // buttons, so the buttons stay in reach at the smallest window.
    setFixedWidth(sheetSize.width());
    setMaximumHeight(sheetSize.height());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(
        TextStyle::label(PlatformWording::text(PlatformText::connectEvidenceTitle), Style::title2));
    column->addWidget(TextStyle::label(
        u"One-time setup. Selected Pelm evidence is shared automatically with the people who can read Pelm "
        u"work "
        u"items in Notion. Email bodies, prompts, unrelated activity and credentials are excluded."_s,
        Style::body, TextStyle::secondary()));

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    auto *contributorRow = new QHBoxLayout;
    contributorRow->addWidget(
        TextStyle::label(PlatformWording::text(PlatformText::contributorLabel), Style::body), 1);
    m_contributor = new OptionPicker;
    m_contributor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_contributor->setObjectName(u"evidence-contributor"_s);
    m_contributor->setAccessibleName(PlatformWording::text(PlatformText::contributorLabel));
    // The placeholder carries an empty string as its data, so picking it clears the contributor.
    // It must stay at index 0, where render() falls back when the stored name matches no item.
    m_contributor->addItem(u"Choose a partner"_s, QString());
    m_contributor->addItem(u"Meris"_s, u"Meris"_s);
    m_contributor->addItem(u"Tavo"_s, u"Tavo"_s);
    contributorRow->addWidget(m_contributor);
    form->addLayout(contributorRow);

    m_github = toggle(u"evidence-github"_s, u"GitHub · Pelm app and website only"_s);
    form->addWidget(m_github);
    m_login = new OutlinedLineEdit(OutlinedLineEdit::formLook());
    m_login->setObjectName(u"evidence-github-login"_s);
    m_login->setPlaceholderText(u"Your personal GitHub login"_s);
    m_login->setAccessibleName(m_login->placeholderText());
    form->addWidget(m_login);
    form->addWidget(TextStyle::label(u"Requires GitHub CLI signed into this login. Only authored records are "
                                     u"attributed. Leave GitHub disabled for a shared or bot account."_s,
                                     Style::caption, TextStyle::secondary()));
    m_email = toggle(u"evidence-email"_s, u"Company email · own Pelm sent mailbox via Spark"_s);
    form->addWidget(m_email);
    form->addWidget(
        TextStyle::label(u"Spark must be running and permit reads. The shared contact mailbox is not "
                         u"attributed to either person."_s,
                         Style::caption, TextStyle::secondary()));
    m_timing = toggle(u"evidence-timing"_s, u"Timing · explicit Pelmora project and children"_s);
    form->addWidget(m_timing);
    m_compute = toggle(u"evidence-compute"_s, u"Compute · Pelm-scoped local Codex token usage"_s);
    form->addWidget(m_compute);
    form->addWidget(
        TextStyle::label(u"Other AI providers and the Pelm invoicing account still need connectors. No "
                         u"costs or revenue are guessed."_s,
                         Style::caption, TextStyle::secondary()));
    m_enabled = toggle(u"evidence-enabled"_s, u"Run silently in the background every 15 minutes"_s);
    form->addWidget(m_enabled);

    // Starts empty; render() fills it from the state's error and hides it when there is none.
    m_error = TextStyle::label({}, Style::callout, TextStyle::red());
    m_error->setObjectName(u"evidence-setup-error"_s);
    form->addSpacing(8);
    form->addWidget(m_error);
    // Takes up spare height below the rows, so they stay packed at the top when the view is taller
    // than the form.
    form->addStretch(1);
    // Stretch 1 gives the scroll area the height left over by the heading and footer, so it is the
    // part that gives way in a low window.
    column->addWidget(new PelmScrollArea(content), 1);

    auto *footer = new QHBoxLayout;
    m_cancel = new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s);
    m_cancel->setObjectName(u"evidence-setup-cancel"_s);
    m_cancel->setAccessibleName(u"Cancel"_s);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_save = new PelmButton(PelmButtonStyle::primary, u"Save source settings"_s);
    m_save->setObjectName(u"evidence-setup-save"_s);
    m_save->setAccessibleName(m_save->text());
    footer->addWidget(m_save);
    column->addLayout(footer);

    // Takes a function that changes one settings field and passes it to the state. Each connection
    // below holds its own copy, and the new values are captured by value, so nothing refers to
    // this constructor's locals later.
    const auto edit = [this](auto apply) { m_state.editSettings(apply); };
    // activated is emitted when the user picks an item, not on setCurrentIndex(), so render()
    // needs no blocker for the picker.
    connect(m_contributor, &QComboBox::activated, this, [this, edit](int index) {
        const QString value = m_contributor->itemData(index).toString();
        edit([value](EvidenceSettings &settings) { settings.contributor = value; });
    });
    // toggled is emitted for setChecked() as well as for a click, which is why render() blocks the
    // switches while it sets them.
    connect(m_github, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](EvidenceSettings &settings) { settings.github = on; }); });
    // textEdited is not emitted by setText(), so filling in the login from render() does not count
    // as an edit.
    connect(m_login, &QLineEdit::textEdited, this, [edit](const QString &text) {
        edit([text](EvidenceSettings &settings) { settings.githubLogin = text; });
    });
    connect(m_email, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](EvidenceSettings &settings) { settings.email = on; }); });
    connect(m_timing, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](EvidenceSettings &settings) { settings.timing = on; }); });
    connect(m_compute, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](EvidenceSettings &settings) { settings.compute = on; }); });
    connect(m_enabled, &QCheckBox::toggled, this,
            [edit](bool on) { edit([on](EvidenceSettings &settings) { settings.enabled = on; }); });
    connect(m_cancel, &PelmButton::clicked, &m_state, &AutomaticContributions::cancelSetup);
    connect(m_save, &PelmButton::clicked, this, [this] { m_state.saveSettings(); });
    connect(&m_state, &AutomaticContributions::changed, this, &EvidenceSetupSheet::render);
    // Queued: the window takes the sheet away after the state's change has run its course.
    connect(
        &m_state, &AutomaticContributions::setupShowingChanged, this,
        [this](bool showing) {
            if (!showing)
                Q_EMIT closeRequested();
        },
        Qt::QueuedConnection);
    // Fills the form from the current settings, since the changed signal only brings later
    // changes.
    render();
}

void EvidenceSetupSheet::render()
{
    const EvidenceSettings &settings = m_state.settings();
    // The blockers hold until the function returns. Without them, a setChecked() that flips a
    // switch would come back through toggled as a user edit in the middle of this refresh.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_github), QSignalBlocker(m_email),
                                       QSignalBlocker(m_timing), QSignalBlocker(m_compute),
                                       QSignalBlocker(m_enabled)};
    // findData() gives -1 for a name that isn't listed, and max(0, -1) selects the placeholder;
    // the second partner is found at index 2.
    m_contributor->setCurrentIndex(std::max(0, m_contributor->findData(settings.contributor)));
    m_github->setChecked(settings.github);
    // setText() moves the cursor to the end, so it is skipped when the text already matches.
    // Otherwise a refresh while the user types in the middle of the login would make the cursor
    // jump.
    if (m_login->text() != settings.githubLogin)
        m_login->setText(settings.githubLogin);
    m_email->setChecked(settings.email);
    m_timing->setChecked(settings.timing);
    m_compute->setChecked(settings.compute);
    m_enabled->setChecked(settings.enabled);
    m_error->setText(m_state.error().value_or(QString()));
    m_error->setVisible(m_state.error().has_value());
    // Cancel is off while the state is running; whether Save is allowed is the state's decision.
    m_cancel->setEnabled(!m_state.running());
    m_save->setEnabled(m_state.canSave());
}

} // namespace Pelmora

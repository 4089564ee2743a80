/*
 * Lays out the evidence card once and then refills it from AutomaticContributions. The buttons and
 * the source picker call into that state object, its changed() signal leads to render(), and
 * render() writes the texts, rows and enabled states again. The two folding sections are the
 * exception: their toggles show and hide them directly, without the state knowing. Widgets with a
 * fixed count are kept and given new text, while the coverage rows are deleted and made anew
 * because their number varies.
 */
#include "Pelmora/contributions/AutomaticContributionsCard.h"

#include "PelmCore/contributions/EvidenceKind.h"
#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/CardRowList.h"
#include "Pelmora/contributions/CardRowModel.h"
#include "Pelmora/contributions/EvidenceTexts.h"
#include "Pelmora/contributions/TextStyle.h"
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/pages/OutsideLink.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

using Style = TextStyle::Style;

// Makes a closed section header whose arrow follows its checked state. It does not know its
// section, so the caller must hide that at first and connect toggled to it; nothing is emitted for
// the initial state.
QToolButton *disclosure(const QString &objectName)
{
    auto *toggle = new QToolButton;
    toggle->setObjectName(objectName);
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setFont(TextStyle::font(Style::headline));
    toggle->setMinimumHeight(24);
    QObject::connect(toggle, &QToolButton::toggled, toggle,
                     [toggle](bool open) { toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    return toggle;
}

void clearLayout(QLayout *layout)
{
    // takeAt(0) moves the remaining items up until none is left and hands the item to the caller.
    // Deleting an item does not delete its widget, so both are deleted, the widget first while the
    // item can still name it.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

AutomaticContributionsCard::AutomaticContributionsCard(AutomaticContributions &state,
                                                       ReviewFile::ChooseLocation choose, QWidget *parent)
    : PelmCard(parent, 12, true)
    , m_state(state)
    , m_choose(std::move(choose))
{
    setObjectName(u"automatic-contributions"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(TextStyle::label(u"Automatic contribution evidence"_s, Style::title2));
    titles->addWidget(
        TextStyle::label(u"Last 30 days · source observations, with no automatic payout score"_s, Style::body,
                         TextStyle::secondary()));
    header->addLayout(titles, 1);
    auto *setup = new PelmButton(PelmButtonStyle::quiet, u"Sources & background collection"_s);
    setup->setObjectName(u"evidence-setup"_s);
    setup->setAccessibleName(setup->text());
    connect(setup, &PelmButton::clicked, &m_state, &AutomaticContributions::openSetup);
    header->addWidget(setup, 0, Qt::AlignTop);
    column->addLayout(header);

    m_status = TextStyle::label({}, Style::callout);
    column->addWidget(m_status);
    m_noCoverage = TextStyle::label(PlatformWording::text(PlatformText::noCoverageYet), Style::body,
                                    TextStyle::secondary());
    column->addWidget(m_noCoverage);
    // Starts empty and is filled by render(). The minimum width keeps short kind names from
    // pulling the second column left, and that column takes the spare width.
    m_coverage = new QGridLayout;
    m_coverage->setHorizontalSpacing(12);
    m_coverage->setVerticalSpacing(8);
    m_coverage->setColumnMinimumWidth(0, 115);
    m_coverage->setColumnStretch(1, 1);
    column->addLayout(m_coverage);
    m_sharing = TextStyle::label({}, Style::caption, TextStyle::secondary());
    column->addWidget(m_sharing);

    m_sharedToggle = disclosure(u"shared-connection-coverage"_s);
    m_sharedToggle->setText(u"Shared connection coverage"_s);
    m_sharedToggle->setAccessibleName(m_sharedToggle->text());
    column->addWidget(m_sharedToggle, 0, Qt::AlignLeft);
    m_shared = TextStyle::label({}, Style::caption);
    m_shared->setContentsMargins(18, 8, 0, 8);
    // Matches the toggle's unchecked start; from then on the connection keeps the two in step.
    m_shared->setVisible(false);
    connect(m_sharedToggle, &QToolButton::toggled, m_shared, &QWidget::setVisible);
    column->addWidget(m_shared);

    m_error = TextStyle::label({}, Style::body, TextStyle::orange());
    column->addWidget(m_error);

    auto *partners = new QHBoxLayout;
    partners->setSpacing(16);
    // The order matters: partnerColumn() appends to m_partnerValues, and render() finds a
    // partner's labels by this same index.
    for (int index = 0; index < 2; ++index)
        partners->addWidget(partnerColumn(index), 1, Qt::AlignTop);
    column->addLayout(partners);

    column->addWidget(TextStyle::label(
        u"A dash (—) means no evidence is available from that source in this window. Counts describe source "
        u"activity, not its business value. Timing hours are not added to manually reported hours. Missing "
        u"sources and work done elsewhere remain gaps."_s,
        Style::caption, TextStyle::secondary()));

    // It gets its text in render(), since the title includes the number of records.
    m_evidenceToggle = disclosure(u"inspect-automatic-evidence"_s);
    column->addWidget(m_evidenceToggle, 0, Qt::AlignLeft);
    m_evidenceBox = new QWidget;
    auto *evidence = new QVBoxLayout(m_evidenceBox);
    evidence->setContentsMargins(0, 0, 0, 0);
    evidence->setSpacing(10);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(TextStyle::label(u"Source"_s, Style::body));
    m_source = new OptionPicker;
    m_source->setObjectName(u"evidence-source"_s);
    m_source->setAccessibleName(u"Source"_s);
    m_source->setMaximumWidth(350);
    // The items are added before the signal is connected. The first one added becomes current, and
    // that must not reach the state as a user's choice; the state starts on the same entry anyway.
    m_source->addItem(AutomaticContributions::allSources(), AutomaticContributions::allSources());
    for (EvidenceKind kind : EvidenceKind::allCases())
        m_source->addItem(kind.rawValue(), kind.rawValue());
    // setSource() emits changed(), so a new choice comes back through render(), which filters the
    // list again.
    connect(m_source, &QComboBox::currentTextChanged, &m_state, &AutomaticContributions::setSource);
    sourceRow->addWidget(m_source, 1);
    sourceRow->addStretch(1);
    evidence->addLayout(sourceRow);
    m_evidenceModel = new CardRowModel(this);
    m_evidenceList = new CardRowList(m_evidenceModel);
    m_evidenceList->setObjectName(u"automatic-evidence-list"_s);
    m_evidenceList->setAccessibleName(u"Automatic evidence"_s);
    // The row counts within the filtered list, so the same filter is applied again to find the
    // record. This works because render() makes its cards from the front of that list in the same
    // order: card 3 is filtered record 3.
    connect(m_evidenceList, &CardRowList::actionTriggered, this, [this](int row, const QString &) {
        const QList<ContributionEvidence> rows =
            EvidenceTexts::filtered(m_state.evidence().rows, m_state.source());
        // Guards against evidence that has become shorter since the cards were made.
        if (row < rows.size())
            OutsideLink::open(m_state.model(), QUrl(rows.at(row).sourceURL.value_or(QString())));
    });
    evidence->addWidget(m_evidenceList);
    // The number in this text is written out, so it has to be changed along with evidenceLimit.
    m_overflow =
        TextStyle::label(u"Showing the newest 100 records for this source. The shared workspace retains "
                         u"the remaining evidence."_s,
                         Style::caption);
    m_overflow->setObjectName(u"evidence-overflow"_s);
    evidence->addWidget(m_overflow);
    m_evidenceBox->setVisible(false);
    connect(m_evidenceToggle, &QToolButton::toggled, m_evidenceBox, &QWidget::setVisible);
    column->addWidget(m_evidenceBox);

    m_export = new PelmButton(PelmButtonStyle::quiet, u"Export automatic evidence"_s);
    m_export->setObjectName(u"export-automatic-evidence"_s);
    m_export->setAccessibleName(m_export->text());
    // window() is asked for at the click, because the card may not be in its final window while it
    // is being constructed.
    connect(m_export, &PelmButton::clicked, this, [this] { m_state.exportEvidence(m_choose, window()); });
    column->addWidget(m_export, 0, Qt::AlignLeft);
    m_check = new PelmButton(PelmButtonStyle::quiet, u"Check sources now"_s);
    m_check->setObjectName(u"check-sources-now"_s);
    // The returned task is not awaited: the coroutine runs on by itself and reports its progress
    // through changed().
    connect(m_check, &PelmButton::clicked, this, [this] { m_state.checkSources(); });
    column->addWidget(m_check, 0, Qt::AlignLeft);

    connect(&m_state, &AutomaticContributions::changed, this, &AutomaticContributionsCard::render);
    // The state may have been filled before the connection was made, so the card draws once
    // without waiting for a signal.
    render();
}

QWidget *AutomaticContributionsCard::partnerColumn(int index)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(TextStyle::label(AutomaticEvidence::partners().at(index), Style::title3));
    QList<PelmLabel *> values;
    for (const QString &label : EvidenceTexts::partnerLabels()) {
        auto *row = new QHBoxLayout;
        row->addWidget(TextStyle::label(label, Style::callout, TextStyle::secondary()), 1);
        QFont digits = TextStyle::font(Style::callout);
        digits.setWeight(QFont::Medium);
        digits.setStyleHint(QFont::Monospace);
        auto *value = new PelmLabel({}, digits, TextStyle::primary());
        value->setTextFormat(Qt::PlainText);
        // The size is read before the append, so it is this value's row. The third value of the
        // second partner is named evidence-1-2.
        value->setObjectName(u"evidence-%1-%2"_s.arg(index).arg(values.size()));
        row->addWidget(value);
        values.append(value);
        column->addLayout(row);
    }
    // The labels are kept in the order of partnerLabels(), which is how render() matches texts to
    // them.
    m_partnerValues.append(values);
    return box;
}

// Runs on every change of the state, also when only m_running flips, so it must not edit the
// state: an edit that emits changed() would call it again from inside itself.
void AutomaticContributionsCard::render()
{
    const PageClock &clock = m_state.clock();
    const EvidenceSnapshot &snapshot = m_state.snapshot();
    m_status->setText(EvidenceTexts::statusLine(m_state.settings().enabled, m_state.settings().contributor));
    m_noCoverage->setVisible(snapshot.coverage.isEmpty());
    // The old rows have to go first, as the new ones are placed from row 0 again and there may be
    // fewer of them.
    clearLayout(m_coverage);
    for (int row = 0; row < snapshot.coverage.size(); ++row) {
        const EvidenceCoverage &coverage = snapshot.coverage.at(row);
        auto *kind = TextStyle::label(coverage.kind.rawValue(), Style::headline);
        // Without wrapping, a long kind name widens the first column instead of breaking over two
        // lines.
        kind->setWordWrap(false);
        m_coverage->addWidget(kind, row, 0, Qt::AlignTop);
        auto *texts = TextStyle::label(
            EvidenceTexts::coverageStatus(coverage.status, coverage.checkedAt, clock), Style::body);
        auto *detail = TextStyle::label(
            coverage.detail + u'\n' + MomentText::abbreviated(coverage.checkedAt, clock.zone, clock.locale),
            Style::caption, TextStyle::secondary());
        // The two lines sit in a widget and not in a bare nested layout, because clearLayout()
        // deletes what an item's widget() returns. Deleting this widget takes its layout and both
        // labels with it.
        auto *stack = new QWidget;
        auto *lines = new QVBoxLayout(stack);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(texts);
        lines->addWidget(detail);
        m_coverage->addWidget(stack, row, 1);
    }
    m_sharing->setText(snapshot.sharedStatus);
    m_shared->setText(EvidenceTexts::sharedReports(m_state.evidence().reports, clock));
    m_error->setText(m_state.error().value_or(QString()));
    m_error->setVisible(m_state.error().has_value());

    const AutomaticEvidence &evidence = m_state.evidence();
    // The order must match AutomaticEvidence::partners(), which gave the columns their titles, or
    // the figures would appear under the wrong partner.
    const QList<PartnerEvidence> partners{evidence.meris, evidence.tavo};
    for (int index = 0; index < 2; ++index) {
        const QStringList values = EvidenceTexts::partnerValues(partners.at(index), clock);
        // partnerValues() must not return more texts than partnerLabels() has labels, since
        // at(row) needs a label for each.
        for (int row = 0; row < values.size(); ++row)
            m_partnerValues.at(index).at(row)->setText(values.at(row));
    }

    // Counts all the evidence, whatever source is picked, so the title does not change with the
    // filter.
    m_evidenceToggle->setText(u"Inspect automatic evidence (%1)"_s.arg(evidence.rows.size()));
    m_evidenceToggle->setAccessibleName(m_evidenceToggle->text());
    const QList<ContributionEvidence> filtered = EvidenceTexts::filtered(evidence.rows, m_state.source());
    QList<CardRow> cards;
    // Only the front of the list becomes cards. With a limit of 100, 130 matches give 100 cards
    // and the overflow note, while exactly 100 give 100 cards and no note.
    for (qsizetype row = 0; row < std::min<qsizetype>(filtered.size(), evidenceLimit); ++row)
        cards.append(EvidenceTexts::card(filtered.at(row), clock));
    m_evidenceModel->setRows(std::move(cards));
    m_overflow->setVisible(filtered.size() > evidenceLimit);

    // The export writes all rows regardless of the picked source, so it stays available when the
    // filter leaves the list empty.
    m_export->setEnabled(!evidence.rows.isEmpty());
    m_check->setText(m_state.running() ? u"Collecting…"_s : u"Check sources now"_s);
    m_check->setAccessibleName(m_check->text());
    // canCheck() is false during a run, so the button is disabled for as long as it reads
    // Collecting. It is also disabled while collection is off, then with its usual text.
    m_check->setEnabled(m_state.canCheck());
}

} // namespace Pelmora

/*
 * Lets the user pick the work focus and the plan's grouping, and shows both as the model holds
 * them. A choice goes from a chip or the menu straight to the model, turned back from its raw
 * value into its own type first. Nothing here follows the model by itself: sync() reads focus,
 * layout and grouping back, so it has to run after any of them changes. The constructor ends with
 * a first sync().
 */
#include "Pelmora/planning/PlanFocusBar.h"

#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordsPageTexts.h"

#include <QBoxLayout>
#include <QComboBox>

using namespace Qt::StringLiterals;
using PelmCore::PlanGrouping;
using PelmCore::WorkFocus;

namespace Pelmora {

namespace {

QVariantList focusOptions()
{
    QVariantList options;
    for (const WorkFocus focus : WorkFocus::allCases())
        options.append(focus.rawValue());
    return options;
}

} // namespace

PlanFocusBar::PlanFocusBar(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_focus(new PelmSegmented(focusOptions(), model.workFocus().rawValue(),
                                [](const QVariant &option) { return option.toString(); }))
    , m_help(new PelmLabel(QString(), PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted))
    , m_groupingBox(new QWidget)
    , m_grouping(new OptionPicker)
{
    setObjectName(u"planning-focus-bar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_focus->setObjectName(u"planning-focus"_s);
    m_focus->setAccessibleName(u"Work focus"_s);
    row->addWidget(m_focus);
    // A raw value that names no focus is dropped, so the model keeps the one it has.
    QObject::connect(m_focus, &PelmSegmented::activated, &model, [&model](const QVariant &option) {
        if (const auto focus = WorkFocus::fromRawValue(option.toString()))
            model.setWorkFocus(*focus);
    });
    m_help->setObjectName(u"planning-focus-help"_s);
    // Wraps onto further lines where the row leaves it too little room, so it is always read whole.
    m_help->setWordWrap(true);
    // The label's own width hint is ignored and its stretch of 1 gives it what the chips and the
    // grouping box leave, so a long text can't widen the row.
    m_help->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_help, 1);

    auto *grouping = new QHBoxLayout(m_groupingBox);
    grouping->setContentsMargins(0, 0, 0, 0);
    grouping->setSpacing(6);
    grouping->addWidget(
        new PelmLabel(u"Group by"_s, PelmFont::sans(10.5, QFont::Medium), &BrandColors::muted));
    m_grouping->setObjectName(u"planning-grouping"_s);
    m_grouping->setAccessibleName(u"Group by"_s);
    m_grouping->setFixedWidth(130);
    for (const PlanGrouping choice : PlanGrouping::allCases())
        m_grouping->addItem(choice.rawValue(), choice.rawValue());
    grouping->addWidget(m_grouping);
    row->addWidget(m_groupingBox);
    // QComboBox emits activated for a user's choice only, so the setCurrentText() in sync()
    // doesn't come back through here as a choice.
    QObject::connect(m_grouping, &QComboBox::activated, &model, [this](int index) {
        if (const auto choice = PlanGrouping::fromRawValue(m_grouping->itemText(index)))
            m_model.setPlanGrouping(*choice);
    });
    sync();
}

void PlanFocusBar::sync()
{
    const WorkFocus focus = m_model.workFocus();
    m_focus->setSelection(focus.rawValue());
    const std::optional<QString> help = RecordsPageTexts::focusHelp(focus);
    m_help->setText(help.value_or(QString()));
    m_groupingBox->setVisible(m_model.planLayout() == PlanLayout::list);
    // Holds back the picker's signals until the function ends, while its text is brought in line
    // with the model.
    const QSignalBlocker quiet(m_grouping);
    m_grouping->setCurrentText(m_model.planGrouping().rawValue());
}

QString PlanFocusBar::helpText() const
{
    return m_help->text();
}

} // namespace Pelmora

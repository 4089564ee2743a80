/*
 * Builds the feedback sheet and turns its category, message and switch into an issue address when
 * the user submits. Each edit of the message runs render(), which decides whether the submit
 * button can be pressed. submit() reads the inputs at that moment, hands the address to the
 * callback given at construction, and asks for the sheet to be closed only if that callback
 * returns true. Cancel and the header's close control ask for the same without building an
 * address.
 */
#include "Pelmora/onboarding/FeedbackView.h"

#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/OutlinedTextArea.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/PelmSwitch.h"
#include "Pelmora/controls/SheetHeader.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/model/SystemBrowser.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The message field takes whatever height the fixed sheet leaves it, which stays above this floor
// with every face the form may be drawn in.
constexpr int messageMinimumHeight = 72;

PelmLabel *fieldLabel(const QString &text)
{
    return new PelmLabel(text, PelmFont::sans(11, QFont::DemiBold), &BrandColors::ink);
}

} // namespace

FeedbackView::OpenURL FeedbackView::systemBrowser()
{
    // The policy is asked first, so an address it refuses never reaches the browser. A refusal and
    // a failed open both come back as false, and submit() shows the same message for either.
    return [](const QUrl &url) { return NotionLinkPolicy::allowed(url) && SystemBrowser::open(url); };
}

// m_category is declared before m_categories in the class, so its initial "Idea" is already set
// when the segmented control takes it as its selection; keep that order. The controls start
// without a parent and get one when their layouts join the column, which belongs to this widget.
FeedbackView::FeedbackView(FeedbackIssue::Context context, OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_openURL(std::move(openURL))
    , m_categories(new PelmSegmented({u"Idea"_s, u"Bug"_s, u"Confusing"_s, u"Missing"_s}, m_category,
                                     [](const QVariant &option) { return option.toString(); }))
    , m_message(new OutlinedTextArea(u"Feedback message"_s, messageMinimumHeight,
                                     {.margins = QMargins(10, 10, 10, 10),
                                      .fontSize = 13,
                                      .cornerRadius = 8,
                                      .vertical = QSizePolicy::Expanding}))
    , m_includeContext(
          new PelmSwitch(PelmCore::PlatformWording::text(PelmCore::PlatformText::feedbackIncludeContext)))
    , m_submit(new PelmButton(PelmButtonStyle::primary, u"Open GitHub issue"_s))
    , m_error(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &PelmColor::danger))
{
    setObjectName(u"feedback"_s);
    m_message->setObjectName(u"feedback-message-area"_s);
    m_message->editor()->setObjectName(u"feedback-message"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new SheetHeader(u"Feedback"_s, u"Help shape the workspace"_s, u"close-feedback"_s);
    column->addWidget(header);
    column->addWidget(new HairlineRule);

    auto *form = new QVBoxLayout;
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(16);

    auto *kind = new QVBoxLayout;
    kind->setSpacing(7);
    kind->addWidget(fieldLabel(u"What kind of feedback?"_s));
    m_categories->setObjectName(u"feedback-category"_s);
    m_categories->setAccessibleName(u"Category"_s);
    kind->addWidget(m_categories, 0, Qt::AlignLeft);
    form->addLayout(kind);

    auto *message = new QVBoxLayout;
    message->setSpacing(7);
    message->addWidget(fieldLabel(u"What happened, or what would help?"_s));
    // The stretch of 1 here, on the message layout and on the form passes the sheet's spare height
    // down to the message area.
    message->addWidget(m_message, 1);
    form->addLayout(message, 1);

    m_includeContext->setObjectName(u"feedback-include-context"_s);
    m_includeContext->setFont(PelmFont::sans(11, QFont::Normal));
    m_includeContext->setChecked(true);
    form->addWidget(m_includeContext);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_submit->setObjectName(u"feedback-submit"_s);
    buttons->addWidget(m_submit);
    auto *cancel = new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s);
    cancel->setObjectName(u"feedback-cancel"_s);
    buttons->addWidget(cancel);
    // The error stands beside the buttons it is about, so showing it moves nothing in the form.
    m_error->setObjectName(u"feedback-error"_s);
    m_error->setWordWrap(true);
    // With its width hint ignored, a long error wraps in the space left beside the buttons instead
    // of asking for a wider row.
    m_error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // An explicit hide keeps the label from appearing along with the sheet; submit() shows it when
    // opening fails.
    m_error->hide();
    buttons->addWidget(m_error, 1);
    buttons->addStretch(0);
    form->addLayout(buttons);

    auto *notice =
        new PelmLabel(u"This opens a public issue in the Pelmora repository. Do not include credentials "
                      u"or client records."_s,
                      PelmFont::mono(8.5, QFont::Normal), &BrandColors::muted);
    notice->setObjectName(u"feedback-notice"_s);
    notice->setWordWrap(true);
    form->addWidget(notice);
    column->addLayout(form, 1);

    connect(header, &SheetHeader::closeRequested, this, &FeedbackView::closeRequested);
    connect(cancel, &PelmButton::clicked, this, &FeedbackView::closeRequested);
    connect(m_submit, &PelmButton::clicked, this, &FeedbackView::submit);
    connect(m_message, &OutlinedTextArea::edited, this, &FeedbackView::render);
    connect(m_categories, &PelmSegmented::activated, this, [this](const QVariant &option) {
        // submit() reads m_category and not the control, so both are set to the picked option.
        m_category = option.toString();
        m_categories->setSelection(option);
    });
    setFocusProxy(m_message);
    setFixedSize(sheetSize);
    render();
}

void FeedbackView::submit()
{
    // The versions go along only while the switch is on; otherwise an empty optional leaves them
    // out of the body.
    const QUrl address = FeedbackIssue::address(
        m_category, m_message->text(),
        m_includeContext->isChecked() ? std::optional(m_context) : std::optional<FeedbackIssue::Context>());
    // A blank message gives an empty address: nothing is opened and the sheet stays up.
    if (address.isEmpty())
        return;
    if (!m_openURL(address)) {
        m_error->setText(u"No browser could be opened. Your feedback is still here to try again."_s);
        m_error->show();
        return;
    }
    Q_EMIT closeRequested();
}

void FeedbackView::render()
{
    // A message of nothing but spaces and line breaks trims to an empty string, so it leaves the
    // button disabled just as no message does.
    m_submit->setEnabled(!FeedbackIssue::trimmed(m_message->text()).isEmpty());
}

} // namespace Pelmora

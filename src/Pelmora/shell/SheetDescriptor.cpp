
/*
 * Holds a table of the window's sheets: when each is wanted, how it is asked for and withdrawn,
 * its title and width, and how its widget is built. The facts lie in the state passed in: requests
 * in the model and navigation, parked records, a set of flags and the current page. A request of
 * nullopt means the sheet is not wanted; a string, even an empty one, means it is. Several title
 * and make functions use the underlying fact without testing it, so they may run only while
 * request gives a value.
 */
#include "Pelmora/shell/SheetDescriptor.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/PlatformWording.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/assistant/WorkspaceAssistantView.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/ContributionForm.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/contributions/EvidenceSetupSheet.h"
#include "Pelmora/detail/RecordDetail.h"
#include "Pelmora/editor/RecordEditor.h"
#include "Pelmora/finder/WorkspaceFinder.h"
#include "Pelmora/library/LibraryPageSheet.h"
#include "Pelmora/meetings/MeetingCaptureView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/onboarding/FeedbackView.h"
#include "Pelmora/onboarding/OnboardingView.h"
#include "Pelmora/settings/WorkspaceSetupView.h"
#include "Pelmora/support/SupportBrief.h"
#include "Pelmora/support/SupportBriefPreview.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

using Sheet = SheetDescriptor::Sheet;
using SheetState = SheetDescriptor::SheetState;

// Needs briefRecord to be set. The text is composed once, from the model as it stands and the
// current UTC time, and handed to the view finished.
QWidget *makeSupportBrief(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new SupportBriefPreview(
        SupportBrief::text(state.model, *state.briefRecord, QDateTime::currentDateTimeUtc()));
    // The view is both sender and context, so the dismiss callback it holds goes away with it. The
    // other make functions connect theirs in the same way.
    QObject::connect(view, &SupportBriefPreview::closeRequested, view, std::move(dismiss));
    return view;
}

// Needs a selected record in the model, which the detail entry's request checks.
QWidget *makeDetail(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new RecordDetail(state.model, *state.model.selected(), state.documents);
    QObject::connect(view, &RecordDetail::closeRequested, view, std::move(dismiss));
    // Captures the state by reference, so the state must outlive the view.
    QObject::connect(view, &RecordDetail::briefRequested, view, [&state](const WorkRecord &record) {
        // The record is stored before the sheet is presented, because the brief's request looks at
        // briefRecord: in the reverse order it could find nothing to show.
        state.briefRecord = record;
        state.present(Sheet::supportBrief);
    });
    return view;
}

// Needs libraryPage to be set by whoever asked for the sheet.
QWidget *makeLibraryPage(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new LibraryPageSheet(state.model, *state.libraryPage, state.documents);
    QObject::connect(view, &LibraryPageSheet::closeRequested, view, std::move(dismiss));
    return view;
}

// Needs an editor request in the model; the title function reads the same one.
QWidget *makeEditor(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *editor = new RecordEditor(state.model, *state.model.editor());
    QObject::connect(editor, &RecordEditor::closeRequested, editor, std::move(dismiss));
    return editor;
}

QWidget *makeFinder(SheetState &state, const QString &, std::function<void()> dismiss)
{
    // The callback holds a reference to the state's field and only stores the pick there; opening
    // the record is not done here.
    auto *finder = new WorkspaceFinder(
        state.model, [&picked = state.finderRecord](const WorkRecord &record) { picked = record; });
    // Opening an area from the finder also asks navigation to move the focus to the page.
    QObject::connect(finder, &WorkspaceFinder::areaOpened, &state.navigation,
                     &WorkspaceNavigation::requestPageFocus);
    QObject::connect(finder, &WorkspaceFinder::closeRequested, finder, std::move(dismiss));
    return finder;
}

QWidget *makeMeetingCapture(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new MeetingCaptureView(state.model, *state.model.meetingCapture());
    QObject::connect(view, &MeetingCaptureView::closeRequested, view, std::move(dismiss));
    return view;
}

QWidget *makeWorkspaceSetup(SheetState &state, const QString &, std::function<void()> dismiss)
{
    // Each presentation gets a new view with its own set of services on the real keychain and data
    // folder.
    auto *view = new WorkspaceSetupView(state.model, WorkspaceSetupView::systemServices());
    QObject::connect(view, &WorkspaceSetupView::closeRequested, view, std::move(dismiss));
    return view;
}

QWidget *makeOnboarding(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new OnboardingView(state.model, WorkspaceBindingStore(),
                                    OnboardingView::storedAIReadiness(SecureStore()));
    // Hands on the guide's wish for another sheet. The connection keeps its own copy of the
    // present function, so it must be set in the state before this sheet is made.
    QObject::connect(view, &OnboardingView::sheetRequested, view, state.present);
    QObject::connect(view, &OnboardingView::closeRequested, view, std::move(dismiss));
    return view;
}

QWidget *makeAssistant(SheetState &state, const QString &, std::function<void()> dismiss)
{
    WorkspaceModel &model = state.model;
    // Assistant, secrets and network all come from the state's assistant object and not from this
    // view, so they are not made anew with each presentation.
    auto *view = new WorkspaceAssistantView(state.assistant.assistant(), model, state.assistant.secrets(),
                                            state.assistant.network(),
                                            [&model](const QUrl &url) { model.connection().open(url); });
    QObject::connect(view, &WorkspaceAssistantView::closeRequested, view, std::move(dismiss));
    return view;
}

QWidget *makeAISettings(SheetState &state, const QString &, std::function<void()> dismiss)
{
    WorkspaceModel &model = state.model;
    // Uses the same secrets and network accessors as the assistant sheet, so both work from one
    // source.
    auto *view = new AISettingsView(state.assistant.secrets(), state.assistant.network(),
                                    [&model](const QUrl &url) { model.connection().open(url); });
    QObject::connect(view, &AISettingsView::closeRequested, view, std::move(dismiss));
    return view;
}

// Takes nothing from the state: the bundle and the brand's name are read when the sheet is made.
QWidget *makeFeedback(SheetState &, const QString &, std::function<void()> dismiss)
{
    auto *view = new FeedbackView(FeedbackIssue::Context::of(AppBundle::main(), Brand::current().appName),
                                  FeedbackView::systemBrowser());
    QObject::connect(view, &FeedbackView::closeRequested, view, std::move(dismiss));
    return view;
}

// Gives null when the current page is of another kind or there is none. The request and dismiss
// functions test for that; the make and title functions count on request having done so.
ContributionsPage *contributionsPage(const SheetState &state)
{
    return qobject_cast<ContributionsPage *>(state.page.data());
}

QWidget *makeEvidenceSetup(SheetState &state, const QString &, std::function<void()> dismiss)
{
    auto *view = new EvidenceSetupSheet(contributionsPage(state)->automatic());
    QObject::connect(view, &EvidenceSetupSheet::closeRequested, view, std::move(dismiss));
    return view;
}

QWidget *makeContributionForm(SheetState &state, const QString &, std::function<void()> dismiss)
{
    ContributionsPage *page = contributionsPage(state);
    // A missing correction is passed on as it is and means a new contribution, as the sheet's
    // title shows.
    auto *view = new ContributionForm(state.model, page->correction(),
                                      page->clock().now().toTimeZone(page->clock().zone).date());
    QObject::connect(view, &ContributionForm::closeRequested, view, std::move(dismiss));
    return view;
}

// Wraps a text in the same form as the titles computed from the state; the lambda keeps its own
// copy.
std::function<QString(const SheetState &)> fixedTitle(const QString &title)
{
    return [title](const SheetState &) { return title; };
}

// A sheet the window raises by a flag of its own.
SheetDescriptor flaggedSheet(Sheet sheet, const QString &title, int width,
                             decltype(SheetDescriptor::make) make)
{
    // The sheet's presence in the flagged set is its whole state: open inserts it, dismiss removes
    // it and request looks for it. Opening twice is the same as opening once, since a set holds a
    // value once.
    return {
        .sheet = sheet,
        .request = [sheet](const SheetState &state) -> std::optional<QString> {
            // The flag carries no record to name, so the string is empty, but it still counts as a
            // request.
            if (state.flagged.contains(sheet))
                return QString();
            return std::nullopt;
        },
        .open = [sheet](SheetState &state) { state.flagged.insert(sheet); },
        .dismiss = [sheet](SheetState &state) { state.flagged.remove(sheet); },
        .title = fixedTitle(title),
        .width = width,
        .make = std::move(make),
        .closed = {},
    };
}

// Entries that show a record or a model request give its id as the request string, which tells one
// subject from the next; the others give an empty string. Where open is left empty, the sheet is
// raised by setting the request in the model. An entry's dismiss must undo what its request looks
// at, or the sheet would still be wanted after closing.
QList<SheetDescriptor> makeDescriptors()
{
    return {
        {
            .sheet = Sheet::editor,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // The id belongs to the editing request, not to a record, so the request is what
                // identifies the sheet.
                if (const std::optional<EditorRequest> &editor = state.model.editor())
                    return editor->id.toString();
                return std::nullopt;
            },
            .open = {},
            .dismiss = [](SheetState &state) { state.model.setEditor(std::nullopt); },
            .title = [](const SheetState &state) { return EditorState::sheetTitle(*state.model.editor()); },
            .width = RecordEditor::sheetSize.width(),
            .make = makeEditor,
            .closed = {},
        },
        {
            .sheet = Sheet::meetingCapture,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // As with the editor, the model's own request raises the sheet and setting it to
                // nullopt withdraws it.
                if (const std::optional<MeetingCaptureRequest> &meeting = state.model.meetingCapture())
                    return meeting->id.toString();
                return std::nullopt;
            },
            .open = {},
            .dismiss = [](SheetState &state) { state.model.setMeetingCapture(std::nullopt); },
            .title = fixedTitle(u"Record meeting"_s),
            .width = MeetingCaptureView::sheetSize.width(),
            .make = makeMeetingCapture,
            .closed = {},
        },
        {
            .sheet = Sheet::supportBrief,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // The parked record is both the signal and the content, so dismissing resets it
                // and the request ends with it.
                if (state.briefRecord)
                    return state.briefRecord->id;
                return std::nullopt;
            },
            // Whoever asks puts the request in the state first.
            .open = [](SheetState &) {},
            .dismiss = [](SheetState &state) { state.briefRecord.reset(); },
            .title = fixedTitle(u"Prepare an investigation"_s),
            .width = SupportBriefPreview::sheetSize.width(),
            .make = makeSupportBrief,
            .closed = {},
        },
        {
            .sheet = Sheet::detail,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // Selecting a record in the model is what asks for this sheet. Selecting another
                // one changes the id while the sheet stays wanted.
                if (const std::optional<WorkRecord> &selected = state.model.selected())
                    return selected->id;
                return std::nullopt;
            },
            .open = {},
            .dismiss = [](SheetState &state) { state.model.setSelected(std::nullopt); },
            .title = [](const SheetState &state) { return state.model.selected()->title; },
            .width = RecordDetail::sheetSize.width(),
            .make = makeDetail,
            // What waited for the record detail opens once it has gone.
            .closed = [](SheetState &state) { state.model.recordDetailDismissed(); },
        },
        {
            .sheet = Sheet::libraryPage,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // The page's raw value serves as the id, so a different page gives a different
                // request.
                if (state.libraryPage)
                    return state.libraryPage->rawValue();
                return std::nullopt;
            },
            // Whoever asks puts the request in the state first.
            .open = [](SheetState &) {},
            .dismiss = [](SheetState &state) { state.libraryPage.reset(); },
            .title = [](const SheetState &state) { return state.libraryPage->title(); },
            .width = LibraryPageSheet::sheetSize.width(),
            .make = makeLibraryPage,
            .closed = {},
        },
        flaggedSheet(Sheet::assistant, u"Workspace assistant"_s,
                     WorkspaceAssistantView::idealSheetSize.width(), makeAssistant),
        flaggedSheet(Sheet::aiSettings, u"AI settings"_s, AISettingsView::sheetSize.width(), makeAISettings),
        flaggedSheet(Sheet::workspaceSetup, u"Choose workspace"_s, WorkspaceSetupView::sheetSize.width(),
                     makeWorkspaceSetup),
        flaggedSheet(Sheet::onboarding, u"Setup guide"_s, OnboardingView::sheetSize.width(), makeOnboarding),
        flaggedSheet(Sheet::feedback, u"Send feedback"_s, FeedbackView::sheetSize.width(), makeFeedback),
        {
            .sheet = Sheet::contributionSetup,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // Both must hold: a contributions page on screen, and its setup showing. Once
                // another page takes its place the request is gone, whatever the old page's state
                // was.
                if (ContributionsPage *page = contributionsPage(state);
                    page && page->automatic().showingSetup())
                    return QString();
                return std::nullopt;
            },
            // The page's state asks for the sheet; opening only has the window look again.
            .open = [](SheetState &) {},
            .dismiss =
                [](SheetState &state) {
                    // Looks the page up again, since it may have been replaced while the sheet was
                    // up; then there is nothing left to dismiss.
                    if (ContributionsPage *page = contributionsPage(state))
                        page->dismissSetup();
                },
            .title = fixedTitle(PlatformWording::text(PlatformText::connectEvidenceTitle)),
            .width = EvidenceSetupSheet::sheetSize.width(),
            .make = makeEvidenceSetup,
            .closed = {},
        },
        {
            .sheet = Sheet::contributionForm,
            .request = [](const SheetState &state) -> std::optional<QString> {
                ContributionsPage *page = contributionsPage(state);
                if (!page || !page->showingForm())
                    return std::nullopt;
                // A correction gives its record's id and a new contribution an empty string. Both
                // count as requests; only the check above answers that no form is wanted.
                return page->correction() ? page->correction()->id : QString();
            },
            .open = [](SheetState &) {},
            .dismiss =
                [](SheetState &state) {
                    // The same guard as for the setup sheet: the form's state went with its page
                    // if that has been replaced.
                    if (ContributionsPage *page = contributionsPage(state))
                        page->dismissForm();
                },
            .title =
                [](const SheetState &state) {
                    // Chosen by the same test as the request string, so the title and the kind of
                    // form agree.
                    return contributionsPage(state)->correction() ? u"Append a correction"_s
                                                                  : u"Record contribution"_s;
                },
            .width = ContributionForm::sheetSize.width(),
            .make = makeContributionForm,
            .closed = {},
        },
        {
            .sheet = Sheet::finder,
            .request = [](const SheetState &state) -> std::optional<QString> {
                // The flag lives in navigation and not in the flagged set, so code that knows
                // navigation alone can raise the finder.
                if (state.navigation.showingFinder())
                    return QString();
                return std::nullopt;
            },
            .open = [](SheetState &state) { state.navigation.setShowingFinder(true); },
            .dismiss = [](SheetState &state) { state.navigation.setShowingFinder(false); },
            // The search row heads the finder.
            .title = {},
            .width = WorkspaceFinder::sheetWidth,
            .make = makeFinder,
            .closed = {},
        },
    };
}

} // namespace

const QList<SheetDescriptor> &sheetDescriptors()
{
    // Built at the first call and kept until the program ends, so references to entries stay
    // valid. Fixed titles and widths are therefore settled at that moment, while titles computed
    // from the state are worked out at each call.
    static const QList<SheetDescriptor> descriptors = makeDescriptors();
    return descriptors;
}

const SheetDescriptor &sheetDescriptor(WorkspaceView::Sheet sheet)
{
    const QList<SheetDescriptor> &descriptors = sheetDescriptors();
    const auto found =
        std::find_if(descriptors.cbegin(), descriptors.cend(),
                     [sheet](const SheetDescriptor &descriptor) { return descriptor.sheet == sheet; });
    // A sheet without an entry is a programming error, caught here in debug builds only. Add the
    // entry to makeDescriptors() together with any new Sheet value, because the next line needs a
    // match.
    Q_ASSERT(found != descriptors.cend());
    return *found;
}

} // namespace Pelmora

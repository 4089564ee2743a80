#pragma once

#include <QObject>

namespace Pelmora::WorkspaceSheet {

Q_NAMESPACE

// The sheets of the window, in the order they take precedence when several are asked for; the
// window describes each once in `sheetDescriptors()`. Pages ask for one by its case.
enum class Sheet {
    editor,
    meetingCapture,
    supportBrief,
    detail,
    libraryPage,
    assistant,
    aiSettings,
    workspaceSetup,
    onboarding,
    feedback,
    contributionSetup,
    contributionForm,
    finder
};
Q_ENUM_NS(Sheet)

} // namespace Pelmora::WorkspaceSheet

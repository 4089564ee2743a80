#pragma once

#include "PelmCore/meetings/MeetingCapture.h"
#include "PelmCore/meetings/MeetingCaptureResult.h"

#include <QString>

// Every fixed text the workspace model and its parts show the user: notices, connection messages,
// page errors and labels. They are functions, not literals at their use, because GCC cannot take
// string literals' static data into a coroutine frame.
namespace Pelmora::ModelMessages {

// Connection messages.
QString connectPrompt();
QString previewMode();
QString connected();
QString attention();
QString accountChanged();
QString finishSignInInBrowser();

// Offline copies.
QString sharedDataNotCached();
QString contentNotCached();

// Sign-in.
QString previewDoesNotConnect();
QString installHelper();
QString signInFailed();

// The guarded writes.
QString previewRefusal();
QString noIdentity();
QString accountChangedBeforeWrite();
QString identityUnchecked();
QString signInUnverified();
QString noChanges();
QString saveIdentityUnverified();
QString accountChangedAfterSave();
QString accountChangedAfterMeeting();
QString saved(const QString &title);
QString savedButListStale();
QString listNotRefreshedAfterSave();
QString sharedRecordChanged();
QString recordedMeeting(const PelmCore::MeetingCapture &capture,
                        const PelmCore::MeetingCaptureResult &result);

// The lists' labels.
QString linkedProject();
QString linkedClient();
QString notionMember();
QString myWorkspace();
QString relevantToMe();
QString teamWorkspace();

} // namespace Pelmora::ModelMessages

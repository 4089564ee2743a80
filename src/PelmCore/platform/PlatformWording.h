#pragma once

#include <QList>
#include <QString>

namespace PelmCore {

// The user-facing texts that name the Mac, its Keychain or its version. On macOS each reads as
// written there; elsewhere it names this computer, the system keyring and the system version.
enum class PlatformText {
    // "Could not use the macOS Keychain: ", before the reason.
    keychainFailure,
    // "Keychain error ", before the status number.
    keychainStatus,
    // Notion is not connected, with the helper's Keychain prompt among the things to check.
    notionNotConnected,
    // " on this Mac to connect this source.", after "Install and sign into <tool>".
    evidenceToolMissing,
    evidenceToolFailed,
    evidenceChooseContributor,
    evidenceCollectionDisabled,
    timingUnavailable,
    computeUnavailable,
    evidenceSharingUnavailable,
    // The offline copy could not be written after a refresh.
    offlineCopyFailed,
    noCoverageYet,
    // " on this Mac. The installed collector checks …", after the contributor's name.
    evidenceCollectionEnabled,
    evidenceConnectOnce,
    noSharedReports,
    connectEvidenceTitle,
    contributorLabel,
    // The scope text after the number of collections.
    settingsScope,
    // " to ask questions across the workspace. Keys stay in …", after "Connect <provider>".
    assistantConnectHint,
    assistantBringYourOwnKey,
    notionCredentialHint,
    aiKeyStorageNote,
    aiKeySavedPrompt,
    aiKeySaved,
    feedbackIncludeContext,
    // The feedback body's label of the system version line: "macOS: ".
    feedbackSystemLabel,
};

// The one table of those texts, per system.
class PlatformWording final {
public:
    enum class System { macOS, other };

    // The system this build is for.
    static System running();
    // `text` as the running system reads it.
    static QString text(PlatformText text);
    static QString text(PlatformText text, System system);
    // Every text of the table, in its order.
    static QList<PlatformText> all();
};

} // namespace PelmCore

/*
 * Keeps each platform-dependent text in a compile-time table, once per system, and looks it up by
 * using the enum value as the row number. Both forms of text end in the same lookup; the shorter
 * one first asks running for the system chosen at compile time. No key is compared at run time,
 * because a static assertion has already proved that position and key agree. The table is constant
 * and each call builds its own result from it, so calls share no changing state and may come in
 * any order.
 */
#include "PelmCore/platform/PlatformWording.h"

#include <QStringView>

#include <array>
#include <cstddef>

namespace PelmCore {

namespace {

// One row of the table. The views point at string literals, which last as long as the program, so
// the whole table can be a compile-time constant. A space at the start or end of a text parts it
// from what is joined to it, as in "Keychain error " before a number, so keep it in both columns.
struct Wording {
    // The lookup goes by position and does not read this; it is here for the order check and for
    // all.
    PlatformText key;
    QStringView macOS;
    // Serves every build that is not for macOS, so it names no particular system.
    QStringView other;
};

// In the order of `PlatformText`.
constexpr std::array table{
    Wording{PlatformText::keychainFailure, u"Could not use the macOS Keychain: ",
            u"Could not use the system keyring: "},
    Wording{PlatformText::keychainStatus, u"Keychain error ", u"Keyring error "},
    Wording{PlatformText::notionNotConnected,
            u"Notion is not connected. Check your internet connection, finish Notion sign-in, or approve the "
            u"Notion helper's macOS Keychain prompt, then refresh.",
            u"Notion is not connected. Check your internet connection, finish Notion sign-in, or approve the "
            u"Notion helper's system keyring prompt, then refresh."},
    Wording{PlatformText::evidenceToolMissing, u" on this Mac to connect this source.",
            u" on this computer to connect this source."},
    Wording{PlatformText::evidenceToolFailed,
            u"Source is unavailable. Check its app, sign-in and read permissions on this Mac.",
            u"Source is unavailable. Check its app, sign-in and read permissions on this computer."},
    Wording{PlatformText::evidenceChooseContributor, u"Choose this Mac's contributor and enable collection.",
            u"Choose this computer's contributor and enable collection."},
    Wording{PlatformText::evidenceCollectionDisabled, u"Collection is disabled on this Mac.",
            u"Collection is disabled on this computer."},
    Wording{PlatformText::timingUnavailable, u"Timing's local database is unavailable on this Mac.",
            u"Timing's local database is unavailable on this computer."},
    Wording{PlatformText::computeUnavailable, u"Codex session usage is not available on this Mac.",
            u"Codex session usage is not available on this computer."},
    Wording{PlatformText::evidenceSharingUnavailable,
            u"Shared source unavailable. Evidence is saved on this Mac; nothing was posted.",
            u"Shared source unavailable. Evidence is saved on this computer; nothing was posted."},
    Wording{PlatformText::offlineCopyFailed,
            u"Shared data loaded, but this Mac could not save an offline copy.",
            u"Shared data loaded, but this computer could not save an offline copy."},
    Wording{PlatformText::noCoverageYet, u"No automatic sources have been checked on this Mac yet.",
            u"No automatic sources have been checked on this computer yet."},
    Wording{PlatformText::evidenceCollectionEnabled,
            u" on this Mac. The installed collector checks every 15 minutes while you're logged in, "
            u"including when the app window is closed.",
            u" on this computer. The installed collector checks every 15 minutes while you're logged in, "
            u"including when the app window is closed."},
    Wording{PlatformText::evidenceConnectOnce,
            u"Connect this Mac once to collect Pelm evidence silently. Each partner connects their own "
            u"accounts and device.",
            u"Connect this computer once to collect Pelm evidence silently. Each partner connects their own "
            u"accounts and device."},
    Wording{PlatformText::noSharedReports,
            u"No shared connection reports yet. Each partner connects their own Mac once.",
            u"No shared connection reports yet. Each partner connects their own computer once."},
    Wording{PlatformText::connectEvidenceTitle, u"Connect this Mac's evidence",
            u"Connect this computer's evidence"},
    Wording{PlatformText::contributorLabel, u"This Mac's contributor", u"This computer's contributor"},
    Wording{PlatformText::settingsScope,
            u" configured Notion collections. My work uses your verified person ID; Relevant to me follows "
            u"explicit project and client links. Your sign-in stays on your Mac and source permissions still "
            u"apply. Offline copies show their last checked time.",
            u" configured Notion collections. My work uses your verified person ID; Relevant to me follows "
            u"explicit project and client links. Your sign-in stays on your computer and source permissions "
            u"still apply. Offline copies show their last checked time."},
    Wording{PlatformText::assistantConnectHint,
            u" to ask questions across the workspace. Keys stay in the macOS Keychain.",
            u" to ask questions across the workspace. Keys stay in your system keyring."},
    Wording{PlatformText::assistantBringYourOwnKey,
            u"Bring your own key. Keys are stored in the macOS Keychain and sent only to the provider you "
            u"choose.",
            u"Bring your own key. Keys are stored in your system keyring and sent only to the provider you "
            u"choose."},
    Wording{PlatformText::notionCredentialHint,
            u"Use a Notion integration token, or the official Notion sign-in already on this Mac. The token "
            u"is stored in the macOS Keychain for this app only.",
            u"Use a Notion integration token, or the official Notion sign-in already on this computer. The "
            u"token is stored in your system keyring for this app only."},
    Wording{PlatformText::aiKeyStorageNote,
            u"Stored in the macOS Keychain for this app identity only. It is never written to the brand "
            u"file or synced.",
            u"Stored in your system keyring for this app identity only. It is never written to the brand "
            u"file or synced."},
    Wording{PlatformText::aiKeySavedPrompt, u"Key saved in Keychain — paste to replace",
            u"Key saved in keyring — paste to replace"},
    Wording{PlatformText::aiKeySaved, u"Key saved in the macOS Keychain.",
            u"Key saved in your system keyring."},
    Wording{PlatformText::feedbackIncludeContext, u"Include app version and macOS version",
            u"Include app version and system version"},
    Wording{PlatformText::feedbackSystemLabel, u"macOS: ", u"System: "},
};

// Compares each row's key with its position, then the last row's key with the last enumerator. The
// loop alone would accept a table that ends too early, and the end check alone would miss swapped
// rows. With the first two rows swapped, index 0 finds keychainStatus instead of keychainFailure
// and the result is false.
constexpr bool inKeyOrder()
{
    for (std::size_t index = 0; index < table.size(); ++index) {
        // The enumerators carry no explicit values, so they count up from 0: PlatformText(2) is
        // notionNotConnected, which must be the third row.
        if (table[index].key != PlatformText(index))
            return false;
    }
    // This has to name the last enumerator. When a text is added after it, add its row and change
    // this name together; a new row alone fails the build.
    return table.back().key == PlatformText::feedbackSystemLabel;
}
// Stops the build on a misplaced or missing row, which would otherwise show one text in the place
// of another.
static_assert(inKeyOrder(), "one entry per text, in the order of PlatformText");

} // namespace

PlatformWording::System PlatformWording::running()
{
#ifdef Q_OS_MACOS
    return System::macOS;
#else
    return System::other;
#endif
}

QString PlatformWording::text(PlatformText text)
{
    return PlatformWording::text(text, running());
}

// Taking the system as an argument lets either column be read on any build, such as the macOS
// wording on Linux.
QString PlatformWording::text(PlatformText text, System system)
{
    // The order check keeps this index inside the table for every declared enumerator; a number
    // cast to PlatformText from elsewhere has no such guarantee.
    const Wording &wording = table[std::size_t(text)];
    // Only the chosen view is copied into a QString.
    return (system == System::macOS ? wording.macOS : wording.other).toString();
}

QList<PlatformText> PlatformWording::all()
{
    QList<PlatformText> texts;
    texts.reserve(qsizetype(table.size()));
    // Reads the keys from the rows, so the list has exactly one entry for each row and, by the
    // order check, follows the enum.
    for (const Wording &wording : table)
        texts.append(wording.key);
    return texts;
}

} // namespace PelmCore

#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/foundation/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace PelmCore {

// The evidence folder's settings.json and snapshot.json, shared by the window and the headless
// collection run. Keeps nothing in memory; every call reads or writes the files afresh. The
// collector's lock file lives in the same folder but is the collector's own. Like the other
// stores, it neither reads nor writes through a symbolic link at either file, at the evidence
// folder or at the data folder that holds it.
class EvidenceStore final {
public:
    // The reason a write failed, for the user.
    struct WriteError {
        QString description;
    };

    // Why settings.json is there but cannot be used, for the headless run to say.
    struct SettingsError {
        enum class Kind {
            // The file, the evidence folder or the data folder is a symbolic link.
            linked,
            // A folder, pipe, device or socket.
            notRegular,
            tooLarge,
            unreadable,
            // No bytes at all.
            empty,
            // JSON that stops before it is complete.
            truncated,
            notJSON,
            // JSON, but not one settings object with its eight fields of the right types.
            notSettings,
        };

        Kind kind = Kind::unreadable;
        QString message;
    };

    // The largest settings file read: eight short fields make a few hundred bytes.
    static constexpr qint64 largestSettingsFile = 64 * 1024;
    // The largest snapshot read. A pass adds at most some 15,000 rows of a kilobyte or so (a
    // month of Timing intervals, mail and GitHub items) and keeps every earlier row, so a busy
    // year stays within about 150 MB; a larger file reads as no snapshot, and the next pass starts
    // again from the last 30 days.
    static constexpr qint64 largestSnapshotFile = 256 * 1024 * 1024;

    explicit EvidenceStore(QString root = EvidenceSettings::root());

    const QString &root() const { return m_root; }

    // The saved settings; defaults with a fresh device id when there are none or they do not read.
    EvidenceSettings read() const;
    // The same, or why a settings file that is there cannot be used. A Mac that never saved its
    // settings has no file, and reads as defaults without an error.
    Result<EvidenceSettings, SettingsError> readChecked() const;
    // The text of settings.json as it stands, absent when it cannot be read; `read()` is
    // `settingsFrom(settingsText())`, so equal texts give equal settings.
    std::optional<QByteArray> settingsText() const;
    static EvidenceSettings settingsFrom(const std::optional<QByteArray> &text);
    // The last run's snapshot; an empty "Not synced" one made now when there is none or it does not read.
    EvidenceSnapshot snapshot() const;

    // Writes settings.json.
    std::optional<WriteError> save(const EvidenceSettings &settings) const;
    // Writes the value as the named file of the folder: the folder (and missing parents) created
    // 0700, the file replaced atomically, owner-only from the start. An existing folder keeps its
    // permissions. A symbolic link at the file or the folders is refused, writing nothing.
    std::optional<WriteError> write(const QJsonObject &value, const QString &name) const;

private:
    // Whether the evidence folder or the data folder that holds it is a symbolic link.
    bool linked() const;

    QString m_root;
};

} // namespace PelmCore

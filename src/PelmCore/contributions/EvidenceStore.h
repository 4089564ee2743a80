#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace PelmCore {

// The evidence folder's settings.json and snapshot.json, shared by the window and the headless
// collection run. Keeps nothing in memory; every call reads or writes the files afresh. The
// collector's lock file lives in the same folder but is the collector's own.
class EvidenceStore final {
public:
    // The reason a write failed, for the user.
    struct WriteError {
        QString description;
    };

    explicit EvidenceStore(QString root = EvidenceSettings::root());

    const QString &root() const { return m_root; }

    // The saved settings; defaults with a fresh device id when there are none or they do not read.
    EvidenceSettings read() const;
    // The text of settings.json as it stands, absent when it cannot be read; `read()` is
    // `settingsFrom(settingsText())`, so equal texts give equal settings.
    std::optional<QByteArray> settingsText() const;
    static EvidenceSettings settingsFrom(const std::optional<QByteArray> &text);
    // The last run's snapshot; an empty "Not synced" one made now when there is none or it does not read.
    EvidenceSnapshot snapshot() const;

    // Writes settings.json.
    std::optional<WriteError> save(const EvidenceSettings &settings) const;
    // Writes the value as the named file of the folder: the folder (and missing parents) created
    // 0700, the file replaced atomically and then set to 0600. An existing folder keeps its
    // permissions. Symbolic links are followed, not refused.
    std::optional<WriteError> write(const QJsonObject &value, const QString &name) const;

private:
    QString m_root;
};

} // namespace PelmCore

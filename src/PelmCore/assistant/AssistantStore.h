#pragma once

#include "PelmCore/assistant/AssistantHistory.h"
#include "PelmCore/stores/ApplicationSupport.h"

#include <QString>

#include <optional>

namespace PelmCore {

// The one stored conversation, `AssistantHistory.json` in the data folder. The folder is made
// owner-only, the file is owner-only from its creation, and a file that is a symbolic link is
// neither read nor written. Every failure is silent: the conversation in memory carries on. Each
// call does file I/O, so the engine runs them on a worker thread.
class AssistantStore final {
public:
    explicit AssistantStore(QString folder = ApplicationSupport::folder());

    QString path() const;
    // Absent when there is no usable file.
    std::optional<AssistantHistory> load() const;
    // Replaces the file with the whole history, atomically.
    void save(const AssistantHistory &history) const;
    // Removes the file (a link itself, never its target); the folder stays.
    void clear() const;

private:
    QString m_folder;
};

} // namespace PelmCore

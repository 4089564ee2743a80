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
    // The largest history file read. Every request carries the whole conversation and each tool
    // result is cut to 18,000 characters, so a conversation a model can still take in stays within
    // a few megabytes; a larger file is not this application's and reads as no history.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;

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

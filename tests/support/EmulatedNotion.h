#pragma once

#include "support/NotionEmulator.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace PelmTest {

// The real ntn helper against the Notion emulator: a test HOME with the helper's wrapper at its
// lookup place, and the emulator answering on this thread while the helper runs. HOME points at
// the test home from `start()` until this is destroyed.
class EmulatedNotion final {
public:
    EmulatedNotion() = default;
    ~EmulatedNotion();
    EmulatedNotion(const EmulatedNotion &) = delete;
    EmulatedNotion &operator=(const EmulatedNotion &) = delete;

    bool start(QString *error);
    // Back to the seeded workspace: no faults, no recorded requests, full pages, no rate limit, and
    // the helper holding the emulator's token.
    bool reset(QString *error);
    // The helper as `ntn login` alone leaves it: no integration token for its API calls, unless the
    // application passes one.
    bool signInWithoutToken(QString *error);

    NotionEmulator &emulator() { return m_emulator; }
    QString homePath() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    std::optional<QByteArray> m_originalHome;
    NotionEmulator m_emulator;
};

} // namespace PelmTest

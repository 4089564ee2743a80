/*
 * Runs the helper against a local emulator by installing a wrapper, given the emulator's address
 * and token, in a temporary home. start() has to come first and run once, since a second run would
 * save the temporary home as the original.
 */
#include "support/EmulatedNotion.h"

#include "support/NtnWrapper.h"

#include <QFile>

namespace PelmTest {

EmulatedNotion::~EmulatedNotion()
{
    // Unset until start() gets to its end, so a failed start leaves HOME alone.
    if (m_originalHome)
        qputenv("HOME", *m_originalHome);
}

bool EmulatedNotion::start(QString *error)
{
    if (!m_home.isValid()) {
        *error = m_home.errorString();
        return false;
    }
    if (!m_emulator.start()) {
        *error = m_emulator.errorString();
        return false;
    }
    if (!NtnWrapper::install(m_home.path(), m_emulator.baseUrl(), m_emulator.token(), error))
        return false;
    m_originalHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    return true;
}

bool EmulatedNotion::reset(QString *error)
{
    if (!m_emulator.workspace().loadFile(NotionEmulator::defaultFixturePath(), error))
        return false;
    m_emulator.clearFaults();
    m_emulator.clearRequests();
    m_emulator.setPageSizeCap(100);
    m_emulator.setRateLimit(0);
    // Comes before the install below, which hands the emulator's current token to the wrapper.
    m_emulator.setToken(NotionEmulator::defaultToken());
    return NtnWrapper::install(m_home.path(), m_emulator.baseUrl(), m_emulator.token(), error);
}

bool EmulatedNotion::signInWithoutToken(QString *error)
{
    return NtnWrapper::install(m_home.path(), m_emulator.baseUrl(), QString(), error);
}

} // namespace PelmTest

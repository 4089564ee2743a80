#include "support/TestRegistry.h"

#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace PelmTest {

TestRegistry &TestRegistry::instance()
{
    static TestRegistry registry;
    return registry;
}

bool TestRegistry::add(const char *name, TestFactory factory)
{
    m_entries.push_back({name, std::move(factory)});
    return true;
}

int TestRegistry::runAll(int argc, char **argv) const
{
    // PELM_TEST_CLASS=<class> runs one class of an area's executable, for work on one piece.
    const char *only = std::getenv("PELM_TEST_CLASS");
    // Each class starts from the process's own user folders: a class that pointed them into a folder
    // of its own has removed that folder by the time the next one runs.
    const UserFolderSetting processFolders = UserFolderSetting::current();
    int failures = 0;
    for (const Entry &entry : m_entries) {
        if (only && *only && std::strcmp(only, entry.name) != 0)
            continue;
        processFolders.restore();
        const std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    processFolders.restore();
    // Quit as the application does: what ends on quit, such as a helper run that a finished
    // test's model left going, is ended and waited for before the process exits and takes the
    // statics that run still uses.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    return failures > 0 ? 1 : 0;
}

} // namespace PelmTest

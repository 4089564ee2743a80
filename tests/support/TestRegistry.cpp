#include "TestRegistry.h"

#include <QTest>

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
    int failures = 0;
    for (const Entry &entry : m_entries) {
        const std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures > 0 ? 1 : 0;
}

} // namespace PelmTest

#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace PelmTest {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// The test classes of one executable, in the order their files registered them.
class TestRegistry final {
public:
    static TestRegistry &instance();

    bool add(const char *name, TestFactory factory);
    int runAll(int argc, char **argv) const;

private:
    struct Entry {
        const char *name;
        TestFactory factory;
    };
    std::vector<Entry> m_entries;
};

} // namespace PelmTest

// Registers a QtTest class with the area's runner; place after the class definition.
#define PELM_TEST_CLASS(Class)                                                                               \
    namespace {                                                                                              \
    [[maybe_unused]] const bool pelmRegistered##Class =                                                      \
        PelmTest::TestRegistry::instance().add(#Class, [] { return std::unique_ptr<QObject>(new Class); });  \
    }

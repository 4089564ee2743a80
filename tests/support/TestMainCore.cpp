#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return PelmTest::TestRegistry::instance().runAll(argc, argv);
}

#include "support/TestRegistry.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return PelmTest::TestRegistry::instance().runAll(argc, argv);
}

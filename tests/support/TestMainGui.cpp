/*
 * Runs the registered tests under a QApplication, for widgets; its temporary user folders outlive
 * the application object.
 */
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    const QTemporaryDir userFolders;
    PelmTest::keepProcessUserFoldersIn(userFolders);
    QApplication application(argc, argv);
    return PelmTest::TestRegistry::instance().runAll(argc, argv);
}

/*
 * Runs the registered tests without a GUI; the temporary user folders, declared first, are removed
 * last.
 */
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    const QTemporaryDir userFolders;
    PelmTest::keepProcessUserFoldersIn(userFolders);
    QCoreApplication application(argc, argv);
    return PelmTest::TestRegistry::instance().runAll(argc, argv);
}

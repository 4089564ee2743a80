/*
 * Passes the process arguments to PelmEntrypoint::main and returns its result as the exit code.
 */
#include "Pelmora/app/PelmEntrypoint.h"

int main(int argc, char **argv)
{
    return Pelmora::PelmEntrypoint::main(argc, argv);
}

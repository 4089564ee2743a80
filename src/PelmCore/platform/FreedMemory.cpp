/*
 * Trims glibc's heap, either on the calling thread or as a task on the global pool.
 */
#include "PelmCore/platform/FreedMemory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PelmCore::FreedMemory {

void returnToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnToSystemLater()
{
    QThreadPool::globalInstance()->start(&returnToSystem);
}

} // namespace PelmCore::FreedMemory

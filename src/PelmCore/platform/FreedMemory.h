#pragma once

namespace PelmCore::FreedMemory {

// Hands the heap that large reads and writes have freed back to the system, so a refresh of
// thousands of records does not leave the process at its peak size. Walks the whole heap: call it
// off the GUI thread, after the work whose memory went. Does nothing where the C library offers
// no such call.
void returnToSystem();
// The same walk on Qt's shared thread pool, so the work that freed the memory ends without waiting
// for it (on a large workspace the walk takes as long as writing its cache). The application
// waits for it when it quits.
void returnToSystemLater();

} // namespace PelmCore::FreedMemory

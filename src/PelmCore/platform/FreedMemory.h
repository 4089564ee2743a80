#pragma once

namespace PelmCore::FreedMemory {

// Hands the heap that large reads and writes have freed back to the system, so a refresh of
// thousands of records does not leave the process at its peak size. Walks the whole heap: call it
// off the GUI thread, after the work whose memory went. Does nothing where the C library offers
// no such call.
void returnToSystem();

} // namespace PelmCore::FreedMemory

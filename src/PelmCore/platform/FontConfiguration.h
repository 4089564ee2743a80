#pragma once

#include <thread>

namespace PelmCore {

// The system's font configuration, read on a thread of its own while the application object
// connects to the display. Where fonts are found through fontconfig (Linux), reading its files and
// font folders is the largest part of setting up the font database, which any window with text
// waits for before its first paint; Qt's font database then finds the configuration ready. Does
// nothing where the platform has no such configuration to read.
class FontConfiguration final {
public:
    // Starts the read; the GUI thread goes on meanwhile.
    static FontConfiguration loadInBackground();

    // Handed over once, from where the read starts; assigning over a read still going would end
    // the process, so there is no assignment.
    FontConfiguration(FontConfiguration &&) = default;
    FontConfiguration &operator=(FontConfiguration &&) = delete;
    // Waits for a read still going.
    ~FontConfiguration();

    // Returns once the configuration is read. Call it before the first font is registered or used:
    // fontconfig does not wait for a read on another thread, it starts one of its own.
    void wait();

private:
    FontConfiguration() = default;

    std::thread m_read;
};

} // namespace PelmCore

#pragma once

namespace Pelmora {

// A sheet that may hold input not yet saved. The window's sheet host closes it by asking it to
// cancel rather than closing it outright, so unsaved input is never dropped without a prompt.
class GuardedSheet {
public:
    virtual ~GuardedSheet() = default;

    // Closes at once with nothing to lose, asks first when input would be dropped, and does
    // nothing while a save runs.
    virtual void cancel() = 0;
};

} // namespace Pelmora

#pragma once

namespace Pelmora {

// The windowed application: the fonts, the workspace model, the update controller and the
// finder's navigation state, the one window and its menus.
class PelmoraApp final {
public:
    PelmoraApp() = delete;
    // Runs the application's event loop; returns its exit status when the user quits.
    static int main(int &argc, char **argv);
};

} // namespace Pelmora

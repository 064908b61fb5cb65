// The program start (module basWyMain): the single-copy check and the
// hand-over to a running copy, the display checks, the folders, the version
// code, the splash and the main window, and the common-dialog object.
//
// What the start shows (the about box as a splash, the main window) and what
// the running copy does with a handed-over command line are given as hooks,
// so the start runs the same with the real windows, with stand-ins, or in a
// test without any window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pix {
class SingleInstance;
}

namespace basWyMain {

struct StartHooks {
    // The about box shown modeless as the splash, and its unloading.
    std::function<void()> showSplash;
    std::function<void()> unloadSplash;
    // Shows the main window modeless (its load runs inside the call).
    std::function<void()> showMainWindow;
    // The main window's hand-over box: receives each command line a later
    // copy hands over (texts that came before the main window was shown are
    // queued and come now, in order).
    std::function<void(const std::string&)> commandHandler;
    // Creates the one common-dialog object.
    std::function<void()> createCommonDialog;
    // The single-copy lock and hand-over channel; null: pix::AppInstance().
    pix::SingleInstance* instance = nullptr;
    // How long a second copy waits for the running copy to handle its path.
    int handOverTimeoutMs = 30000;
};

enum class StartOutcome {
    Running,     // the main window is up; the event loop takes over
    HandedOver,  // a second copy gave its command line to the running copy
    Ended,       // the program stops now (a question answered No, a message, an error)
};

// The command line as one text: the arguments joined by blanks ("" for
// none), a relative path made absolute; the name is otherwise kept as it
// came, its blanks and quotes too.
std::string CommandLineOf(const std::vector<std::string>& args);

// The start sequence. `args` are the program's arguments (without its name).
StartOutcome Main(const std::vector<std::string>& args, const StartHooks& hooks = {});

// True when another copy of the program runs (this copy could not take the lock).
bool IsPrevInstance(pix::SingleInstance& instance);
// Bits per pixel of the screen.
int16_t GetScreenBPP();

// The information box shown when an operation needs the image plug-ins and
// they are missing.
void ShowGdiplusMissing(const std::string& contextText);

// The step Main was on when it last ended (for tests and logs).
int32_t LastMainStep();

// The about box of the Help menu: focused when it is already loaded,
// otherwise shown modally.
void ShowAboutBox();

}  // namespace basWyMain

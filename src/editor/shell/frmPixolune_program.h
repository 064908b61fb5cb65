// The program as main() runs it: the services its windows need, the main
// window with everything the program hands it, and the start (the single
// copy, the splash, the main window, the common-dialog object and the
// command lines later copies hand over). The window tests build the window
// through this class as well, so they test the window the user gets; they
// replace only what reaches outside the program (message boxes, dialogs,
// the clipboard, the screen, the lock shared with other copies).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyStart.h"
#include "editor/shell/frmPixolune.h"

class clsWyDialog;
class frmWyAbout;

namespace pix {
class SingleInstance;
}

class PixoluneProgram {
public:
    struct Options {
        // The program's arguments (without its name): the file to open at
        // the window's first activation.
        std::vector<std::string> args{};
        // Scripted runs: each handed-over text ("handed-over: TEXT") and each
        // file the window accepts ("opened: PATH (KIND)", KIND 1 icon, 2
        // cursor, 3 animated cursor; not the program's own command line) is
        // written to `log`, and the program ends after the first file it
        // accepts once it has started.
        bool exitAfterHandOver = false;
        std::FILE* log = stdout;
        // The single-copy lock and hand-over channel; null: the user's own
        // (pix::AppInstance()).
        pix::SingleInstance* instance = nullptr;
    };

    // Installs the windows' services and builds the main window.
    PixoluneProgram();
    explicit PixoluneProgram(Options options);
    ~PixoluneProgram();
    PixoluneProgram(const PixoluneProgram&) = delete;
    PixoluneProgram& operator=(const PixoluneProgram&) = delete;

    frmPixolune& Window() { return window_; }

    // The start sequence (basWyMain::Main) with the program's windows:
    // Running when the main window is up and the event loop takes over.
    basWyMain::StartOutcome Start();
    // Whether the start's splash was on the screen, painted, while the main
    // window loaded.
    bool SplashWasOnScreen() const { return splashOnScreen_; }

private:
    void HandOver(const std::string& text);

    Options options_;
    frmPixolune window_;
    bool starting_ = false, started_ = false;
    bool handlerSet_ = false;
    bool windowShown_ = false;
    bool splashOnScreen_ = false;
    std::vector<std::string> earlyHandOvers_;
    std::unique_ptr<frmWyAbout> splash_;
    std::unique_ptr<clsWyDialog> commonDialog_;
};

// The services of the program's windows: an error a window's handler lets
// out shows in the program's error box. PixoluneProgram installs them.
void InstallWindowServices();

// Pixolune: an editor for icons, cursors and animated cursors.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "app/frmWyAbout.h"
#include "app/services.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/frmPixolune.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/single_instance.h"
#include "platform/vb.h"

namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string(v) != "0";
}

}  // namespace

// Environment for scripted runs (tests, CI):
//   PIXOLUNE_LOG_BOXES=1          message boxes are logged to stderr and answered
//                                 with their default button instead of shown
//   PIXOLUNE_EXIT_AFTER_HANDOVER=1 the running copy prints each handed-over
//                                 text as "handed-over: TEXT", each file the main
//                                 window accepts as "opened: PATH (KIND)", and
//                                 ends after the first file it accepts
//   PIXOLUNE_READY_FILE=PATH      written once the start has finished
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pix::InstallQtServices();
    pix::InstallProgramServices();
    QApplication::setApplicationName("Pixolune");
    if (!EnvSet("PIXOLUNE_LOG_BOXES")) pix::InstallQtDialogs();
    // An error a window's handler lets out shows in the program's error box.
    pix::forms::SetErrorReporter(
        [](const std::string& context, const std::exception& error) { basWyMain::ShowErrMsg(context, error); });

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    const bool exitAfterHandOver = EnvSet("PIXOLUNE_EXIT_AFTER_HANDOVER");
    frmPixolune mainWindow;
    mainWindow.OpenAccepted = [&](const std::string& path, int kind) {
        if (exitAfterHandOver) {
            std::printf("opened: %s (%d)\n", path.c_str(), kind);
            std::fflush(stdout);
            QTimer::singleShot(0, &app, [] { QApplication::quit(); });
        }
    };

    basWyMain::StartHooks hooks;
    // The about box stands as the splash while the main window loads.
    std::unique_ptr<frmWyAbout> splash;
    hooks.showSplash = [&] {
        splash = std::make_unique<frmWyAbout>();
        splash->Show(pix::forms::vbModeless);
        pix::forms::DoEvents();
    };
    hooks.unloadSplash = [&] {
        if (splash) splash->Unload();
        splash.reset();
    };
    std::unique_ptr<clsWyDialog> commonDialog;
    hooks.createCommonDialog = [&] {
        commonDialog = std::make_unique<clsWyDialog>();
        basWyMain::gCommonDialog = commonDialog.get();
    };
    hooks.showMainWindow = [&] { mainWindow.Show(); };
    // A later copy's command line becomes the hidden box's text.
    hooks.commandHandler = [&](const std::string& text) {
        if (exitAfterHandOver) {
            std::printf("handed-over: %s\n", vb::Trim(text).c_str());
            std::fflush(stdout);
        }
        mainWindow.txbCommandHidden.SetText(text);
    };

    const basWyMain::StartOutcome outcome = basWyMain::Main(args, hooks);
    if (outcome != basWyMain::StartOutcome::Running) return 0;
    // The file named on this copy's own command line.
    if (!args.empty()) mainWindow.OpenFileByPath(basWyMain::CommandLineOf(args));

    if (const char* ready = std::getenv("PIXOLUNE_READY_FILE"); ready && *ready) {
        if (FILE* f = std::fopen(ready, "w")) {
            std::fputs("ready\n", f);
            std::fclose(f);
        }
    }
    const int rc = app.exec();
    basWyMain::gCommonDialog = nullptr;
    pix::AppInstance().Release();
    return rc;
}

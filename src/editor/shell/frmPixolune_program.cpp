#include "editor/shell/frmPixolune_program.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmWyAbout.h"
#include "app/main_window_services.h"
#include "bitmap/basWyMain.h"
#include "platform/fileio.h"
#include "platform/forms/forms.h"
#include "platform/forms/held_input.h"
#include "platform/forms/wait_until.h"
#include "platform/qt/single_instance.h"

void InstallWindowServices() {
    pix::forms::SetErrorReporter(
        [](const std::string& context, const std::exception& error) { basWyMain::ShowErrMsg(context, error); });
}

namespace {

// How long the window system may take to put a new window on the screen.
constexpr int kMapWaitMs = 2000;

// Waits on the event loop until the window system shows the form (it maps a
// new window in its own time), then paints it at once. False when it is not
// shown by then.
bool ShowNow(pix::forms::Form& form) {
    QWidget* w = form.widget();
    if (!w) return false;
    const auto exposed = [w] { return w->windowHandle() && w->windowHandle()->isExposed(); };
    if (!pix::forms::WaitUntil(exposed, kMapWaitMs)) return false;
    w->repaint();
    pix::forms::ProcessEventsHoldingInput();
    return true;
}

}  // namespace

PixoluneProgram::PixoluneProgram() : PixoluneProgram(Options{}) {}

PixoluneProgram::PixoluneProgram(Options options) : options_(std::move(options)) {
    InstallWindowServices();
    // No dialog has been used yet: each proposes its own folder, else home.
    clsWyDialog::DialogPlaces().Forget();
    // The dialogs below the editor open icon files through the main window.
    pix::MainWindow().loadIcon = [this](clsWyICO& ico, const std::string& path, clsWyDIB& dib, int16_t type,
                                           bool allowPng, bool alphaInTransparent, bool forceNoAlpha) {
        return window_.doLoadIcon2(ico, path, dib, type, allowPng, alphaInTransparent, forceNoAlpha);
    };
    // The commands that write many files never replace a file held here with unsaved work.
    pix::MainWindow().filesHeldWithUnsavedWork = [this] { return window_.FilesHeldWithUnsavedWork(); };
    // The manager's rewrites tie the containers to their items.
    pix::MainWindow().fileRewritten = [this](const std::string& path) { window_.TieContainersAfterRewrite(path); };
    // Every single write that replaces a file asks the window's one question first.
    pix::SetReplaceQuestion([this](const pix::ReplaceRequest& request) { return window_.AskBeforeReplacing(request); });
    // The file named on this copy's own command line opens at the window's first activation.
    window_.SetCommandLine(basWyMain::CommandLineOf(options_.args));
    window_.SetOpenAccepted([this](const std::string& path, int kind) {
        // The file named on the program's own command line, opened while it
        // starts, is neither logged nor does it end the program.
        if (!options_.exitAfterHandOver || starting_) return;
        std::fprintf(options_.log, "opened: %s (%d)\n", path.c_str(), kind);
        std::fflush(options_.log);
        if (started_) QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
    });
}

PixoluneProgram::~PixoluneProgram() {
    pix::MainWindow().loadIcon = nullptr;
    pix::MainWindow().filesHeldWithUnsavedWork = nullptr;
    pix::MainWindow().fileRewritten = nullptr;
    pix::SetReplaceQuestion(nullptr);
    // Later copies' texts wait again instead of reaching a window that is gone.
    if (handlerSet_) (options_.instance ? *options_.instance : pix::AppInstance()).SetHandler({});
    if (basWyMain::gCommonDialog == commonDialog_.get()) basWyMain::gCommonDialog = nullptr;
}

void PixoluneProgram::HandOver(const std::string& text) {
    if (options_.exitAfterHandOver) {
        std::fprintf(options_.log, "handed-over: %s\n", text.c_str());
        std::fflush(options_.log);
    }
    // Later copies are answered from the start on; what they hand over
    // before the main window is shown waits for it.
    if (!windowShown_) earlyHandOvers_.push_back(text);
    else window_.HandOverCommandLine(text);
}

basWyMain::StartOutcome PixoluneProgram::Start() {
    basWyMain::StartHooks hooks;
    hooks.instance = options_.instance;
    // The about box stands as the splash while the main window loads.
    hooks.showSplash = [this] {
        splash_ = std::make_unique<frmWyAbout>();
        splash_->Show(pix::forms::vbModeless);
        // Mapped by the window system and painted before the main window
        // loads: a splash still waiting for its first paint when it goes
        // shows nothing at all.
        splashOnScreen_ = ShowNow(*splash_);
    };
    hooks.unloadSplash = [this] {
        if (splash_) splash_->Unload();
        splash_.reset();
    };
    hooks.createCommonDialog = [this] {
        commonDialog_ = std::make_unique<clsWyDialog>();
        basWyMain::gCommonDialog = commonDialog_.get();
    };
    hooks.showMainWindow = [this] {
        // The splash covers the window's load, however short, and goes as the
        // window shows, just before: the first activation may ask or report
        // something at once.
        window_.Load();
        if (splash_) splash_->Unload();
        splash_.reset();
        gSplashMode = false;
        window_.Show();
        windowShown_ = true;
        for (const std::string& text : earlyHandOvers_) window_.HandOverCommandLine(text);
        earlyHandOvers_.clear();
    };
    // A later copy's command line becomes the hidden box's text.
    hooks.commandHandler = [this](const std::string& text) { HandOver(text); };
    handlerSet_ = true;
    starting_ = true;
    const basWyMain::StartOutcome outcome = basWyMain::Main(options_.args, hooks);
    starting_ = false;
    started_ = outcome == basWyMain::StartOutcome::Running;
    return outcome;
}

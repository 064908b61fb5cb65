#include <exception>
#include <filesystem>
#include <stdexcept>

#include "bitmap/basWinVer.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/frmWyAbout.h"
#include "bitmap/basWyMain.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/qt/single_instance.h"

namespace basWyMain {

namespace {

int32_t gLastStep = 0;

// A start step that cannot go on: its message is shown and the program ends.
struct StartStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

int32_t LastMainStep() { return gLastStep; }

std::string CommandLineOf(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        line += args[i];
    }
    // A path relative to the folder this copy started in is made whole here:
    // the copy that opens it and the recent-file list that keeps it may look
    // from another folder. The name itself stays as it came (its blanks and
    // quotes are part of it; "dir/.." is not shortened, as dir may be a link).
    if (line.empty() || line.front() == '/') return line;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return line;
    return pix::JoinPath(here.string(), line);
}

// A lock that cannot be had for another reason (no private folder) does not
// make this a second copy: it runs, only without the hand-over.
bool IsPrevInstance(pix::SingleInstance& instance) { return !instance.Acquire() && instance.OtherHolds(); }

int16_t GetScreenBPP() { return static_cast<int16_t>(pix::GetScreenInfo().bitsPerPixel); }

StartOutcome Main(const std::vector<std::string>& args, const StartHooks& hooks) {
    int32_t step = 0;
    pix::SingleInstance& instance = hooks.instance ? *hooks.instance : pix::AppInstance();
    try {
        step = 1;
        gLastStep = step;
        if (IsPrevInstance(instance)) {
            const std::string commandLine = CommandLineOf(args);
            if (!commandLine.empty()) {
                step = 21;
                gLastStep = step;
                // Hand the path to the running copy and wait until it has been
                // handled. When that fails the user hears of it: the file
                // was not opened anywhere.
                if (instance.SendToRunning(commandLine, hooks.handOverTimeoutMs)) return StartOutcome::HandedOver;
                pix::MsgBox("The file could not be handed to the running copy of the program (" +
                                instance.LastError() + "); this file was not opened:" + std::string(vbCrLf) + vbCrLf +
                                pix::ShownPath(commandLine),
                            vbOKOnly + vbExclamation);
                return StartOutcome::Ended;
            }
            step = 22;
            gLastStep = step;
            pix::MsgBox(std::string("Program is already running.") + vbCrLf + vbCrLf +
                            "You can click the File main menu and select the" + vbCrLf +
                            "appropriate submenus there." + vbCrLf + vbCrLf,
                        vbOKOnly + vbExclamation);
            return StartOutcome::Ended;
        }
        // From now on later copies are answered: what they hand over is
        // kept (the main window opens it once it has started), so no copy
        // waits in vain while a question of the start is up.
        if (hooks.commandHandler) instance.SetHandler(hooks.commandHandler);
        gScreenBPP = GetScreenBPP();
        if (gScreenBPP <= 8) {
            if (pix::MsgBox(std::string("Your current display setting is below High Color;") + vbCrLf +
                                "Some images may not be displayed correctly and you will not" + vbCrLf +
                                "be able to view/edit True Color icons." + vbCrLf + vbCrLf + "Proceed anyway?",
                            vbYesNo + vbQuestion) != vbYes)
                return StartOutcome::Ended;
        }

        step = 2;
        gLastStep = step;
        const pix::ScreenInfo screen = pix::GetScreenInfo();
        gScreenWidth = screen.width;
        gScreenHeight = screen.height;

        step = 3;
        gLastStep = step;
        if (gScreenWidth < 800 || gScreenHeight < 600) {
            if (pix::MsgBox("This program requires a 800x600 screen or better." + std::string(vbCrLf) +
                                " Your current screen is " + std::to_string(gScreenWidth) + "x" +
                                std::to_string(gScreenHeight) + ".  Proceed anyway?",
                            vbYesNo + vbQuestion) != vbYes)
                return StartOutcome::Ended;
        }
        ResetAlphaValues();
        gWinVerCode = basWinVer::GetWinVersion();

        step = 4;
        gLastStep = step;
        if (!SetDataFolder()) throw std::runtime_error("the data folder cannot be made");

        step = 5;
        gLastStep = step;
        if (!SetWinFolder()) throw StartStop("Unknown system folder, cannot proceed");

        step = 6;
        gLastStep = step;
        if (!SetSysFolder()) throw StartStop("Unknown system library folder, cannot proceed");

        step = 7;
        gLastStep = step;
        SetTempFolder();

        step = 8;
        gLastStep = step;
        SetDpiAppFolderAndCodecs();

        step = 11;
        gLastStep = step;
        gPreviewShow = true;
        gSplashMode = true;
        if (hooks.showSplash) hooks.showSplash();
        SetRunTimeDefaults();
        if (hooks.showMainWindow) hooks.showMainWindow();
        if (hooks.unloadSplash) hooks.unloadSplash();
        gSplashMode = false;

        step = 12;
        gLastStep = step;
        if (hooks.createCommonDialog) hooks.createCommonDialog();
        pix::DoEvents();
        return StartOutcome::Running;
    } catch (const StartStop& stop) {
        pix::MsgBox(stop.what(), vbOKOnly);
        return StartOutcome::Ended;
    } catch (const std::exception&) {
        pix::MsgBox("Ref: Main " + std::to_string(step) + ".  Error encountered in main, cannot proceed.", vbOKOnly);
        return StartOutcome::Ended;
    }
}

void ShowGdiplusMissing(const std::string& contextText) {
    const std::string crlf = vbCrLf;
    const std::string prefix = contextText.empty() ? "" : contextText + crlf + crlf;
    const std::string text =
        gGdipStartFailed
            ? "Failed to start the Qt image plug-ins." + crlf + crlf + "Please see the user guide (Help)."
            : prefix + "Cannot proceed to carry out the operation because the Qt image" + crlf +
                  "plug-ins for PNG, JPEG, GIF and TIFF were not found." + crlf + crlf +
                  "On Debian they come with the packages libqt6gui6 and" + crlf + "qt6-image-formats-plugins." +
                  crlf;
    pix::MsgBox(text, vbOKOnly + vbInformation);
}

void ShowAboutBox() {
    if (basWyMain::FocusFormIfLoaded("frmWyAbout")) return;
    frmWyAbout about;
    about.Show(pix::forms::vbModal);
}

}  // namespace basWyMain

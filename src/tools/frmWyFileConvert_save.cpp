// The converter's Save As commands: the Save dialog, the questions and
// refusals each format has, and the message after the write (the writers
// are convert_save's).
#include "animation/clsWyGIF.h"
#include "animation/frmWySaveGIF.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/fileio.h"
#include "tools/frmWyFileConvert.h"
#include "platform/reason_text.h"

using pix::tools::ConvertFormat;

// Asks for the target path and writes nothing, so a caller can still stop after it. The filter and
// default extension belong to the format, and the suggested name is made from the loaded file's
// path.
std::string frmWyFileConvert::AskSavePath(ConvertFormat format) {
    const pix::tools::ConvertFilter f = pix::tools::ConvertFilterOf(format);
    std::string name = pix::tools::ConvertDefaultName(CurrentFileSpec, format);
    return Dialogs().ShowSave(this, name, f.filter, f.defaultExt, true, "", 1, "", "File Format Converter");
}

// Builds a fresh set for each save from the program's globals. bmpKeepAlpha and jpegQuality stay
// at their defaults here; the BMP and JPG handlers change them on their own copy.
pix::tools::ConvertOptions frmWyFileConvert::Options() const {
    pix::tools::ConvertOptions o;
    o.codecsAvailable = gGdipAvailable;
    o.tempFolder = gTempFolder;
    return o;
}

// The shared write step of all formats but GIF. It dereferences Picture and the codec objects
// without a test, so a caller must have checked HoldsPicture() first. The result, good or bad,
// becomes one text in box.
void frmWyFileConvert::RunSave(ConvertFormat format, const pix::tools::ConvertOptions& options,
                               const std::string& path) {
    std::string box;
    bool declined = false;
    {
        // The inner block ends before the message box, so the hourglass is gone by the time the
        // user has to answer.
        pix::forms::HourglassGuard hourglass;
        pix::tools::ConvertSource source{Viewport.DIB,   Picture->DIBraw, Picture->DIBdisp,
                                         gAlphaValues,   SourceBPP,       PngNot32BPP};
        pix::tools::ConvertTools tools{Picture->DIBwork, *cPal,  *cPalDither, Picture->cTGA,
                                       Picture->cPCX,    *cJPG,  *cGIF};
        try {
            const auto saved = pix::tools::SaveConverted(format, source, tools, path, options);
            box = saved ? saved->message : saved.error().message;
            // The declined flag is read only when the save failed, so a successful save still gets
            // its message whatever that flag holds.
            declined = !saved && pix::LastWriteDeclined();
        } catch (const std::exception& e) {
            // An unexpected failure inside a writer: reported, the window stays usable.
            box = pix::FileRefusal(path, "Failed to save file.", e.what());
        }
    }
    // Reached after success, refusal and exception alike, so the bar does not stay part-filled
    // after a write that stopped midway.
    Progress.setValue(0);
    // No to the replace question: the file stays, nothing more is said.
    if (declined) return;
    pix::MsgBox(box, vbOKOnly, "Pixolune");
}

void frmWyFileConvert::mnuFileSaveBMP_Click() {
    if (!HoldsPicture()) return;
    const std::string path = AskSavePath(ConvertFormat::Bmp);
    if (path.empty()) return;
    pix::tools::ConvertOptions options = Options();
    pix::tools::ConvertSource source{Viewport.DIB, Picture->DIBraw, Picture->DIBdisp, gAlphaValues, SourceBPP,
                                     PngNot32BPP};
    // The depth is asked of a source built from the same members that RunSave uses, so the
    // question matches what will be written. At any depth other than 32 the question is skipped
    // and bmpKeepAlpha keeps its default.
    if (pix::tools::WorkingDepth(source) == 32) {
        const int answer = pix::MsgBox(
            std::string("Source file is of 32-BPP.  Since alpha channel in a BMP is usually ") +
                "not being honored in display, you may wish to convert the image to 24-BPP or below. " + "\r\n\r\n" +
                "Merge alpha values into image and save BMP as 24-BPP or below?" + "\r\n",
            vbYesNoCancel, "Pixolune");
        if (answer == vbCancel) return;
        // Yes gives false, which merges the alpha into the colours; No gives true, which keeps the
        // 32-BPP alpha. Cancel has already left, with a path chosen but nothing written.
        options.bmpKeepAlpha = answer == vbNo;
    }
    RunSave(ConvertFormat::Bmp, options, path);
}

void frmWyFileConvert::mnuFileSavePNG_Click() {
    if (!HoldsPicture()) return;
    // Tested before the Save dialog, so the user is not asked for a name that could not be used.
    if (!gGdipAvailable) {
        basWyMain::ShowGdiplusMissing("");
        return;
    }
    // The upper-casing makes "png" and "PNG" count alike. The test looks at the loaded file's
    // path, not at its contents.
    if (vb::UCase(basWyMain::ParsePath(CurrentFileSpec, 7)) == "PNG") {
        pix::MsgBox(std::string("To avoid possible change of PNG's Color Type, it is not allowed to convert ") +
                        "to PNG when the source is already PNG." + "\r\n",
                    vbInformation, "Pixolune");
        return;
    }
    const std::string path = AskSavePath(ConvertFormat::Png);
    if (!path.empty()) RunSave(ConvertFormat::Png, Options(), path);
}

void frmWyFileConvert::mnuFileSaveTIF_Click() {
    if (!HoldsPicture()) return;
    // The same GDI+ condition as for PNG, but a TIFF source may be saved as TIFF again.
    if (!gGdipAvailable) {
        basWyMain::ShowGdiplusMissing("");
        return;
    }
    const std::string path = AskSavePath(ConvertFormat::Tiff);
    if (!path.empty()) RunSave(ConvertFormat::Tiff, Options(), path);
}

void frmWyFileConvert::mnuFileSaveTGA_Click() { SaveLettingEventsRun(ConvertFormat::Tga); }

void frmWyFileConvert::mnuFileSavePCX_Click() { SaveLettingEventsRun(ConvertFormat::Pcx); }

// TGA and PCX: pending window events run once after the Save dialog closes.
void frmWyFileConvert::SaveLettingEventsRun(ConvertFormat format) {
    if (!HoldsPicture()) return;
    const std::string path = AskSavePath(format);
    if (path.empty()) return;
    // Options() is called after this, so it reads the globals as the pending events leave them.
    pix::DoEvents();
    RunSave(format, Options(), path);
}

void frmWyFileConvert::mnuFileSaveJPGSub_Click(int index) {
    // The index picks one of the four quality entries of the submenu, so index 2 is the 85 % one.
    // Anything outside 0 to 3 is dropped before a dialog opens.
    if (!HoldsPicture() || index < 0 || index > 3) return;
    const std::string path = AskSavePath(ConvertFormat::Jpeg);
    if (path.empty()) return;
    pix::tools::ConvertOptions options = Options();
    options.jpegQuality = pix::tools::ConvertJpegQuality(index);
    RunSave(ConvertFormat::Jpeg, options, path);
}

// GIF: the GIF save options dialog takes the picture and the file's name,
// asks for transparency and interlacing, writes the file and says so itself.
void frmWyFileConvert::mnuFileSaveGIF_Click() {
    if (!HoldsPicture()) return;
    // RunSave takes no part here, so its hourglass, progress reset and message box do not apply to
    // GIF.
    frmWySaveGIF::SaveAsGif(Viewport.DIB, CurrentFileSpec);
}

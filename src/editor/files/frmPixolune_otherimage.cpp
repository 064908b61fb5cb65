// The main window's plain picture loader: a picture file drawn into a
// picture box at its own size, with its alpha in gAlphaValues. The size a
// file declares in its header is checked before anything is decoded.
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/basWyMain_picbox.h"
#include "codecs/clsWyEMF.h"
#include "editor/files/other_image_rules.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "tools/incoming_image.h"

namespace {

namespace ed = pix::editor;

using win::kWhite;

// The icon flag is OR-ed onto vbOKOnly, which is 0, so the default of 0 gives a plain box and
// vbInformation gives 0 | 64 = 64.
void Say(const std::string& text, int icon = 0) { pix::MsgBox(text, vbOKOnly | icon, "Pixolune"); }
// A box about the file chosen: the file, an empty line, what failed and why.
void SayOf(const std::string& path, const std::string& what, const std::string& why = "", int icon = 0) {
    Say(pix::FileRefusal(path, what, why), icon);
}

// The declared size of a file read by the plug-ins, bitmap or picture road;
// false when its header cannot be read, and then `why` says why.
bool DeclaredSize(const std::string& path, int64_t& w, int64_t& h, std::string* why = nullptr) {
    // RouteOf picks the reader from the path, and only the size is asked for here. On failure w
    // and h keep the caller's values, so they mean something only after a true result.
    auto size = pix::tools::PeekIncomingSize(path, pix::tools::RouteOf(path));
    if (!size) {
        if (why) *why = size.reason();
        return false;
    }
    w = size->first;
    h = size->second;
    return true;
}

// Sizes the target to the bitmap and copies the bitmap into it.
void ShowIn(clsWyDIB& dib, pix::PictureBox& target) {
    // The box takes the bitmap's size before the paint, because the copy below covers the full
    // width and height one to one from corner 0, 0.
    basWyMain::ResetPicBox(target, dib.DIBWidth(), dib.DIBHeight());
    dib.PaintFromDIBToPic(dib, target, 0, 0, dib.DIBWidth(), dib.DIBHeight(), 0, 0, win::SRCCOPY);
}

// The plug-ins started for one load, stopped on every way out.
class PluginSession {
public:
    // The result is stored as well as returned, so the destructor stops only a session that really
    // started.
    bool Start() { return started_ = basWyGDIProc::StartGdiPlus(token_); }
    ~PluginSession() {
        if (started_) basWyGDIProc::StopGdiPlus(token_);
    }

private:
    uint32_t token_ = 0;
    bool started_ = false;
};

// The bitmap released on every way out.
struct Release {
    // A reference, not a copy: the clearing falls on the caller's bitmap, so whatever is needed
    // from its pixels must be drawn or copied out before the scope ends.
    clsWyDIB& dib;
    ~Release() { dib.ClearUp(); }
};

}  // namespace

// Each road fills the shared cDIB, draws it into target and breaks out of the switch; every
// refusal returns instead, leaving outPath and outHasAlpha as the caller set them. gAlphaValues is
// replaced only when the picture has alpha, and no refusal follows that step, so outHasAlpha tells
// the caller whether the values belong to this picture.
void frmPixolune::OpenOtherImageFormat(std::string& outPath, int16_t& outHasAlpha, pix::PictureBox& target,
                                       int16_t showPlain) {
    std::string name;
    const std::string path = CommonDialog().ShowOpenEx(this, name, ed::kOtherImageFilter, false, true, false, true, 1,
                                                       "", "", "", "Import From Other File Formats");
    // Without a path nothing has been touched yet, so the box keeps its picture.
    if (path.empty()) return;
    const ed::OtherImageChoice choice = ed::ChooseOtherImageRoad(path);
    if (choice.road == ed::OtherImageRoad::Refused) {
        Say(choice.message);
        return;
    }
    clsWyDIB& dib = *cDIB;
    // Declared outside the switch, so it outlives the plug-in session: on the plug-ins road the
    // session stops first and the bitmap is cleared after it.
    Release release{dib};
    const std::string tooBig = ed::OtherImageTooBigMessage(choice.road);
    int64_t w = 0, h = 0;
    bool hasAlpha = false;

    switch (choice.road) {
        case ed::OtherImageRoad::Plugins: {
            // This flag is also cleared below when a start fails, so later loads end here without
            // trying to start again.
            if (!gGdipAvailable) {
                basWyMain::ShowGdiplusMissing("");
                return;
            }
            // Lives to the end of this case, which keeps the plug-ins running for both the first
            // decode and the possible second one.
            PluginSession plugins;
            if (!plugins.Start()) {
                Say("Failed to start the Qt image plug-ins for PNG/TIFF.\r\n");
                gGdipStartFailed = true;
                gGdipAvailable = false;
                return;
            }
            std::string why;
            if (!DeclaredSize(path, w, h, &why)) {
                SayOf(path, "Failed to load this file.", why);
                return;
            }
            bool alphaUsed = false;
            const bool tooLarge = ed::OtherImageTooBig(w, h);
            // A declared size over the limit skips the decode, and the bitmap is then not looked
            // at.
            if (!tooLarge) {
                const pix::Status read = basWyGDIProc::DecodeImageFileToDIBEx(path, dib, alphaUsed, kWhite, 25, 100,
                                                                              true, 0, 0, -1, -1, true, 0);
                // A read that succeeds but yields no pixels is refused too, and as it carries no
                // reason of its own, one is supplied.
                if (!read || dib.DIBWidth() < 1 || dib.DIBHeight() < 1) {
                    SayOf(path, "Failed to load this file.", read ? "the picture has no pixels" : read.reason());
                    return;
                }
            }
            // The declared size is tested first, so an undecoded bitmap is never measured. The
            // second test catches a picture that decodes larger than its header said. Both empty
            // the target, while a failed decode leaves the earlier picture in it.
            if (tooLarge || ed::OtherImageTooBig(dib.DIBWidth(), dib.DIBHeight())) {
                SayOf(path, tooBig, "", vbInformation);
                target.ClearPicture();
                return;
            }
            if (alphaUsed) {
                if (showPlain) {
                    // The file is read a second time into the same bitmap, replacing the result of
                    // the first decode.
                    if (!basWyGDIProc::LoadImageFileToDIB(path, dib, kWhite, 0)) {
                        SayOf(path, "Failed to load this file.", "the image plug-ins cannot decode its picture");
                        return;
                    }
                } else {
                    ed::WhitenFaintPixels(dib);
                }
                // Taken after either branch, so the stored alpha comes from the same pixels that
                // are drawn next.
                gAlphaValues = pix::tools::AlphaOfPixels(dib);
                hasAlpha = true;
            }
            ShowIn(dib, target);
            break;
        }
        case ed::OtherImageRoad::Bitmap: {
            // Unlike the plug-ins road, an unreadable header does not end the load here: the size
            // test is skipped and the loader below decides.
            if (DeclaredSize(path, w, h) && ed::OtherImageTooBig(w, h)) {
                SayOf(path, tooBig, "", vbInformation);
                target.ClearPicture();
                return;
            }
            if (!dib.CreateDIBFromFile(path, true, true)) {
                // The loader's result is only tested for success, so the reason comes from a
                // separate look at the file.
                SayOf(path, "Failed to open this file.", pix::bmp::RefusalOfFile(path));
                return;
            }
            // Also the first size check for a file whose header could not be read above.
            if (ed::OtherImageTooBig(dib.DIBWidth(), dib.DIBHeight())) {
                SayOf(path, tooBig, "", vbInformation);
                target.ClearPicture();
                return;
            }
            if (dib.DIBhasAlpha()) {
                gAlphaValues = pix::tools::AlphaOfPixels(dib);
                hasAlpha = true;
                if (showPlain) {
                    ShowIn(dib, target);
                } else {
                    // ShowIn is not used here because its SRCCOPY paint copies colours without
                    // blending. The box must still be sized first, since the drawing goes straight
                    // to its device context.
                    basWyMain::ResetPicBox(target, dib.DIBWidth(), dib.DIBHeight());
                    int32_t chess = 8, cutOff = 25;
                    win::COLORREF base = kWhite;
                    dib.Display_DIB_With_Alpha(dib, target.hDC(), kWhite, false, false, chess, 0xC0C0C0, base,
                                               cutOff);
                }
            } else {
                ShowIn(dib, target);
            }
            break;
        }
        case ed::OtherImageRoad::Metafile:
        // Both kinds fill the same bitmap and share the size check and drawing below. Neither sets
        // hasAlpha, so outHasAlpha ends as 0.
        case ed::OtherImageRoad::Picture: {
            if (choice.road == ed::OtherImageRoad::Metafile) {
                // A metafile the screen would show larger than the pixels
                // taken is drawn smaller, not refused for a size the screen
                // chose.
                cEMF->SetPixelLimit(ed::kOtherImageMaxPixels);
                if (!cEMF->Load_EMForWMF(path, dib, Edit.picNoAutoRedraw)) {
                    // A load the user cancelled needs no box.
                    if (cEMF->Cancelled()) return;
                    const std::string& why = cEMF->LastError();
                    SayOf(path, "Failed to retrieve incoming image.", why);
                    return;
                }
            } else {
                std::string why;
                if (!DeclaredSize(path, w, h, &why)) {
                    SayOf(path, "Failed to open this file.", why);
                    return;
                }
                // Here a refusal for size leaves the target's picture in place, unlike on the two
                // roads above.
                if (ed::OtherImageTooBig(w, h)) {
                    SayOf(path, tooBig);
                    return;
                }
                const pix::Status read = basWyGDIProc::DecodeImageFileToDIB(path, dib, kWhite, 0);
                if (!read || dib.DIBWidth() < 1 || dib.DIBHeight() < 1) {
                    SayOf(path, "Failed to open this file.", read ? "the picture has no pixels" : read.reason());
                    return;
                }
                // A plain picture: every pixel opaque.
                pix::tools::MakeOpaque(dib);
            }
            // For a metafile this is the only size test in this method; for a picture it repeats
            // the header's test on the decoded size.
            if (ed::OtherImageTooBig(dib.DIBWidth(), dib.DIBHeight())) {
                SayOf(path, tooBig);
                Edit.picNoAutoRedraw.ClearPicture();
                return;
            }
            ShowIn(dib, target);
            // The metafile loader was handed this box, so it is emptied once the target has been
            // drawn.
            Edit.picNoAutoRedraw.ClearPicture();
            break;
        }
        // Not reached in practice, as a refused choice returned before the switch.
        case ed::OtherImageRoad::Refused:
            return;
    }
    // Reached only by a road that drew its picture, so the outputs below always describe what the
    // target now shows.
    target.PersistDrawing();
    outPath = path;
    // Alpha is reported as -1, the Basic value for True with all 16 bits set, so callers should
    // test for non-zero and not for 1.
    outHasAlpha = hasAlpha ? -1 : 0;
}

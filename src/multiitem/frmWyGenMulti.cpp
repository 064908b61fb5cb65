/*
 * Runs the window that makes icon items in several sizes and colour depths from one 32-bpp icon or
 * PNG picture. OpenSourceImage checks the file, fills PreviewDIB for display and SourceDIB for the
 * items, and enables Generate. cmdGenerate_Click settles the target and asks for consent, then
 * SaveIndividualFiles or CreateMultiIconFile makes the items one at a time through GenerateItem,
 * between BeginRun and EndRun. Busy is up while a source is opened and while items are made; it
 * keeps the handlers from starting again and the window from unloading, which would free the
 * bitmaps in use.
 */
#include "multiitem/frmWyGenMulti.h"

#include <optional>

#include "app/basWyGlobals.h"
#include "app/dialog_places.h"
#include "app/existing_files.h"
#include "app/frmDirDialog.h"
#include "app/main_window_services.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/format_sniff.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/frmWyIconMulti_parts.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"
#include "platform/paths.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace mi = pix::multiitem;

namespace {

using win::kWhite;
constexpr win::COLORREF kMidGrey = 0x808080;
using frmWyIconMulti_parts::kLightOrange;
// Row r of the tick boxes has its top at 40 + 22 * r inside fraItems. Row 7 is at 194 and ends at
// 214, just above the two tick buttons at 218; a further row would run into them.
constexpr int kRowTop = 40, kRowStep = 22;

// Places in pixels: control name, array index (-1 outside an array), container, left, top, width,
// height. The progress bar spans the 542 pixels of client width and ends at 384 + 12 = 396, the
// client height set in Form_Load, so the two have to change together. The tick boxes are not
// listed, as Form_Load computes their places.
const LayoutEntry kGenMultiLayout[] = {
    {"lblRemarks", 0, "", Units::Pixels, 8, 6, 526, 34},
    {"picDispBase", -1, "", Units::Pixels, 8, 44, 256, 256},
    {"lblRemarks", 1, "", Units::Pixels, 8, 304, 256, 18},
    {"fraItems", -1, "", Units::Pixels, 276, 40, 258, 252},
    {"lblBPP", 0, "fraItems", Units::Pixels, 8, 20, 44, 18},
    {"lblBPP", 1, "fraItems", Units::Pixels, 52, 20, 44, 18},
    {"lblBPP", 2, "fraItems", Units::Pixels, 96, 20, 50, 18},
    {"cmdTickUntick", 1, "fraItems", Units::Pixels, 14, 218, 32, 24},
    {"cmdTickUntick", 0, "fraItems", Units::Pixels, 54, 218, 32, 24},
    {"lblRemarks", 2, "", Units::Pixels, 276, 298, 258, 18},
    {"optSaveMode", 0, "", Units::Pixels, 8, 330, 256, 20},
    {"optSaveMode", 1, "", Units::Pixels, 8, 352, 256, 20},
    {"cmdOpen", -1, "", Units::Pixels, 276, 334, 80, 30},
    {"cmdGenerate", -1, "", Units::Pixels, 364, 334, 84, 30},
    {"cmdExit", -1, "", Units::Pixels, 456, 334, 78, 30},
    {"lisUnallowedFileSpec", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"Progress", -1, "", Units::Pixels, 0, 384, 542, 12},
};

void Inform(const std::string& text) {
    pix::MsgBox(text + vbCrLf + vbCrLf, vbOKOnly + vbInformation, pix::kAppTitle);
}

void Plain(const std::string& text) { pix::MsgBox(text, vbOKOnly, pix::kAppTitle); }

}  // namespace

// Fills the control arrays and ties the buttons to their handlers. This has to be done before
// Form_Load, which reaches the array members by index to place and caption them.
frmWyGenMulti::frmWyGenMulti() : Form("frmWyGenMulti") {
    for (int i = 0; i < 3; ++i) lblRemarks.Load(i, *this, "lblRemarks");
    for (int i = 0; i < 3; ++i) lblBPP.Load(i, fraItems, "lblBPP");
    for (int r = 0; r < mi::kGenRows; ++r) {
        ckb04BPP.Load(r, fraItems, "ckb04BPP");
        ckb08BPP.Load(r, fraItems, "ckb08BPP");
        ckb32BPP.Load(r, fraItems, "ckb32BPP");
    }
    for (int i = 0; i < 2; ++i)
        cmdTickUntick.Load(i, fraItems, "cmdTickUntick").Click = [this, i] { cmdTickUntick_Click(i); };
    for (int i = 0; i < 2; ++i) optSaveMode.Load(i, *this, "optSaveMode");
    cmdOpen.Click = [this] { cmdOpen_Click(); };
    cmdGenerate.Click = [this] { cmdGenerate_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
}

frmWyGenMulti::~frmWyGenMulti() = default;

// Column 0 is 4 BPP, 1 is 8 BPP and any other 32 BPP. The order must agree with the first index
// Ticks() uses and with the columns of DefaultGenTicks().
pix::forms::CheckBox& frmWyGenMulti::Box(int column, int row) {
    return column == 0 ? ckb04BPP[row] : column == 1 ? ckb08BPP[row] : ckb32BPP[row];
}

// Reads the grid as t[column][row] at the moment of the call. cmdGenerate_Click counts one reading
// and the run takes another, so the progress figures hold as long as the boxes don't change in
// between.
mi::GenTicks frmWyGenMulti::Ticks() const {
    mi::GenTicks t{};
    for (int r = 0; r < mi::kGenRows; ++r) {
        t[0][static_cast<size_t>(r)] = ckb04BPP[r].Value() == 1;
        t[1][static_cast<size_t>(r)] = ckb08BPP[r].Value() == 1;
        t[2][static_cast<size_t>(r)] = ckb32BPP[r].Value() == 1;
    }
    return t;
}

void frmWyGenMulti::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdExit});
    SetCaption("Generate Multi Items");
    SetBorderStyle(1);
    SetClientSize(542, 396);
    pix::forms::ApplyLayout(*this, kGenMultiLayout);
    // The boxes in three columns; each row's size to the right of the last.
    const mi::GenTicks start = mi::DefaultGenTicks();
    for (int c = 0; c < mi::kGenColumns; ++c)
        for (int r = 0; r < mi::kGenRows; ++r) {
            pix::forms::CheckBox& b = Box(c, r);
            // Columns start at 22, 66 and 110, 14 pixels to the right of their lblBPP headings at
            // 8, 52 and 96.
            const int left = 22 + 44 * c, top = kRowTop + kRowStep * r;
            // The last column's caption names the size for the whole row. Its box reaches 110 +
            // 148 = 258, the full width of the frame.
            if (c == 2) {
                b.Move(left, top, 148, 20);
                b.SetCaption(mi::GridRowCaption(r));
            } else {
                b.Move(left, top, 20, 20);
                b.SetCaption("");
            }
            b.SetValue(start[static_cast<size_t>(c)][static_cast<size_t>(r)] ? 1 : 0);
        }
    lblRemarks[0].SetCaption("Auto generate multiple items from a single 32-BPP ICO/PNG image of a size of 256x256, "
                             "128x128, 96x96, 64x64, 48x48 or 32x32:");
    lblRemarks[1].SetCaption("Source image");
    lblRemarks[1].SetAlignment(2);
    lblRemarks[2].SetCaption("* Items of 256x256 size are in PNG format");
    fraItems.SetCaption("Select item sizes for each color depth");
    lblBPP[0].SetCaption("4 BPP");
    lblBPP[1].SetCaption("8 BPP");
    lblBPP[2].SetCaption("32 BPP");
    cmdTickUntick[1].SetCaption("T");
    cmdTickUntick[1].SetToolTipText("Tick all");
    cmdTickUntick[0].SetCaption("U");
    cmdTickUntick[0].SetToolTipText("Untick all");
    optSaveMode[0].SetCaption("Create a multi-icon file");
    optSaveMode[1].SetCaption("Save to individual icon files");
    optSaveMode[0].SetValue(true);
    cmdOpen.SetCaption("Open");
    cmdOpen.SetToolTipText("Load 32-BPP ICO or PNG file");
    cmdGenerate.SetCaption("Generate");
    cmdGenerate.SetToolTipText("Generate items per selections tabulated");
    cmdExit.SetCaption("Exit");
    for (auto* b : {&cmdOpen, &cmdGenerate, &cmdExit}) pix::forms::SetControlBackColor(*b, kLightOrange);
    picDispBase.SetBorderStyle(0);
    picDispBase.SetBackColor(kMidGrey);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(kWhite);
    lisUnallowedFileSpec.SetVisible(false);
    Progress.setBorderStyle(0);
    Progress.UserControl_Resize();

    // Until a source is accepted there is nothing to generate from. cmdGenerate_Click also takes a
    // visible picDisp as the sign of a loaded source.
    picDisp.SetVisible(false);
    cmdGenerate.SetEnabled(false);
    // The generator relies on the image codec the main window keeps running.
    CloseOnActivate = !gGdipAvailable;
    CenterOnScreen();
}

// Form_Load notes in CloseOnActivate that the codec is missing, and the window closes here, once
// it has been loaded and activated.
void frmWyGenMulti::Form_Activate() {
    if (CloseOnActivate) Unload();
}

void frmWyGenMulti::Form_QueryUnload(bool& cancel, int) {
    // No way out in the middle of a run.
    if (Busy) cancel = true;
}

// Gives back the bitmaps and the Maker's palette and dither data. GenerateItem works on these,
// which is why Form_QueryUnload refuses while Busy is set.
void frmWyGenMulti::Form_Unload(bool&) {
    IconCodec.ClearUp();
    PreviewDIB.ClearUp();
    SourceDIB.ClearUp();
    WorkDIB.ClearUp();
    Maker.Palette.ClearUp();
    Maker.Dither.ClearUp();
}

// The button's index is itself the value put into the boxes: button 1 ticks them all, button 0
// clears them. Swapping the indices would swap the two actions.
void frmWyGenMulti::cmdTickUntick_Click(int index) {
    for (int c = 0; c < mi::kGenColumns; ++c)
        for (int r = 0; r < mi::kGenRows; ++r) Box(c, r).SetValue(index);
}

// ---------------------------------------------------------------- the source

void frmWyGenMulti::cmdOpen_Click() {
    if (Busy) return;
    std::string name;
    const std::string path = frmWyIconMulti_parts::CommonDialog().ShowOpen(
        this, name, "(ico/png)|*.ico;*.png|(ico)|*.ico|(png)|*.png", false, true, false, true, 1, "", "", "",
        "Auto Generate Multi Items");
    // An empty path means no file was chosen; the source opened earlier then stays in use.
    if (!path.empty()) OpenSourceImage(path);
}

// Takes away what cmdGenerate_Click checks for: the visible picture and the preview's bitmap.
// SourceDIB and SourcePath keep their old contents, which do no harm because Generate cannot get
// to them before another source is accepted.
void frmWyGenMulti::ForgetSource() {
    PreviewDIB.ClearUp();
    picDisp.SetVisible(false);
    cmdGenerate.SetEnabled(false);
}

// Each branch for a file kind ends with either `ok` set or a `refusal` text, and the code after
// them acts on the two. A refused file also drops the source opened before it. A call while Busy
// returns false and changes nothing.
bool frmWyGenMulti::OpenSourceImage(const std::string& inFileSpec) {
    if (Busy) return false;
    // Cleared by hand on both ways out below; a return added in between must clear it too, or the
    // window could no longer be used or closed.
    Busy = true;
    // An optional, so that the refusal path can end the hourglass ahead of its message box.
    std::optional<pix::forms::HourglassGuard> hourglass(std::in_place);
    // An icon or a PNG picture by what the file holds, whatever its name;
    // by the name's ending where its bytes are neither (their reader then
    // says what they are).
    const pix::sniff::FileKind kind = pix::sniff::SniffFile(inFileSpec);
    const std::string ext = kind == pix::sniff::FileKind::Ico   ? std::string(".ICO")
                            : kind == pix::sniff::FileKind::Png ? std::string(".PNG")
                                                                : ::vb::UCase(basWyMain::ParsePath(inFileSpec, 6));
    std::string refusal;
    bool ok = false;
    if (ext == ".ICO") {
        // PNG-compressed items are not decoded here.
        // A file of several items is refused as such, whatever its first item
        // is; nothing of an earlier source counts.
        IconCodec.ClearUp();
        const bool loaded = pix::MainWindowLoadIcon2(IconCodec, inFileSpec, PreviewDIB, 1, false, false, false) != -1;
        if (IconCodec.IconCount() > 1) {
            refusal = mi::GenMultiItemRefusal(IconCodec.IconCount());
        } else if (!loaded) {
            // Item 0 is asked about only after the count has shown that it exists.
            refusal = mi::GenIconRefusal(IconCodec.LastOpenError(),
                                         IconCodec.IconCount() >= 1 && IconCodec.IsIconPNG(0));
        } else if (!mi::GenSourceSizeAllowed(PreviewDIB.DIBWidth(), PreviewDIB.DIBHeight())) {
            refusal = mi::GenSizeRefusal(PreviewDIB.DIBWidth(), PreviewDIB.DIBHeight());
        } else if (IconCodec.IconBPP(0) != 32) {
            refusal = "File is of " + std::to_string(IconCodec.IconBPP(0)) + " BPP, not 32-BPP.";
        } else {
            const int32_t w = PreviewDIB.DIBWidth(), h = PreviewDIB.DIBHeight();
            pix::ByteGrid alpha(w, h);
            // The chain ends at the first step that fails: read the alpha bytes, make a white
            // 32-bpp bitmap of the icon's size, draw the icon on it. The alpha values are put in
            // afterwards, onto the finished colours.
            ok = IconCodec.GetAlphaBytes(0, alpha) && SourceDIB.CreateBlankDIB(w, h, 32, kWhite, false) &&
                 IconCodec.DrawImage(SourceDIB.DIBhDC(), 0, 0, 0);
            // The alpha plane's rows are turned over: the bitmap keeps its bottom row first.
            if (ok) SourceDIB.Fill_DIB_With_AlphaValues(SourceDIB, alpha, true);
            else refusal = "The icon's picture could not be drawn.";
        }
    } else if (ext == ".PNG") {
        bool alphaUsed = false;
        // The plug-ins read other formats too: a file named .png is read as a PNG only.
        const std::string format = pix::codec::DetectFormat(inFileSpec);
        // A format that is not recognised comes back empty and goes on to the decoder, whose own
        // reason is then shown.
        if (!format.empty() && format != "png") {
            refusal = "Invalid PNG file." + std::string(vbCrLf) + "The file is a picture of another format (" + format +
                      "), not a PNG file.";
        } else if (const pix::Status read = basWyGDIProc::DecodeImageFileToDIBEx(
                       inFileSpec, PreviewDIB, alphaUsed, kWhite, 25, 100, true, 0, 0, 0, 0, true, 0);
                   !read) {
            refusal = "Invalid PNG file." + std::string(vbCrLf) + pix::ReasonSentence(read.reason());
        } else if (!mi::GenSourceSizeAllowed(PreviewDIB.DIBWidth(), PreviewDIB.DIBHeight())) {
            refusal = mi::GenSizeRefusal(PreviewDIB.DIBWidth(), PreviewDIB.DIBHeight());
        } else if (!alphaUsed) {
            // Hard edges (alpha 0 and 255 only) are as much a 32-bit picture as soft ones.
            basWyGDIProc::PngChunkInfo info;
            // Decides between two wordings of the refusal, not whether to refuse. PNG colour types
            // 4 and 6 carry an alpha channel; the other two tests find transparency declared for a
            // colour or in the palette. A file that cannot be inspected counts as having no alpha.
            const bool alphaChannel = basWyGDIProc::InspectPngFile(inFileSpec, info) &&
                                      (info.ColorType == 4 || info.ColorType == 6 || info.TransColor >= 0 ||
                                       info.PaletteTransFlag);
            refusal = alphaChannel ? mi::kGenNoAlphaRefusal : mi::kGenNoAlphaChannelRefusal;
        } else if (const pix::Status full = basWyGDIProc::DecodeImageFileToDIB(inFileSpec, SourceDIB, kWhite, 0);
                   !full) {
            refusal = "Invalid PNG file." + std::string(vbCrLf) + pix::ReasonSentence(full.reason());
        } else {
            // The file has been decoded twice by now: into PreviewDIB for the checks and the
            // display, and into SourceDIB for the items.
            ok = true;
        }
    } else {
        // A name typed into the dialog may end in anything.
        refusal = "Not an icon file (ICO) or a PNG file: Auto Generate reads 32-BPP icons and PNG pictures only.";
    }
    if (!ok) {
        hourglass.reset();
        // Every refusal names the file it is about.
        if (!refusal.empty()) Inform(pix::FileRefusal(inFileSpec, refusal));
        // PreviewDIB may already hold the refused picture or nothing at all, so going back to the
        // earlier source is not possible.
        ForgetSource();
        Busy = false;
        return false;
    }
    const int32_t w = PreviewDIB.DIBWidth(), h = PreviewDIB.DIBHeight();
    pix::PictureBox& disp = picDisp.Surface();
    disp.ClearPicture();
    disp.SetInnerSize(w, h);
    PreviewDIB.PaintFromDIBToPic(PreviewDIB, disp, 0, 0, w, h, 0, 0, win::SRCCOPY);
    disp.PersistDrawing();
    // Centres the picture on its base: with 256 pixels across, a 48-pixel picture starts at (256 -
    // 48) / 2 = 104 and a 256-pixel one at 0.
    picDisp.MoveBox((picDispBase.ScaleWidth() - w) / 2, (picDispBase.ScaleHeight() - h) / 2, w, h);
    // Set on success alone. Later the item names, the suggested file name and the check against
    // overwriting the source are all taken from it.
    SourcePath = inFileSpec;
    picDisp.SetVisible(true);
    picDisp.Refresh();
    cmdGenerate.SetEnabled(true);
    Busy = false;
    return true;
}

// ---------------------------------------------------------------- generating

void frmWyGenMulti::cmdGenerate_Click() {
    // The button is disabled without a source, but the handler checks for one itself, so that a
    // click arriving by another way finds no empty bitmap.
    if (Busy || !picDisp.Visible() || !PreviewDIB.DIBhDIB()) return;
    const mi::GenTicks ticks = Ticks();
    if (mi::CountTicks(ticks) == 0) {
        Plain("You haven't ticked any box to select size and color depth yet.");
        return;
    }
    std::string target;
    if (optSaveMode[1].Value()) {
        const std::string folder = basSHDirDialog::BrowseForFolder(this, "", "", {"ico"});
        if (folder.empty()) return;
        TargetFolder = folder;
    } else {
        // The source's own name; an icon source's name would be its own file.
        std::string name = pix::dialogs::BaseNameOf(SourcePath);
        // A source photo.ico suggests photo_Multi.ico, while photo.png suggests photo.ico.
        if (!name.empty() && pix::dialogs::KindOfPath(SourcePath) == "ico") name += "_Multi";
        if (!name.empty()) name += ".ico";
        target = SaveDialog.ShowSave(this, name, "(ico)|*.ico", "ico", true, "", 1, "", "Auto Generate Multi Items");
        if (target.empty()) return;
        // The paths in the hidden list are refused as targets, as is the source file.
        // TargetRefusal answers 1 for the source, 2 for a path in this list; other answers let the
        // target through.
        std::vector<std::string> inUse;
        for (int i = 0; i < lisUnallowedFileSpec.ListCount(); ++i) inUse.push_back(lisUnallowedFileSpec.List(i));
        switch (mi::TargetRefusal(target, SourcePath, inUse)) {
            case 1:
                Plain("Cannot create the same file spec as of the source file.");
                return;
            case 2:
                pix::MsgBox(pix::ShownPath(target) + vbCrLf + vbCrLf + "File spec currently being used by a file in Pixolune main screen." +
                                vbCrLf,
                            vbOKOnly + vbInformation, pix::kAppTitle);
                return;
            default:
                break;
        }
    }
    // The total against which ShowRunProgress measures. It is at least 1 here, because a grid
    // without ticks was turned away above.
    TickCount = mi::CountTicks(ticks);
    const std::string n = std::to_string(TickCount);
    if (optSaveMode[1].Value()) {
        if (pix::MsgBox("Proceed to generate " + n + " items for the selected sizes and color depths?",
                        vbYesNo + vbQuestion, pix::kAppTitle) != vbYes)
            return;
        // Raised after the Yes, so a No returns with nothing to undo. Both save modes come back to
        // the single line below that lowers it.
        Busy = true;
        SaveIndividualFiles(TargetFolder);
    } else {
        if (pix::MsgBox(pix::ShownPath(target) + vbCrLf + vbCrLf + "Proceed to create " + n +
                            " selected items and save them to above file?",
                        vbYesNo + vbQuestion, pix::kAppTitle) != vbYes)
            return;
        Busy = true;
        CreateMultiIconFile(target);
    }
    Busy = false;
}

// Opens a run and must be matched by EndRun, which enables the same list of controls. One added
// here but not there would stay disabled after the first run.
void frmWyGenMulti::BeginRun() {
    RunHourglass.emplace();
    // The window takes no input until the run ends (the dialog stays modal,
    // so nothing else does either).
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
             &fraItems, &optSaveMode[0], &optSaveMode[1], &cmdOpen, &cmdGenerate, &cmdExit, &picDispBase})
        c->SetEnabled(false);
    Progress.setValue(0);
}

// Counts the items tried, not those that worked, so skipped and failed items move the bar too and
// it gets to its end. DoEvents lets the window repaint between items; it lets other events in as
// well, hence the disabled controls and Busy.
void frmWyGenMulti::ShowRunProgress(int32_t tried) {
    Progress.setValue(mi::GenProgressPercent(tried, TickCount));
    ::vb::DoEvents();
}

// Undoes BeginRun and ends the hourglass. Both savers call it before their closing message, so
// that the box does not appear under a busy pointer.
void frmWyGenMulti::EndRun() {
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
             &fraItems, &optSaveMode[0], &optSaveMode[1], &cmdOpen, &cmdGenerate, &cmdExit, &picDispBase})
        c->SetEnabled(true);
    Progress.setValue(0);
    RunHourglass.reset();
}

// MakePicture puts the item's picture into WorkDIB and its alpha into the grid; WriteItemFile then
// writes both to the file. If the first fails, the second is not tried. The answer is true only
// when both worked.
bool frmWyGenMulti::GenerateItem(const std::string& inFileSpec, const mi::GenItem& item) {
    pix::ByteGrid alpha;
    bool written = false;
    try {
        written = Maker.MakePicture(SourceDIB, PreviewDIB, item, WorkDIB, alpha) &&
                  Maker.WriteItemFile(WorkDIB, alpha, item, inFileSpec, IconCodec, picImage, picMask);
    } catch (const std::exception&) {
        // An item that cannot be made is skipped; the run goes on.
        written = false;
    }
    // Done for failed items as well, so the next one does not start from this one's bitmap.
    WorkDIB.ClearUp();
    return written;
}

// Writes one file for each ticked box. items[i], names[i] and plan.write[i] speak of the same
// item, so nothing may be sorted or removed in one of them alone.
void frmWyGenMulti::SaveIndividualFiles(const std::string& inFolder) {
    // The files written, named once; those already there are asked about
    // first, and one held in the editor with unsaved work is never replaced.
    const std::vector<mi::GenItem> items = mi::GenerationOrder(Ticks());
    std::vector<std::string> names;
    for (const mi::GenItem& item : items) names.push_back(mi::IndividualItemName(inFolder, SourcePath, item));
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    // Leaves before BeginRun, so there is nothing to restore; the caller lowers Busy.
    if (plan.stopped) return;
    BeginRun();
    // Set again for each run, because the codec is shared with CreateMultiIconFile, which turns it
    // off.
    IconCodec.WriteOptions.durable = true;
    int32_t saved = 0, tried = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (plan.write[i] && GenerateItem(names[i], items[i])) ++saved;
        ShowRunProgress(++tried);
    }
    EndRun();
    // Saving nothing is called a failure only if the plan had files to write. When the user chose
    // to keep them all, the first message says so without speaking of failure.
    if (saved == 0 && plan.Count() == 0) Plain("No individual file saved." + pix::KeptFilesNote(plan.kept));
    else Plain((saved == 0 ? std::string("Failed to save any individual file.")
                           : std::to_string(saved) + " individual files saved.") +
               pix::KeptFilesNote(plan.kept));
}

// Works in three steps: makes the items as scratch files, reads them back into one MultiItemFile,
// and writes that to the target. Items that fail on the way are left out, and the file is written
// as long as one remains.
void frmWyGenMulti::CreateMultiIconFile(const std::string& inFileSpec) {
    BeginRun();
    // The item files are scratch files read back at once: not flushed to the
    // disk (the multi-item file itself is).
    IconCodec.WriteOptions.durable = false;
    // Each item as a file of its own first; a failed item's number goes to the next.
    // Each in a scratch file of the program's own (pix::UniqueTempFile).
    std::vector<mi::GenItem> made;
    std::vector<std::string> temps;
    int32_t tried = 0;
    for (const mi::GenItem& item : mi::GenerationOrder(Ticks())) {
        const std::string temp = pix::UniqueTempFile(
            gTempFolder, mi::TemporaryItemPrefix(SourcePath, static_cast<int32_t>(made.size())),
            item.png() ? ".png" : ".ico");
        // No name means no scratch file could be had; the item is then passed over like one that
        // failed.
        if (!temp.empty() && GenerateItem(temp, item)) {
            // `made` and `temps` grow together: the collecting loop uses one index for both.
            made.push_back(item);
            temps.push_back(temp);
        } else if (!temp.empty()) {
            // A failed item never enters `temps`, so the collecting loop would not delete its
            // file.
            basWyMain::DeleteFileIfWritable(temp);
        }
        ShowRunProgress(++tried);
    }
    // Their entries and images collected in the same order.
    MultiItemFile out;
    out.IconDir.idType = 1;
    for (size_t i = 0; i < made.size(); ++i) {
        const std::string& temp = temps[i];
        if (made[i].png()) {
            pix::Bytes bytes;
            // An item that is empty, unreadable or above 64 MiB (64 * 1048576 = 67108864 bytes) is
            // left out. The limit also keeps the size within the int32_t of the entry.
            if (pix::ReadWholeFile(temp, bytes, uint64_t{64} << 20) && !bytes.empty()) {
                out.Entries.push_back(mi::PngItemEntry(made[i].bpp, static_cast<int32_t>(bytes.size())));
                out.ItemData.push_back(std::move(bytes));
            }
        } else {
            MultiItemFile one;
            if (one.ReadMultiItemFile(temp) && !one.Entries.empty()) {
                // The entry still has the offset from its own scratch file; SetCanonicalOffsets
                // puts that right later. Entry and data are added as a pair, since entry i
                // describes ItemData[i].
                ICONDIRENTRY e = one.Entries[0];
                e.wPlanes = 1;
                out.Entries.push_back(e);
                out.ItemData.push_back(std::move(one.ItemData[0]));
            }
        }
        // Deleted whether or not its item could be read back.
        basWyMain::DeleteFileIfWritable(temp);
    }
    // Can be less than made.size(), so the messages below go by this number.
    const size_t collected = out.Entries.size();
    bool written = false;
    if (collected >= 1) {
        // Offsets depend on the final number of entries: three of them make a directory of 6 + 3 *
        // 16 = 54 bytes in front of the first image. Hence they are set after the last entry is
        // in.
        out.SetCanonicalOffsets();
        // Written whole or not at all: a failed write leaves no part of a file.
        written = out.WriteMultiItemFile(inFileSpec);
    }
    EndRun();
    // Tested first, because with nothing collected no write took place, and LastWriteDeclined()
    // would tell nothing about this run.
    if (collected == 0) {
        Plain("Failed to create a multi-icon file.");
    } else if (!written && pix::LastWriteDeclined()) {
        // No to the replace question: nothing more is said.
    } else if (!written) {
        Plain(pix::FileRefusal(inFileSpec, "Creation of a multi-icon file had been unsuccessful.", out.LastError()));
    } else {
        // The writer's own answer: written whole (no second look, which a
        // failing disk could answer wrongly).
        Plain(std::string(vbCrLf) + vbCrLf + std::to_string(collected) + " items included in the saved file.");
    }
}

void frmWyGenMulti::cmdExit_Click() {
    if (Busy) return;
    // Asks only while a source is shown. No is the default button, so pressing Enter keeps the
    // session.
    if (picDisp.Visible() && pix::MsgBox("Exit current work session?", vbYesNo + vbDefaultButton2 + vbQuestion, pix::kAppTitle) != vbYes)
        return;
    Unload();
}

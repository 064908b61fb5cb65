#include "multiitem/frmWyIconMulti.h"

#include "iconfile/ico_format.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/format_sniff.h"
#include "iconfile/basICOaaa.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/load_guard.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"
#include "platform/paths.h"

#include <chrono>
#include <cstdlib>

using pix::forms::LayoutEntry;
using pix::forms::Units;

using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

constexpr double kHeightHidden = 7575, kWidth = 6720;
// The far safety net of the reading of a file's items, and what it may hold
// (the items of the largest file an icon reader takes, and some room).
constexpr std::chrono::milliseconds kListingTime{60000};
constexpr int64_t kListingMemory = static_cast<int64_t>(ico::kMaxIconFileBytes) + (int64_t{64} << 20);
// The bottom of the row of buttons the panels but the pick panel end with.
constexpr int kPanelButtonsBottom = 440;

const LayoutEntry kIconMultiLayout[] = {
    {"picContainer", 0, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 1, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 2, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 3, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 4, "", Units::Pixels, 0, 0, 448, 470},
    {"picContainer", 5, "", Units::Pixels, 0, 0, 448, 470},
    {"fraOtherIcons", -1, "", Units::Pixels, 8, 478, 432, 70},
    {"lisOtherIcons", -1, "fraOtherIcons", Units::Pixels, 6, 20, 420, 46},
    {"picImageX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picMaskX", -1, "", Units::Pixels, 0, 0, 8, 8},
    {"picTemp", -1, "", Units::Pixels, 0, 0, 8, 8},
};

// A 16 x 16 arrow (down when `down`) in dark grey on the form's grey.
std::vector<uint8_t> Arrow(bool down) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int row = down ? y : 15 - y;
            const bool on = row >= 4 && row <= 11 && std::abs(x - 8) <= 11 - row;
            uint8_t* p = px.data() + (y * 16 + x) * 4;
            p[0] = p[1] = p[2] = on ? 0x40 : 0xC0;
            p[3] = 255;
        }
    return px;
}

}  // namespace

frmWyIconMulti::frmWyIconMulti() : Form("frmWyIconMulti") {
    lblFileToEdit.Load(0, panelPick_, "lblFileToEdit");
    lblFileToEdit.Load(1, panelPick_, "lblFileToEdit");
    for (int i = 0; i < 2; ++i) cmdLoad.Load(i, panelPick_, "cmdLoad").Click = [this, i] { cmdLoad_Click(i); };
    for (int i = 0; i < 2; ++i) lblCurrIcon.Load(i, panelAdd_, "lblCurrIcon");
    for (int i = 2; i < 4; ++i) lblCurrIcon.Load(i, panelReplace_, "lblCurrIcon");
    for (int i = 0; i < 3; ++i) {
        lblRemarksAdd.Load(i, panelAdd_, "lblRemarksAdd");
        lblRemarksReplace.Load(i, panelReplace_, "lblRemarksReplace");
    }
    // One list with its preview frame, preview and Previous/Next per panel
    // (the frame before the preview, so that the preview lies on top).
    for (int k = 0; k < 3; ++k) {
        pix::forms::PictureBoxControl& panel = picContainer[k];
        lisIcons.Load(k, panel, "lisIcons").Click = [this, k] { lisIcons_Click(k); };
        lblIconInFile.Load(k, panel, "lblIconInFile");
        picIconInFile.Load(k, panel, "picIconInFile");
        cmdUp.Load(k, panel, "cmdUp").Click = [this, k] { cmdUp_Click(k); };
        cmdDown.Load(k, panel, "cmdDown").Click = [this, k] { cmdDown_Click(k); };
    }
    for (int i = 0; i < 2; ++i) cmdSaveAdd.Load(i, panelAdd_, "cmdSaveAdd").Click = [this, i] { cmdSaveAdd_Click(i); };
    cmdSaveReplace.Click = [this] { cmdSaveReplace_Click(); };
    cmdClose.Load(0, panelPick_, "cmdClose").Click = [this] { cmdClose_Click(0); };
    cmdClose.Load(1, panelAdd_, "cmdClose").Click = [this] { cmdClose_Click(1); };
    cmdClose.Load(3, panelReplace_, "cmdClose").Click = [this] { cmdClose_Click(3); };
    WireListPanels();
    WireAniGroupPanel();
    imgShowOtherSizes.Click = [this] { imgShowOtherSizes_Click(); };
    imgHideOtherSizes.Click = [this] { imgHideOtherSizes_Click(); };
    lisOtherIcons.Click = [this] { lisOtherIcons_Click(); };
    // A click moves the current line before it selects it: the press,
    // which comes after both, clears the selection again.
    lisOtherIcons.MouseDown = [this](int, int, float, float) { lisOtherIcons_Click(); };
    cboContainerRef.Click = [this] { DrawPanelStrip(); };
    picPanelSelect.MouseUp = [this](int b, int s, float x, float y) { picPanelSelect_MouseUp(b, s, x, y); };
    // The caller sizes and draws these before the dialog is shown.
    for (auto* p : {&PicCurrIconAddTo, &picCurrIconReplace}) {
        p->SetBorderStyle(0);
        p->SetBackColor(kGrey);
    }
}

frmWyIconMulti::~frmWyIconMulti() = default;

std::optional<frmWyIconMulti::Picked> frmWyIconMulti::PickItem(
    const std::string& path, int32_t currentContainer,
    std::function<bool(const std::string& tempFile, int32_t item, int32_t container)> onLoad) {
    gDialogMode = 0;
    gDialogText = std::to_string(currentContainer);
    gFileSpec = path;
    frmWyIconMulti dialog;
    dialog.LoadFromMultiIcon = std::move(onLoad);
    dialog.Show(pix::forms::vbModal);
    gFileSpec = path;
    return dialog.LastLoaded;
}

void frmWyIconMulti::Form_Load() {
    // Escape leaves by the shown panel's own way out.
    pix::forms::CancelWithEscape(
        *this, {&cmdClose[0], &cmdClose[1], &cmdClose[2], &cmdClose[3], &cmdFullListReturn, &cmdRepositionAbort});
    FirstActivation = true;
    Busy = false;
    StaleReason.clear();
    LastLoaded.reset();
    OriginalFileSpec = gFileSpec;
    SetCaption("Multi-Item File");
    SetBorderStyle(3);
    SetControlBox(false);
    SetBackColor(kGrey);
    SetSizeTwips(kWidth, kHeightHidden);
    for (int k = 0; k < picContainer.Count(); ++k) {
        picContainer[k].SetBorderStyle(0);
        picContainer[k].SetBackColor(kGrey);
    }
    pix::forms::ApplyLayout(*this, kIconMultiLayout);
    LayoutFullListPanel();
    LayoutRepositionPanel();
    LayoutPickPanel();
    LayoutChoicePanels();
    LayoutAniGroupPanel();

    // What the pick, add-to and replace panels share.
    for (int k = 0; k < 3; ++k) {
        pix::forms::SetControlBackColor(lblIconInFile[k], kWhite);
        lblIconInFile[k].SetCaption("");
        picIconInFile[k].SetBorderStyle(0);
        picIconInFile[k].SetBackColor(kGrey);
        // Placed and shown by the first preview: unplaced, it would cover the
        // panel while a box asks something during the opening.
        picIconInFile[k].SetVisible(false);
        cmdUp[k].SetCaption("<");
        cmdUp[k].SetToolTipText("Previous");
        cmdDown[k].SetCaption(">");
        cmdDown[k].SetToolTipText("Next");
        lisIcons[k].SetTabStops(kItemTabStops);
    }

    imgShowOtherSizes.SetPicture(16, 16, Arrow(true));
    imgHideOtherSizes.SetPicture(16, 16, Arrow(false));
    imgShowOtherSizes.SetToolTipText("Show icons of other sizes/formats in file");
    imgHideOtherSizes.SetToolTipText("Hide icons of other sizes/formats in file");
    fraOtherIcons.SetCaption("Remarks:  Icons of other sizes/formats in file");
    lisOtherIcons.SetTabStops(kOtherItemTabStops);
    for (auto* p : {&picImageX, &picMaskX, &picTemp}) p->SetVisible(false);
    SetTopMost(true);
    CenterOnScreen();
}

void frmWyIconMulti::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    SetCaption(basWyMain::CompactPath(gFileSpec, 48));  // as much as the title bar shows
    for (int k = 0; k < picContainer.Count(); ++k) picContainer[k].SetVisible(false);
    const int mode = gDialogMode;
    if (mode == 5) {
        SetUpAniGroupPanel();
        return;
    }
    if (mode < 0 || mode > 4) {
        // Modes this dialog does not offer answer nothing.
        gDialogText = "";
        Unload();
        return;
    }
    // Icons or cursors by the name's ending until the file is read; a name
    // that ends otherwise ("four.ico ", whose blank is part of it) by what
    // the file holds. The header read decides below.
    const std::string ending = ::vb::UCase(gFileSpec.size() >= 3 ? gFileSpec.substr(gFileSpec.size() - 3) : "");
    if (ending == "ICO" || ending == "CUR") FileKind = ending == "ICO" ? 0 : 1;
    else FileKind = pix::sniff::SniffFile(gFileSpec) == pix::sniff::FileKind::Ico ? 0 : 1;
    // The current icon's picture centred over its frame.
    if (mode == 1 || mode == 2) {
        pix::forms::PictureBoxControl& pic = mode == 1 ? PicCurrIconAddTo : picCurrIconReplace;
        pix::forms::Label& base = mode == 1 ? lblCurrIconBaseAddTo : lblCurrIconBaseReplace;
        CentreOver(pic, base, pic.Width(), pic.Height());
    }
    basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    picContainer[mode].SetVisible(true);
    if (mode == 1 || mode == 2) {
        lblCurrIcon[mode == 1 ? 1 : 3].SetCaption("BPP: " + std::to_string(gImageBPP) + "   Size: " +
                                                  std::to_string(gImageWidth) + " x " + std::to_string(gImageHeight));
        (mode == 1 ? lblExistingFilespecAdd : lblExistingFilespecReplace)
            .SetCaption(basWyMain::CompactPath(gFileSpec, 44));  // as much as one line of the label shows
    }
    SetOtherSizesView(false);
    // The container choice.
    if (mode != 0) {
        cboAddToPosition.Clear();
    } else if (!gDialogText.empty()) {
        cboContainerRef.Clear();
        for (int i = 1; i <= 6; ++i) cboContainerRef.AddItem(std::to_string(i));
        const int32_t v = static_cast<int32_t>(::vb::Val(gDialogText));
        cboContainerRef.SetListIndex(v < 0 || v > 5 ? 0 : v);
        DrawPanelStrip();
    } else {
        lblFileToEdit[1].SetVisible(false);
        cboContainerRef.SetVisible(false);
        picPanelSelect.SetVisible(false);
    }
    gDialogText = "";
    Busy = true;

    // Opening the file: its header, directory and items, read off the
    // window's thread; no item is decoded before it is shown.
    std::string why;  // the reader's reason when the file is refused
    bool cancelled = false;
    const bool choice = mode == 1 || mode == 2;
    bool ok = ListFile(why, cancelled, choice);
    if (cancelled) {
        // Cancel while the items were read: the dialog closes, answering nothing.
        Busy = false;
        Unload();
        return;
    }
    if (ok && ItemFile.Listed()) ListedFile = *ItemFile.Listed();
    if (ok) ok = choice ? Choice.valid : Lists.valid && Full.valid;
    if (!ok) {
        pix::MsgBox(pix::FileRefusal(gFileSpec, "Failed to open file.", why), vbInformation + vbSystemModal,
                    pix::kAppTitle);
        Busy = false;
        Unload();
        return;
    }
    if (mode == 3 || mode == 4) {
        // The full list or the reposition panel at once; both close the dialog.
        FillPickLists();
        NoEditableItemsAtStart = lisIcons[0].ListCount() == 0;
        Busy = false;
        if (mode == 3) {
            cmdFullListReturn.SetCaption("Exit");
            cmdFullList_Click(0);
        } else {
            cmdReposition_Click();
        }
        return;
    }
    if (!(mode == 0 ? SetUpPickPanel() : SetUpChoicePanel(mode))) {
        Busy = false;
        Unload();
    }
}

bool frmWyIconMulti::ListFile(std::string& why, bool& cancelled, bool choice) {
    cancelled = false;
    const std::string path = gFileSpec;
    MultiItemFile::Listing listing;
    // The lists the panels show, made from the listing by the same worker:
    // the window's thread only fills its list boxes with their lines.
    struct Made {
        int32_t kind = 0;
        mi::PickLists pick;
        mi::FullLists full;
        mi::ChoiceLists choice;
    } made;
    made.kind = FileKind;
    const int32_t imageWidth = gImageWidth, imageHeight = gImageHeight, imageBpp = gImageBPP;
    pix::LoadGuard::Stop stop = pix::LoadGuard::Stop::No;
    {
        pix::LoadJob job(kListingTime, kListingMemory, INT64_MAX, [&listing, &made, path, choice, imageWidth,
                                                                   imageHeight, imageBpp] {
            listing = MultiItemFile::ReadListing(path);
            if (!listing.ok || pix::LoadStopped()) return;
            // What the file is comes from its bytes, not its name: a
            // cursor's header lists cursors, whatever the file is called.
            if (const int16_t type = ico::FileTypeOfHeader(listing.read.dir); type != 0) made.kind = type == 1 ? 0 : 1;
            const std::vector<ICONDIRENTRY>& entries = listing.read.entries;
            const std::vector<pix::Bytes>& items = listing.read.items;
            if (choice) {
                made.choice = mi::BuildChoiceLists(entries, items, made.kind, imageWidth, imageHeight, imageBpp);
            } else {
                made.pick = mi::BuildPickLists(entries, items, made.kind);
                made.full = mi::BuildFullLists(entries, items, made.kind);
            }
        });
        pix::WaitForLoad(job, "Reading the items of " + pix::ShownPath(pix::NameOf(path)));
        stop = job.guard().stopped();
    }
    if (stop != pix::LoadGuard::Stop::No) {
        cancelled = stop == pix::LoadGuard::Stop::Cancelled;
        why = stop == pix::LoadGuard::Stop::Deadline
                  ? "the file took more than " + std::to_string(kListingTime.count() / 1000) +
                        " seconds to read and was left"
                  : "the items need more memory than a file of items may take";
        return false;
    }
    if (ItemFile.TakeListing(std::move(listing), path)) {
        FileKind = made.kind;
        if (choice) {
            Choice = std::move(made.choice);
        } else {
            Lists = std::move(made.pick);
            Full = std::move(made.full);
        }
        return true;
    }
    why = ItemFile.LastError();
    return false;
}

void frmWyIconMulti::Form_Unload(bool&) {
    AniFile.ClearUp();
    AniGroups.clear();
    WorkDIB.ClearUp();
    ItemFile.Clear();
    Lists = {};
    Choice = {};
    Full = {};
}

void frmWyIconMulti::SetOtherSizesView(bool visible) {
    // The window ends a margin under the lowest control of the panel shown,
    // with no empty band below: the row of buttons every other panel ends
    // with, the arrow of the pick panel.
    if (!picContainer[0].Visible()) {
        // The list of other items belongs to the pick panel.
        SetClientSize(pix::forms::TwipsToPixelsX(kWidth), kPanelButtonsBottom + 8);
        for (int k = 1; k < picContainer.Count(); ++k)
            if (picContainer[k].Visible()) picContainer[k].MoveBox(0, 0, picContainer[k].Width(), ScaleHeight());
        fraOtherIcons.SetVisible(false);
        return;
    }
    const int panelBottom = imgShowOtherSizes.Top() + imgShowOtherSizes.Height() + 8;
    picContainer[0].MoveBox(0, 0, picContainer[0].Width(), panelBottom);
    // The list of other items, when shown, sits under the arrow.
    SetClientSize(pix::forms::TwipsToPixelsX(kWidth),
                  visible ? panelBottom + fraOtherIcons.Height() + 6 : panelBottom);
    if (visible) fraOtherIcons.Move(8, ScaleHeight() - fraOtherIcons.Height() - 6);
    fraOtherIcons.SetVisible(visible);
    imgShowOtherSizes.SetVisible(!visible);
    imgHideOtherSizes.SetVisible(visible);
}

void frmWyIconMulti::imgShowOtherSizes_Click() { SetOtherSizesView(true); }
void frmWyIconMulti::imgHideOtherSizes_Click() { SetOtherSizesView(false); }

void frmWyIconMulti::lisOtherIcons_Click() {
    // For reading only: the list keeps neither a selection nor a current
    // line (which would stay marked).
    for (int i = 0; i < lisOtherIcons.ListCount(); ++i)
        if (lisOtherIcons.Selected(i)) lisOtherIcons.SetSelected(i, false);
    if (lisOtherIcons.ListIndex() >= 0) lisOtherIcons.SetListIndex(-1);
}

void frmWyIconMulti::lisIcons_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (list.ListIndex() < 0 || Busy) return;
    if (!StaleReason.empty()) {
        // The file on disk no longer holds the items listed: no preview.
        picIconInFile[index].SetVisible(false);
        return;
    }
    Busy = true;
    const int32_t item = list.ItemData(list.ListIndex());
    if (item < 0 || static_cast<size_t>(item) >= ItemFile.Entries.size()) {
        pix::MsgBox("Error occurred in obtaining color depth.", vbOKOnly, pix::kAppTitle);
        Busy = false;
        return;
    }
    const ICONDIRENTRY& e = ItemFile.Entries[static_cast<size_t>(item)];
    int32_t W = e.bWidth ? e.bWidth : 256, H = e.bHeight ? e.bHeight : 256;
    // An item is drawn at its own picture's size, whatever the directory says.
    const auto& attributes = gDialogMode == 1 || gDialogMode == 2 ? Choice.attributes : Lists.attributes;
    if (static_cast<size_t>(item) < attributes.size() && attributes[static_cast<size_t>(item)].width > 0)
        W = attributes[static_cast<size_t>(item)].width, H = attributes[static_cast<size_t>(item)].height;
    ShowPreview(index, item, W, H);
    Busy = false;
}

void frmWyIconMulti::ShowPreview(int index, int32_t item, int32_t W, int32_t H) {
    PreviewItemIn(picIconInFile[index], lblIconInFile[index], item, W, H);
}

bool frmWyIconMulti::PreviewItemIn(pix::forms::PictureBoxControl& box, const pix::forms::Label& frame, int32_t item,
                                   int32_t W, int32_t H) {
    if (!StaleReason.empty()) {
        // The file on disk no longer holds the items listed.
        box.SetVisible(false);
        return true;
    }
    int32_t pw = 0, ph = 0;
    pix::multiitem::PreviewSize(W, H, pw, ph);
    box.Surface().ClearPicture();
    CentreOver(box, frame, pw, ph);
    box.Surface().SetBackColor(kGrey);
    // An item that cannot be drawn: the file and the reader's reason.
    const auto cannotDraw = [&](const std::string& why) {
        box.SetVisible(false);
        pix::MsgBox(pix::FileRefusal(gFileSpec, pix::ReasonSentence(why)), vbInformation + vbSystemModal,
                    pix::kAppTitle);
        return false;
    };
    if (FileKind == 0) {
        // The item alone is decoded, from the bytes the lists were made of;
        // its pictures go once it is drawn.
        clsWyICO one;
        one.OpenICOImage(ItemFile.ItemImage(item), gGdipAvailable, true, false, false, kGrey);
        const std::string itemName = "Item " + std::to_string(item + 1);
        if (one.IconCount() < 1) return cannotDraw(itemName + " cannot be drawn: " + one.LastOpenError());
        // A PNG item is not decoded without the image codec; nor is an item the decoder left out.
        const bool png = one.IsIconPNG(0);
        if (png && !gGdipAvailable) {
            box.SetVisible(false);
            return true;
        }
        // The reader left the item out, a PNG item as a bitmap one: it says why.
        if (one.EntrySkipped(0)) return cannotDraw(itemName + " cannot be drawn: " + one.EntrySkipReason(0));
        ++DecodedItems;
        WorkDIB.CreateBlankDIB(W, H, 32, kGrey, true);
        one.DrawIcon_To_DIB(WorkDIB, 0, 0, 0, one.IconBPP(0) == 32);
        WorkDIB.StretchPaintFromDIBToPic(WorkDIB, box.Surface(), true, 0, 0, pw, ph, 0, 0, W, H);
        WorkDIB.ClearUp();
    } else {
        pix::forms::HourglassGuard hourglass;
        picImageX.Surface().SetInnerSize(W, H);
        picMaskX.Surface().SetInnerSize(W, H);
        ICONDIR dir;
        std::vector<ICONDIRENTRY> entries;
        if (const pix::Status read = basICOaaa::ReadIconEntry(ItemFile.ItemImage(item, true), picImageX.Surface(),
                                                              picMaskX.Surface(), dir, entries, item, true, false, 2, 1,
                                                              static_cast<int16_t>(FileKind == 1 ? 2 : 1), 0, 1);
            !read)
            return cannotDraw(read.reason());
        pix::PictureBox& temp = picTemp.Surface();
        temp.ClearPicture();
        temp.SetInnerSize(W, H);
        temp.SetBackColor(kGrey);
        if (HeaderBppOf(item) > 31) {
            basICOaaa::DrawAlphaPreview(picMaskX.Surface(), picImageX.Surface(), temp, kGrey);
        } else {
            win::BitBlt(temp.hDC(), 0, 0, W, H, picMaskX.Surface().hDC(), 0, 0, win::SRCAND);
            win::BitBlt(temp.hDC(), 0, 0, W, H, picImageX.Surface().hDC(), 0, 0, win::SRCINVERT);
        }
        win::StretchBlt(box.Surface().hDC(), 0, 0, pw, ph, temp.hDC(), 0, 0, W, H, win::SRCCOPY);
        basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
        ++DecodedItems;
    }
    box.Surface().PersistDrawing();
    box.SetVisible(true);
    box.Refresh();
    return true;
}

void frmWyIconMulti::cmdUp_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (Busy || list.ListCount() == 0) return;
    list.SetListIndex(pix::multiitem::PreviousLine(list.ListIndex(), list.ListCount()));
}

void frmWyIconMulti::cmdDown_Click(int index) {
    pix::forms::ListBox& list = lisIcons[index];
    if (Busy || list.ListCount() == 0) return;
    list.SetListIndex(pix::multiitem::NextLine(list.ListIndex(), list.ListCount()));
}

int32_t frmWyIconMulti::HeaderBppOf(int32_t item) const {
    // Modes 1 and 2 list the file with their own attributes; the others (the
    // full list and reposition panels too) with the pick lists'.
    const auto& attributes = gDialogMode == 1 || gDialogMode == 2 ? Choice.attributes : Lists.attributes;
    return item >= 0 && item < static_cast<int32_t>(attributes.size()) ? attributes[static_cast<size_t>(item)].headerBpp
                                                                       : 0;
}

void frmWyIconMulti::cmdClose_Click(int) {
    gDialogText = "";
    Unload();
}

int frmWyIconMulti::LineOfPickedItem(const pix::forms::ListBox& list) const {
    const int pick = lisIcons[0].ListIndex();
    const int32_t item = pick >= 0 ? lisIcons[0].ItemData(pick) : -1;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == item) return i;
    return 0;
}

int32_t frmWyIconMulti::SelectedItem(const pix::forms::ListBox& list, int32_t& w, int32_t& h) const {
    const int line = list.ListIndex();
    if (line < 0) return -1;
    const int32_t item = list.ItemData(line);
    if (item < 0 || static_cast<size_t>(item) >= ItemFile.Entries.size()) return -1;
    mi::SizeFromLine(list.List(line), w, h);
    return item;
}

void frmWyIconMulti::PreviewListLine(pix::forms::ListBox& list, pix::forms::PictureBoxControl& box,
                                     const pix::forms::Label& frame) {
    if (list.ListIndex() < 0 || Busy) return;
    Busy = true;
    int32_t W = 0, H = 0;
    const int32_t item = SelectedItem(list, W, H);
    if (item >= 0) PreviewItemIn(box, frame, item, W, H);
    Busy = false;
}

bool frmWyIconMulti::ReloadAfterRewrite(const char* readFailure) {
    Busy = true;
    // A file that cannot be read back leaves lists that no longer show it:
    // from then on nothing is read or written by their item numbers (an
    // addition would otherwise write a file of the new item alone).
    auto stale = [this](const std::string& failure, const std::string& why) {
        const std::string readBack =
            "could not be read back (" + (why.empty() ? std::string("the file could not be read") : why) + ")";
        MarkStale("the file was changed, but it " + readBack);
        Box(failure + Why("The file was changed, but it " + readBack +
                          ", so the list no longer shows it. Close this window and open the file again."));
        return false;
    };
    std::string why;
    bool cancelled = false;
    if (!ListFile(why, cancelled, false))
        return stale(readFailure, cancelled ? std::string("the reading was canceled") : why);
    FillPickLists();
    Busy = false;
    return true;
}

void frmWyIconMulti::MarkStale(const std::string& reason) {
    StaleReason = reason;
    ItemFile.Clear();
    for (auto* box : {&picIconInFile[0], &picFullList, &picReposition}) box->SetVisible(false);
    Busy = false;
}

bool frmWyIconMulti::RefuseWhileStale() {
    if (StaleReason.empty()) return false;
    Box(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "The list no longer shows the file on disk: " + StaleReason +
            "." + vbCrLf + vbCrLf +
            "Close this window and open the file again.",
        vbSystemModal + vbExclamation);
    return true;
}

bool frmWyIconMulti::RefusedAsChanged() {
    if (!ItemFile.ChangedOnDisk()) return false;
    // Another program rewrote the file: the lists show what it held before.
    MarkStale("the file was changed by another program since it was listed");
    Box(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + pix::kChangedSinceListed + vbCrLf + vbCrLf +
            "Nothing was written. Close this window and open the file again.",
        vbSystemModal + vbExclamation);
    return true;
}

void frmWyIconMulti::ShowOnlyPanel(int panel) {
    for (int k = 0; k < picContainer.Count(); ++k) picContainer[k].SetVisible(k == panel);
}

// The handlers of the pick panel's doors, the full list and the reposition panel.
void frmWyIconMulti::WireListPanels() {
    cmdFullList.Load(0, panelPick_, "cmdFullList").Click = [this] { cmdFullList_Click(0); };
    cmdFullList.Load(1, panelPick_, "cmdFullList").Click = [this] { cmdFullList_Click(1); };
    cmdReposition.Click = [this] { cmdReposition_Click(); };
    cmdSplitSave.Click = [this] { cmdSplitSave_Click(); };
    cmdSaveSingle.Click = [this] { cmdSaveSingle_Click(); };
    cmdConvertICOToPNG.Click = [this] { cmdConvertICOToPNG_Click(); };

    lblFullListHeader.Load(1, panelFull_, "lblFullListHeader");
    lisFullList.Click = [this] { lisFullList_Click(); };
    cmdUpFullList.Click = [this] { cmdUpFullList_Click(); };
    cmdDownFullList.Click = [this] { cmdDownFullList_Click(); };
    cmdSaveAll.Click = [this] { cmdSaveAll_Click(); };
    cmdSaveItem.Click = [this] { cmdSaveItem_Click(); };
    cmdConvertItem.Click = [this] { cmdConvertItem_Click(); };
    cmdRemoveItem.Click = [this] { cmdRemoveItem_Click(); };
    cmdAddItem.Click = [this] { cmdAddItem_Click(); };
    for (int i = 0; i < 2; ++i) optAddBeforeAfter.Load(i, panelFull_, "optAddBeforeAfter");
    cmdFullListReturn.Click = [this] { cmdFullListReturn_Click(); };

    lisReposition.Click = [this] { lisReposition_Click(); };
    cmdUpReposition.Click = [this] { cmdUpReposition_Click(); };
    cmdDownReposition.Click = [this] { cmdDownReposition_Click(); };
    for (int i = 0; i < 2; ++i) cmdShift.Load(i, fraReposition, "cmdShift").Click = [this, i] { cmdShift_Click(i); };
    cmdRepositionProceed.Click = [this] { cmdRepositionProceed_Click(); };
    cmdRepositionAbort.Click = [this] { cmdRepositionAbort_Click(); };
}

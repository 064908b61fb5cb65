#include "extract/frmFolderIconExtract.h"
#include "platform/fileio.h"

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "extract/item_picture.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace ex = pix::extract;

namespace {

using win::kGrey;
using win::kWhite;

const LayoutEntry kFolderIconExtractLayout[] = {
    {"lblFolder", -1, "", Units::Twips, 240, 210, 2955, 225},
    {"txbFolderSpec", -1, "", Units::Twips, 210, 450, 4755, 345},
    {"cmdFolderSpec", -1, "", Units::Twips, 4980, 465, 375, 345},
    {"lblIconLarge", -1, "", Units::Twips, 1680, 1230, 750, 750},
    {"lblIconSmall", -1, "", Units::Twips, 3180, 1230, 750, 750},
    {"lblSizeLarge", -1, "", Units::Twips, 1500, 2100, 1065, 225},
    {"lblSizeSmall", -1, "", Units::Twips, 3030, 2100, 1065, 225},
    {"cmdSave", -1, "", Units::Twips, 1440, 2700, 1365, 405},
    {"cmdExit", -1, "", Units::Twips, 2820, 2700, 1365, 405},
};

// Colour values (0x00BBGGRR, top row first) drawn into a square box.
void Paint(pix::forms::PictureBoxControl& box, const std::vector<uint32_t>& colours, int side) {
    ex::ItemPicture p;
    p.width = p.height = side;
    p.bgra.resize(size_t(side) * side * 4);
    for (size_t k = 0; k < colours.size(); ++k) {
        p.bgra[k * 4] = static_cast<uint8_t>(colours[k] >> 16);
        p.bgra[k * 4 + 1] = static_cast<uint8_t>(colours[k] >> 8);
        p.bgra[k * 4 + 2] = static_cast<uint8_t>(colours[k]);
        p.bgra[k * 4 + 3] = 255;
    }
    ex::PaintPicture(box.hDC(), 0, 0, side, side, p);
    box.Surface().PersistDrawing();
    box.Refresh();
}

}  // namespace

frmFolderIconExtract::frmFolderIconExtract() : Form("frmFolderIconExtract") {
    for (int i = 0; i < 2; ++i) {
        picIconLarge.Load(i, *this, "picIconLarge");
        picIconSmall.Load(i, *this, "picIconSmall");
    }
    cmdFolderSpec.Click = [this] { cmdFolderSpec_Click(); };
    picIconLarge[0].Click = [this] { MarkChosenIcon(false); };
    picIconSmall[0].Click = [this] { MarkChosenIcon(true); };
    lblIconLarge.Click = [this] { MarkChosenIcon(false); };
    lblIconSmall.Click = [this] { MarkChosenIcon(true); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
}

void frmFolderIconExtract::ShowFolderIconExtractor() {
    frmFolderIconExtract window;
    window.Show(pix::forms::vbModal);
}

void frmFolderIconExtract::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdExit});
    SetCaption("Extract Folder Icons");
    SetBorderStyle(3);
    SetShowInTaskbar(false);
    SetBackColor(kGrey);
    SetSizeTwips(5610, 3315);  // a margin under the buttons as above the folder line
    pix::forms::ApplyLayout(*this, kFolderIconExtractLayout);
    lblFolder.SetCaption("Folder:");
    lblFolder.SetFont("Arial", 8.25, false);
    txbFolderSpec.SetLocked(true);
    pix::forms::SetControlBackColor(txbFolderSpec, 0xE0E0E0);
    cmdFolderSpec.SetCaption("...");
    cmdFolderSpec.SetToolTipText("Folder dialog");
    for (auto* l : {&lblIconLarge, &lblIconSmall}) {
        l->SetCaption("");
        pix::forms::SetControlBackColor(*l, kGrey);
    }
    for (auto* l : {&lblSizeLarge, &lblSizeSmall}) {
        l->SetAlignment(2);
        l->SetFont("Arial", 8.25, false);
        l->SetForeColor(0x000080);
    }
    cmdSave.SetCaption("Save");
    pix::forms::SetControlBold(cmdSave, true);
    cmdSave.SetToolTipText("Save highlighted icon");
    cmdExit.SetCaption("Exit");
    pix::forms::SetControlBold(cmdExit, true);
    // The icons' squares, the hidden pictures on white, the images and masks.
    struct Box {
        pix::forms::PictureBoxControl* box;
        int side;
        win::COLORREF back;
        bool visible;
    } boxes[] = {{&picIconLarge[0], 32, kGrey, true},  {&picIconLarge[1], 32, kWhite, false},
                 {&picIconSmall[0], 16, kGrey, true},  {&picIconSmall[1], 16, kWhite, false},
                 {&picImage32x32, 32, 0, false},       {&picImage16x16, 16, 0, false},
                 {&picMask32x32, 32, kWhite, false},   {&picMask16x16, 16, kWhite, false}};
    for (const Box& b : boxes) {
        b.box->SetBorderStyle(0);
        b.box->SetBackColor(b.back);
        b.box->MoveBox(0, 0, b.side, b.side);
        b.box->SetVisible(b.visible);
    }
    picIconLarge[0].Move(lblIconLarge.Left() + (lblIconLarge.Width() - 32) / 2,
                         lblIconLarge.Top() + (lblIconLarge.Height() - 32) / 2);
    picIconSmall[0].Move(lblIconSmall.Left() + (lblIconSmall.Width() - 16) / 2,
                         lblIconSmall.Top() + (lblIconSmall.Height() - 16) / 2);
    picIconLarge[0].ZOrderFront();
    picIconSmall[0].ZOrderFront();
    shpChosen.SetShape(0);
    shpChosen.SetBorderColor(kWhite);
    shpChosen.SetVisible(false);
    cmdSave.SetEnabled(false);
    lblSizeLarge.SetCaption("");
    lblSizeSmall.SetCaption("");
    txbFolderSpec.SetText("");
    LargeChosen = true;
    FolderFirstActivate = true;
    // A third of the free screen from the left and from the top.
    const pix::ScreenInfo screen = pix::GetScreenInfo();
    Move((screen.width - ScaleWidth()) / 3, (screen.height - ScaleHeight()) / 3);
}

void frmFolderIconExtract::Form_Activate() {
    if (!FolderFirstActivate) return;
    FolderFirstActivate = false;
    // No folder chosen yet: the picker opens where the program's rule for
    // dialogs proposes.
    BrowseFolder.clear();
}

void frmFolderIconExtract::Form_Unload(bool& /*cancel*/) {
    LargeIcon = {};
    SmallIcon = {};
}

void frmFolderIconExtract::ClearIcons() {
    for (auto* b : {&picIconLarge[0], &picIconLarge[1], &picIconSmall[0], &picIconSmall[1]}) b->Surface().ClearPicture();
    IconsShown = false;
}

void frmFolderIconExtract::cmdFolderSpec_Click() {
    const std::string t = frmDirDialog::SelectDir("", BrowseFolder);
    if (t.empty()) return;
    BrowseFolder = t;
    txbFolderSpec.SetText(t);
    ClearIcons();
    // The desktop's icons of the folder at both sizes.
    auto small = ex::LoadFolderIcon(t, 16);
    auto large = ex::LoadFolderIcon(t, 32);
    if (!small || !large) {
        pix::MsgBox("Failed to properly fetch one or both of the icons of the folder", vbOKOnly, pix::kAppTitle);
        ClearIcons();
        cmdSave.SetEnabled(false);
        lblSizeLarge.SetCaption("");
        lblSizeSmall.SetCaption("");
        shpChosen.SetVisible(false);
        return;
    }
    SmallIcon = std::move(small.value());
    LargeIcon = std::move(large.value());
    struct Draw {
        const ex::ArgbIcon& icon;
        pix::forms::PictureBoxControl &onGrey, &onWhite, &image, &mask;
    } draws[] = {{LargeIcon, picIconLarge[0], picIconLarge[1], picImage32x32, picMask32x32},
                 {SmallIcon, picIconSmall[0], picIconSmall[1], picImage16x16, picMask16x16}};
    for (const Draw& d : draws) {
        const ex::IconParts parts = ex::SplitArgb(d.icon);
        Paint(d.onGrey, ex::OverColour(d.icon, kGrey), d.icon.side);
        Paint(d.onWhite, ex::OverColour(d.icon, kWhite), d.icon.side);
        Paint(d.image, parts.image, d.icon.side);
        Paint(d.mask, parts.mask, d.icon.side);
    }
    IconsShown = true;
    MarkChosenIcon(!LargeChosen);
    LargeColorCount = FolderICO.GetColorBitCount_Image(picIconLarge[0].Surface());
    SmallColorCount = FolderICO.GetColorBitCount_Image(picIconSmall[0].Surface());
    lblSizeLarge.SetCaption(LargeColorCount == -1 ? "True-Color" : std::to_string(LargeColorCount) + "-Color");
    lblSizeSmall.SetCaption(SmallColorCount == -1 ? "True-Color" : std::to_string(SmallColorCount) + "-Color");
    cmdSave.SetEnabled(true);
}

void frmFolderIconExtract::MarkChosenIcon(bool small) {
    shpChosen.SetVisible(false);
    if (!IconsShown) return;
    const pix::forms::Label& l = small ? lblIconSmall : lblIconLarge;
    shpChosen.Move(l.Left() - 1, l.Top() - 1, l.Width() + 3, l.Height() + 3);
    shpChosen.SetVisible(true);
    shpChosen.ZOrderFront();
    picIconLarge[0].ZOrderFront();
    picIconSmall[0].ZOrderFront();
    LargeChosen = !small;
}

void frmFolderIconExtract::cmdSave_Click() {
    if (IconsShown) SaveFolderIcon(!LargeChosen);
}

void frmFolderIconExtract::SaveFolderIcon(bool small) {
    clsWyDialog local;
    clsWyDialog& dialog = gCommonDialog ? *gCommonDialog : local;
    // Named after the folder whose icon it is.
    std::string name = pix::NameOf(BrowseFolder);
    if (!name.empty()) name += ".ico";
    const std::string p = dialog.ShowSave(this, name, "(*.ico)|*.ico|", "ico", true, "", 1, "", "Save Folder Icon");
    if (p.empty()) return;
    const ex::ArgbIcon& icon = small ? SmallIcon : LargeIcon;
    const ex::IconParts parts = ex::SplitArgb(icon);
    bool need32 = parts.soft;
    if (need32 && !FolderICO.SetAlphaBytes(parts.alpha)) need32 = false;
    const bool ok = FolderICO.SaveIcon(small ? picImage16x16.Surface() : picImage32x32.Surface(),
                                       small ? picMask16x16.Surface() : picMask32x32.Surface(), p, need32);
    // No to the replace question: nothing more is said.
    if (!ok && pix::LastWriteDeclined()) return;
    pix::MsgBox(pix::ShownPath(p) + vbCrLf + vbCrLf + (ok ? "Saved icon to file." : "Failed to save icon to file."),
                vbOKOnly, pix::kAppTitle);
}

void frmFolderIconExtract::cmdExit_Click() {
    gDialogText = "";
    Unload();
}

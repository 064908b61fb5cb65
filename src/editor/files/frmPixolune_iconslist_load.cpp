// A click on the Icons List: the entry's icon rebuilt as an image over
// white and its AND mask, stored in the current container once that
// container was offered for saving. The left button keeps the panel for
// more loads; the right one leaves it and shows the icon in the editing
// area.
#include "app/basWyGlobals.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/files/icon_open.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_store.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

using win::kWhite;

}  // namespace

void frmPixolune::picIconsList_MouseUp(int button, int /*shift*/, float x, float y) {
    auto& list = SidePanels.picIconsList;
    if (x <= 0 || x >= list.ScaleWidth() || y <= 0 || y >= list.ScaleHeight()) return;
    if (SidePanels.cboPanelNum.ListCount() == 0) {
        list.Surface().ClearPicture();
        list.Refresh();
        return;
    }
    // The cell framed before this click: framed again when nothing is loaded.
    const int column = IconsListColumn, row = IconsListRow, selection = IconsListSelection;
    const bool framed = IconsListHighlightShown;
    HitTestIconsList(x, y);
    if (IconsListSelection == 0) return;
    const ed::IconsListEntry& entry = IconsListEntries[static_cast<size_t>(IconsListSelection - 1)];
    if (!entry.InUse) {
        // The reason, when known, on the line below.
        pix::MsgBox(ed::InvalidIconFileText(entry.FileSpec, entry.Refusal), vbExclamation, "Pixolune");
        return;
    }
    // An entry stands for a file, or for a folder that a link names.
    const std::string& path = entry.FileSpec;
    if (!pix::OpensElseSays(path, pix::ShownPath(path) + " file missing.\n", true)) return;
    HighlightIconsListCell();
    if (!GET_FROM_ICONLIST_TO_PANEL(IconsListSelection)) {
        if (!IconsListShown()) return;
        IconsListColumn = column;
        IconsListRow = row;
        IconsListSelection = selection;
        if (framed) HighlightIconsListCell();
        else EraseIconsListHighlight();
        return;
    }
    // The right button (or a save that ended the session) shows the icon
    // in the editing area.
    if (button == 2 || !IconsListShown()) {
        ShowPanel(0);
        pix::DoEvents();
        CopyContainerToEditingArea(CurrentContainer());
        RefreshAfterIconEntry();
    }
}

bool frmPixolune::GET_FROM_ICONLIST_TO_PANEL(int selection) {
    if (IconsListKind == 0 || selection < 1 || selection > static_cast<int>(IconsListEntries.size())) return false;
    const ed::IconsListEntry& entry = IconsListEntries[static_cast<size_t>(selection - 1)];
    const std::string& path = entry.FileSpec;
    const std::string base = ed::BaseNameOf(path);
    std::string name;
    std::optional<pix::IconPicture> icon;
    std::string missing;
    if (IconsListKind == 1) {
        if (!entry.InUse) {
            pix::MsgBox(pix::ShownPath(IconsListEntries[0].FileSpec) + "\n\nUnable to retrieve this one.", vbOKOnly,
                        "Pixolune");
            return false;
        }
        icon = GetShellIcon(IconsListEntries[0], selection != 1, &missing);
        // Room for the ".ico" of the files proposed under the name.
        name = pix::FitName(base, "_" + std::to_string(selection), 4);
    } else {
        if (!pix::OpensElseSays(path, pix::ShownPath(path) + "\n\nFile not found.", true)) return false;
        if (!entry.InUse) {
            pix::MsgBox(pix::ShownPath(path) + "\n\nUnable to retrieve this one.", vbOKOnly, "Pixolune");
            return false;
        }
        icon = GetShellIcon(entry, false, &missing);
        name = pix::FitName(base, "_Extract", 4);
    }
    // The theme lost the icon since the page was drawn: nothing to store.
    if (!icon || icon->width <= 0 || icon->height <= 0) {
        pix::MsgBox(pix::ShownPath(IconsListKind == 1 ? IconsListEntries[0].FileSpec : path) +
                        "\n\nUnable to retrieve this one." + (missing.empty() ? "" : "\n" + missing),
                    vbOKOnly, "Pixolune");
        return false;
    }
    // The icon and the name of its source are in hand before the question:
    // a Save As ends the session and empties the list.
    const std::string source = "(Extracted from " + (IconsListKind == 1 ? IconsListEntries[0].FileSpec : path) + ")";
    if (!MayReplaceContainer(CurrentContainer())) return false;
    ed::PutIconRows(Edit.picImageTemp, icon->width, icon->height, ed::IconOverColour(*icon, kWhite));
    ed::PutIconRows(Edit.picMaskTemp, icon->width, icon->height, ed::IconMask(*icon));
    // No file of that name is written: the record names the file the icon
    // came from (the status bar shows it) and keeps the name its files are
    // proposed under.
    PutPictureInContainer(Edit.picImageTemp, Edit.picMaskTemp, source, true, kWhite, name);
    return true;
}

void frmPixolune::PutPictureInContainer(pix::PictureBox& image, pix::PictureBox& mask, const std::string& fileSpec,
                                        bool useTransparentColour, win::COLORREF transparentColour,
                                        const std::string& sourceName) {
    const int W = image.ScaleWidth(), H = image.ScaleHeight();
    if (W != H || (W != 16 && W != 24 && W != 32 && W != 48)) {
        pix::MsgBox("Width and height of this image not 16x16, 24x24, 32x32 or 48x48", vbExclamation, "Pixolune");
        return;
    }
    const int c = CurrentContainer();
    ResizeContainerPictures(W, H);
    ResizeEditBuffers(W, H);
    auto& panelImage = Edit.picPanelImage[static_cast<size_t>(c)];
    basWyMain::CopyPic(image, panelImage);
    basWyMain::CopyPic(mask, Edit.picPanelMask[static_cast<size_t>(c)]);
    // A transparent pixel keeps black in the image, as icons store it.
    if (useTransparentColour) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((image.Point(x, y) & 0xFFFFFF) == transparentColour && (mask.Point(x, y) & 0xFFFFFF) == kWhite)
                    panelImage.PSet(x, y, 0);
        panelImage.PersistDrawing();
    }
    ContainerRecord& r = Record(c);
    const int32_t colours = cICO->GetColorBitCount_Image(image);
    r.HasIcon = true;
    r.InEditingArea = false;
    r.Source = "Extraction";
    r.Width = static_cast<int16_t>(W);
    r.Height = static_cast<int16_t>(H);
    r.ColorCount = colours;
    r.BitCount = basICOaaa::BitCountFromColors(colours);
    r.HasAlpha = r.AlphaFlat = false;
    r.DataColorCount = r.ColorCount;
    r.DataBitCount = r.BitCount;
    r.FileSpec = fileSpec.empty() ? "Extracted" : fileSpec;
    pix::editor::SetSourceName(r, sourceName);
    r.IsMultiItem = r.IsCursor = false;
    r.ItemIndex = r.HotspotX = r.HotspotY = 0;
    // Unedited, the entry holds nothing to lose: the list fetches it again.
    r.NotFromIconFile = false;
    r.Changed = false;
    r.Kept.reset();
    ContainerAlpha.AllocContainerAlpha(c, r, gAlphaValues, SuppressEvents);
    // The container's composite (screen colour, mask AND, image XOR) and its thumbnail.
    auto& composite = Edit.picPanelIcon[static_cast<size_t>(c)];
    composite.ClearPicture();
    composite.SetInnerSize(W, H);
    ed::ComposeOverScreen(*panelImage.Image(), *Edit.picPanelMask[static_cast<size_t>(c)].Image(), W, H,
                          *composite.Image(), ed::kScreenColor);
    composite.PersistDrawing();
    DrawContainerThumbnail(c);
}

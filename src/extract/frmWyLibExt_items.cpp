// The library window's item lists: individual items and the items of the
// open group, their previews, opening a group and handing an item over.
#include "extract/frmWyLibExt.h"
#include "extract/frmWyLibExt_internal.h"

#include <QApplication>
#include <algorithm>
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmDirDialog.h"
#include "bitmap/basWyMain.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyThumbnail.h"
#include "extract/group_writer.h"
#include "extract/item_lines.h"
#include "extract/user_file.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace dll = basWyDLLlib;
namespace ex = pix::extract;
using libext::Beep;
using libext::kNoHighlight;
using libext::kNoItem;

// ---------------------------------------------------------------- items

int32_t frmWyLibExt::ItemWidth(size_t i) const {
    if (i >= ItemRead.size() || !ItemRead[i]) return 256;
    const int32_t w = OpenGroupData.items[i].facts.width;
    return w == 0 ? 256 : w;
}

int32_t frmWyLibExt::ItemHeight(size_t i) const {
    if (i >= ItemRead.size() || !ItemRead[i]) return 256;
    const int32_t h = OpenGroupData.items[i].facts.height;
    return h == 0 ? 256 : h;
}

bool frmWyLibExt::ItemIsPNG(size_t i) const {
    return i < ItemRead.size() && ItemRead[i] && OpenGroupData.items[i].facts.isPng;
}

void frmWyLibExt::ShowPicture(pix::forms::PictureBoxControl& box, const ex::ItemPicture& p) {
    box.Surface().ClearPicture();
    box.Surface().SetInnerSize(p.width, p.height);
    box.SyncSize();
    ex::PaintPicture(box.hDC(), 0, 0, p.width, p.height, p);
    box.Surface().PersistDrawing();
    box.Refresh();
}

void frmWyLibExt::ListIndividualItems() {
    const int32_t n = dll::gResCatalogue.Count();
    IndividualCount = n;
    if (n < 1) return;
    Busy = true;
    ItemBitCounts.assign(static_cast<size_t>(n), 0);
    pix::forms::HourglassGuard hourglass;
    lisIcons.Clear();
    cboFilter.Clear();
    cboFilter.AddItem("All");
    std::vector<std::string> sizes;
    for (int32_t i = 1; i <= n; ++i) {
        auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, i);
        // An unreadable item keeps its place with zeros; it shows no picture.
        const int32_t w = item ? item->width : 0, h = item ? item->height : 0;
        const int32_t b = item ? item->bpp : 0;
        ItemBitCounts[static_cast<size_t>(i - 1)] = static_cast<int16_t>(b);
        const std::string line = ex::IndividualItemLine(i, b, item && item->isPng, item ? w : 0, item ? h : 0);
        lisIcons.AddItem(line);
        const std::string size = line.substr(line.size() - 9);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    ex::sortStrArrayOne(sizes);
    for (const auto& s : sizes) cboFilter.AddItem(s);
    Busy = false;
    cmdSaveGroup->SetEnabled(false);
    cmdSaveSeparate->SetEnabled(false);
    const int count = lisIcons.ListCount();
    cmdSaveOne->SetEnabled(count > 0);
    cmdSelect[0].SetEnabled(count > 0);
    cmdSelect[1].SetEnabled(count > 0);
    cmdUp->SetEnabled(count > 1);
    cmdDown->SetEnabled(count > 1);
    lblBPPRemarks.SetVisible(false);
    cboFilter.SetVisible(true);
    picLIBSingleIconListCmdContainer.SetVisible(true);
    if (count == 0) {
        cboFilter.Clear();
        return;
    }
    cboFilter.SetListIndex(0);
    lisIcons.SetListIndex(0);
    lisIcons.SetFocus();
}

void frmWyLibExt::ShowIndividualItem(int k) {
    picDisp.SetVisible(false);
    pix::forms::ListBox* list = VisibleList();
    if (!dll::gLibModule || !list || list->ListIndex() < 0 || k < 0 || k >= static_cast<int>(gLibThumbItems.size()))
        return;
    pix::forms::HourglassGuard hourglass;
    const int32_t pos = gLibThumbItems[static_cast<size_t>(k)].Ref;
    gLibItemPictures.assign(1, {});
    picDisp.Surface().ClearPicture();
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) {
        Beep();
        return;
    }
    gLibIconImage = std::move(item.value());
    ShownItemIsPNG = gLibIconImage.isPng;
    gLibItemPictures[0] = ex::PictureOfFileImage(gLibIconImage.fileImage);
    const ex::ItemPicture& p = gLibItemPictures[0];
    if (p.empty()) {
        Beep();
        return;
    }
    ShowPicture(picDisp, p);
    picDisp.Move((picBase.ScaleWidth() - p.width) / 2, (picBase.ScaleHeight() - p.height) / 2);
    picDisp.SetVisible(true);
}

ex::ItemPicture frmWyLibExt::IndividualPicture(int32_t pos) {
    if (!dll::gLibModule) return {};
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) return {};
    return ex::PictureOfFileImage(item->fileImage);
}

void frmWyLibExt::lisIcons_Click() {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        picDisp.SetVisible(false);
        return;
    }
    Busy = true;
    if (!dll::gLibGroupMode && dll::gLibIndividualMode) {
        ShowIndividualItem(lisIcons.ListIndex());
        Busy = false;
        return;
    }
    if (!dll::gLibGroupMode) {
        Busy = false;
        return;
    }
    const int32_t index = ex::LineItemNumber(lisIcons.List(lisIcons.ListIndex())) - 1;
    picDisp.Surface().ClearPicture();
    picDisp.SetVisible(false);
    pix::forms::HourglassGuard hourglass;
    if (DispImageOfSelectedOnListForGroup(index, picDisp)) {
        picDisp.Move((picBase.ScaleWidth() - picDisp.ScaleWidth()) / 2,
                     (picBase.ScaleHeight() - picDisp.ScaleHeight()) / 2);
        picDisp.SetVisible(true);
    }
    Busy = false;
}

void frmWyLibExt::lisIconsFiltered_Click() {
    if (Busy || lisIconsFiltered.ListCount() == 0 || !dll::gLibIndividualMode) return;
    if (lisIconsFiltered.ListIndex() >= 0) ShowIndividualItem(lisIconsFiltered.ListIndex());
}

bool frmWyLibExt::DispImageOfSelectedOnListForGroup(int32_t inIndex, pix::forms::PictureBoxControl& inPic) {
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= gLibItemPictures.size()) {
        Beep();
        return false;
    }
    const size_t i = static_cast<size_t>(inIndex);
    ShownItemIsPNG = ItemIsPNG(i);
    const ex::ItemPicture& p = gLibItemPictures[i];
    if (p.empty()) {
        inPic.Surface().ClearPicture();
        inPic.Surface().SetInnerSize(ItemWidth(i), ItemHeight(i));
        inPic.SyncSize();
        Beep();
        return false;
    }
    ShowPicture(inPic, p);
    return true;
}

pix::forms::ListBox* frmWyLibExt::VisibleList() {
    if (lisIcons.Visible()) return &lisIcons;
    if (lisIconsFiltered.Visible()) return &lisIconsFiltered;
    return nullptr;
}

// ---------------------------------------------------------------- open group and hand-over

bool frmWyLibExt::OpenGroup(int32_t groupNo) {
    // Every item is read; an unreadable one or one that fails the size check
    // stops the reading there (its size message shown) and the group is
    // still listed.
    bool ok = true;
    OpenGroupData = {};
    ItemRead.clear();
    gLibItemPictures.clear();
    if (!dll::gLibModule) return false;
    {
        pix::forms::HourglassGuard hourglass;
        auto g = ex::ReadGroupAt(*dll::gLibModule, dll::gResCatalogue, groupNo);
        if (!g) return false;
        OpenGroupData.group = std::move(g.value());
        const size_t count = OpenGroupData.group.entries.size();
        OpenGroupData.items.resize(count);
        ItemRead.assign(count, false);
        gLibItemPictures.resize(count);
        for (size_t i = 0; i < count; ++i) {
            auto item = ex::ReadGroupItem(*dll::gLibModule, dll::gResCatalogue, groupNo, OpenGroupData.group, i);
            if (!item) {
                if (item.reason().rfind("Length of bytes array", 0) == 0)
                    pix::MsgBox(item.reason(), vbOKOnly, pix::kAppTitle);
                ok = false;
                break;
            }
            OpenGroupData.items[i] = std::move(item.value());
            ItemRead[i] = true;
            const auto image = ex::ItemImage(OpenGroupData, i);
            gLibItemPictures[i] = ex::PictureOfImage(image.first, image.second);
        }
    }
    ListGroupItems(groupNo);
    return ok;
}

void frmWyLibExt::ListGroupItems(int32_t groupNo) {
    const size_t count = OpenGroupData.group.entries.size();
    if (count < 1) return;
    lisIcons.Clear();
    ItemBitCounts.assign(count, 0);
    int choice = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t bits = ItemRead[i] ? OpenGroupData.items[i].facts.bitCount : 0;
        ItemBitCounts[i] = static_cast<int16_t>(bits);
        lisIcons.AddItem(ex::GroupListLine(static_cast<int32_t>(i), bits, ItemIsPNG(i), ItemWidth(i), ItemHeight(i)));
        if (ItemWidth(i) == 32 && (choice == 0 || bits == 8)) choice = static_cast<int>(i);
    }
    lblIconGroupRef.SetCaption("Icon group ref " + std::to_string(groupNo) + "   (" + std::to_string(count) +
                               " icons)");
    cmdSaveGroup->SetEnabled(true);
    cmdSaveSeparate->SetEnabled(count > 1);
    cmdSaveOne->SetEnabled(true);
    cmdSelect[0].SetEnabled(true);
    cmdSelect[1].SetEnabled(true);
    cmdUp->SetEnabled(count > 1);
    cmdDown->SetEnabled(count > 1);
    lblBPPRemarks.SetVisible(false);
    lisIcons.SetListIndex(choice);
}

void frmWyLibExt::cmdSelect_Click(int index) {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    pix::forms::ListBox* list = dll::gLibGroupMode ? &lisIcons : VisibleList();
    if (!list) return;
    if (list->ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return;
    }
    const ex::LineSize size = ex::ReadLineSize(list->List(list->ListIndex()));
    if (!size.ok) return;
    if (ShownItemIsPNG) {
        pix::MsgBox("PNG item unallowed in editing screen.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (size.width < 8 || size.width > 128 || size.height < 8 || size.height > 128) {
        pix::MsgBox("Not of a size from 8x8 to 128x128." + std::string(vbCrLf), vbExclamation, pix::kAppTitle);
        return;
    }
    const int32_t container = cboSelect->ListIndex();
    // A scratch file of its own; the main window removes it once loaded.
    const std::string path = dll::gLibWantIcons ? pix::UniqueTempFile(gTempFolder, "tmpDLLExtractIco-", ".ico")
                                                : pix::UniqueTempFile(gTempFolder, "tmpDLLExtractCur-", ".cur");
    const bool written = !path.empty() && (dll::gLibGroupMode ? SaveGroupItemFile(path) : SaveIndividualItemFile(path));
    if (!written) {
        if (!path.empty()) basWyMain::DeleteFileIfWritable(path);
        pix::MsgBox("Failed to save item to a temp file.", vbOKOnly, pix::kAppTitle);
        return;
    }
    if (picPanelShow_Click) picPanelShow_Click(container);
    if (LoadFromExtract) LoadFromExtract(path, container);
    if (index == 1) Unload();
}

void frmWyLibExt::cmdUp_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    list->SetListIndex(at > 0 ? at - 1 : list->ListCount() - 1);
}

void frmWyLibExt::cmdDown_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    list->SetListIndex(at < list->ListCount() - 1 ? at + 1 : 0);
}

// The library window's item lists: individual items and the items of the
// open group, their previews, opening a group and handing an item over.
#include "extract/frmWyLibExt.h"
#include "extract/frmWyLibExt_internal.h"

#include <QApplication>
#include <algorithm>
#include <set>
#include <unordered_map>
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
    // An unread item reports 256 too, so a caller that has to tell the two apart looks at ItemRead
    // first, as LineSizeOf does.
    if (i >= ItemRead.size() || !ItemRead[i]) return 256;
    const int32_t w = OpenGroupData.items[i].facts.width;
    // Icon directories store a side of 256 as 0, as one byte cannot hold it.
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

// Reads each catalogue entry once and builds four things in step: the list lines, ItemBitCounts,
// LineSizes and the size filter. GroupReadReason stays empty unless not one item could be read;
// UnreadableCount tells of partial failures.
void frmWyLibExt::ListIndividualItems() {
    const int32_t n = dll::gResCatalogue.Count();
    IndividualCount = n;
    GroupReadReason.clear();
    if (n < 1) return;
    Busy = true;
    ItemBitCounts.assign(static_cast<size_t>(n), 0);
    LineSizes.assign(static_cast<size_t>(n), {0, 0});
    FilterSizes.clear();
    pix::forms::HourglassGuard hourglass;
    lisIcons.Clear();
    cboFilter.Clear();
    cboFilter.AddItem("All");
    // The distinct sizes, in order of width, then height, as numbers.
    std::set<std::pair<int32_t, int32_t>> sizes;
    // The lines listed as unreadable, and the first one's reason.
    std::string firstFailure;
    UnreadableCount = 0;
    FirstUnreadable.clear();
    // The lines, each with its item's position (nothing is read back from
    // its text), go into the list in one go.
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, i);
        // The increment counts each failure, while comparing its old value with 0 keeps the reason
        // of the first one alone.
        if (!item && UnreadableCount++ == 0) {
            firstFailure = item.reason();
            FirstUnreadable = "Ref " + ex::ZeroPad(i, 4) + ": " + firstFailure;
        }
        // An unreadable item keeps its place, said to be unreadable, with a
        // size of 000 x 000; it shows no picture.
        const int32_t w = item ? item->width : 0, h = item ? item->height : 0;
        const int32_t b = item ? item->bpp : 0;
        ItemBitCounts[static_cast<size_t>(i - 1)] = static_cast<int16_t>(b);
        lines.push_back(item ? ex::IndividualItemLine(i, b, item->isPng, w, h) : ex::UnreadableIndividualLine(i));
        // The size the line shows (a read item's zeros stand for 256).
        LineSizes[static_cast<size_t>(i - 1)] =
            item ? std::pair<int32_t, int32_t>{w == 0 ? 256 : w, h == 0 ? 256 : h} : std::pair<int32_t, int32_t>{0, 0};
        // Unreadable items put 0 x 0 into the set; being the smallest pair, it becomes the first
        // entry after "All".
        sizes.insert(LineSizes[static_cast<size_t>(i - 1)]);
    }
    // Line k keeps k + 1 as its item data, the 1-based catalogue position that LineItem hands
    // back.
    lisIcons.AddItems(
        lines.size(), [&lines](size_t k) -> const std::string& { return lines[k]; },
        [](size_t k) { return static_cast<int32_t>(k) + 1; });
    for (const auto& [w, h] : sizes) {
        cboFilter.AddItem(ex::SizeText(w, h));
        FilterSizes.push_back({w, h});
    }
    if (UnreadableCount == n) {
        // Nothing of the library could be read: nothing is listed, and the
        // caller says why.
        lisIcons.Clear();
        cboFilter.Clear();
        GroupReadReason = "No individual item of the library could be read: " + firstFailure;
        Busy = false;
        return;
    }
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
    // Choosing "All" runs cboFilter_Click, which fills gLibThumbItems with one cell per line. It
    // has to come before the line is selected, as ShowIndividualItem finds the item through those
    // cells, and after Busy is cleared, as the handler would otherwise return at once.
    cboFilter.SetListIndex(0);
    lisIcons.SetListIndex(0);
    lisIcons.SetFocus();
}

// k is a row of the visible list, which is also an index into gLibThumbItems. The preview is
// hidden first and shown again on success alone, so a failure leaves no picture of an earlier item
// standing.
void frmWyLibExt::ShowIndividualItem(int k) {
    picDisp.SetVisible(false);
    pix::forms::ListBox* list = VisibleList();
    if (!dll::gLibModule || !list || list->ListIndex() < 0 || k < 0 || k >= static_cast<int>(gLibThumbItems.size()))
        return;
    pix::forms::HourglassGuard hourglass;
    // In a filtered list row 0 may stand for, say, catalogue position 7; Ref carries that
    // position.
    const int32_t pos = gLibThumbItems[static_cast<size_t>(k)].Ref;
    // The individual view keeps its one picture in slot 0; in the group view the same vector has a
    // slot for each item.
    gLibItemPictures.assign(1, {});
    picDisp.Surface().ClearPicture();
    auto item = ex::FormIconInIndividual(*dll::gLibModule, dll::gResCatalogue, pos);
    if (!item) {
        Beep();
        return;
    }
    gLibIconImage = std::move(item.value());
    // cmdSelect_Click later reads this flag to refuse PNG items, so it must follow the item on
    // display.
    ShownItemIsPNG = gLibIconImage.isPng;
    gLibItemPictures[0] = std::make_shared<const ex::ItemPicture>(ex::PictureOfFileImage(gLibIconImage.fileImage));
    const ex::ItemPicture& p = *gLibItemPictures[0];
    if (p.empty()) {
        Beep();
        return;
    }
    ShowPicture(picDisp, p);
    picDisp.Move((picBase.ScaleWidth() - p.width) / 2, (picBase.ScaleHeight() - p.height) / 2);
    picDisp.SetVisible(true);
}

// Reads the item afresh and leaves gLibIconImage and the preview alone, so thumbnails can be made
// while an item stays shown.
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
    // An individual item is found by its row, through gLibThumbItems; a group item below by the
    // number stored with its line. With neither mode on, the click does nothing.
    if (!dll::gLibGroupMode && dll::gLibIndividualMode) {
        ShowIndividualItem(lisIcons.ListIndex());
        Busy = false;
        return;
    }
    if (!dll::gLibGroupMode) {
        Busy = false;
        return;
    }
    // Stored numbers count from 1. With no line highlighted LineItem gives 0, so index becomes -1,
    // which DispImageOfSelectedOnListForGroup answers with a beep and false.
    const int32_t index = LineItem(lisIcons, lisIcons.ListIndex()) - 1;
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
    // A shared empty picture lets p be a reference in both cases; slots from the item at which
    // OpenGroup stopped hold no pointer.
    static const ex::ItemPicture kNone;
    const ex::ItemPicture& p = gLibItemPictures[i] ? *gLibItemPictures[i] : kNone;
    if (p.empty()) {
        // Even without a picture the box takes the size that ItemWidth and ItemHeight give, 256 x
        // 256 for an unread item.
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

ex::LineSize frmWyLibExt::LineSizeOf(const pix::forms::ListBox& list, int line) const {
    // The size is found through the stored item number, not by parsing the line's text. ok stays
    // false for a line out of range or without an item.
    ex::LineSize s;
    const int32_t item = LineItem(list, line);
    if (item <= 0) return s;
    const size_t k = static_cast<size_t>(item - 1);
    if (dll::gLibGroupMode) {
        if (k >= OpenGroupData.group.entries.size()) return s;
        // An unreadable item's line shows 000 x 000.
        const bool read = k < ItemRead.size() && ItemRead[k];
        s.width = read ? ItemWidth(k) : 0, s.height = read ? ItemHeight(k) : 0;
    } else {
        if (k >= LineSizes.size()) return s;
        s.width = LineSizes[k].first, s.height = LineSizes[k].second;
    }
    // Set for an unreadable item's 0 x 0 as well: callers see a size that is known but zero, which
    // the filter can match and cmdSelect_Click turns away as below 8.
    s.ok = true;
    s.widthText = ex::ZeroPad(s.width, 3);
    s.heightText = ex::ZeroPad(s.height, 3);
    return s;
}

int32_t frmWyLibExt::LineItem(const pix::forms::ListBox& list, int line) {
    if (line < 0 || line >= list.ListCount()) return 0;
    return list.ItemData(line);
}

void frmWyLibExt::ShowGroupReadError() {
    std::string text = pix::ShownPath(LibraryFile) + vbCrLf + vbCrLf + "Error encountered in reading data for this group. ";
    if (!GroupReadReason.empty()) text += std::string(vbCrLf) + vbCrLf + GroupReadReason;
    pix::MsgBox(text, vbExclamation, pix::kAppTitle);
}

bool frmWyLibExt::OpenGroup(int32_t groupNo) {
    // Every item is read; an unreadable one or one that fails the size check
    // stops the reading there (its size message shown) and the group is
    // still listed. Entries naming one item share its bytes and its picture,
    // and the group stays within the library's budget of bytes and pixels:
    // beyond it nothing of the group is shown and the reason is kept.
    bool ok = true;
    // Emptied before anything can fail, so items and pictures of the group opened before cannot be
    // taken for this one's.
    OpenGroupData = {};
    ItemRead.clear();
    gLibItemPictures.clear();
    GroupReadReason.clear();
    if (!dll::gLibModule) return false;
    {
        pix::forms::HourglassGuard hourglass;
        auto g = ex::ReadGroupAt(*dll::gLibModule, dll::gResCatalogue, groupNo);
        if (!g) {
            GroupReadReason = g.reason();
            ClearGroupItems();
            return false;
        }
        OpenGroupData.group = std::move(g.value());
        const size_t count = OpenGroupData.group.entries.size();
        // A group too large to show is refused before any item is read.
        if (std::string refused = ex::GroupShowRefusal(*dll::gLibModule, dll::gResCatalogue, groupNo, OpenGroupData.group);
            !refused.empty()) {
            // The header and entries were already stored above; dropping them leaves no entry for
            // LineSizeOf or the size functions to find.
            OpenGroupData = {};
            GroupReadReason = std::move(refused);
            ClearGroupItems();
            return false;
        }
        std::unordered_map<uint16_t, size_t> firstOf;  // item id -> first entry naming it
        // The item, flag and picture vectors get their full length before reading starts. If it
        // stops at index 5 of 9 items, indexes 5 to 8 keep ItemRead false and an empty picture
        // pointer, and ListGroupItems shows them as unreadable.
        OpenGroupData.items.resize(count);
        ItemRead.assign(count, false);
        gLibItemPictures.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t id = OpenGroupData.group.entries[i].nId;
            // Items are entered in firstOf only after a successful read, so the shared one is
            // known to be read. If entries 0 and 3 both name id 5, entry 3 takes the bytes and
            // picture of entry 0 without a second read.
            if (const auto same = firstOf.find(id); same != firstOf.end()) {
                ex::ShareItem(OpenGroupData, i, same->second);
                ItemRead[i] = true;
                gLibItemPictures[i] = gLibItemPictures[same->second];
                continue;
            }
            auto item = ex::ReadGroupItem(*dll::gLibModule, dll::gResCatalogue, groupNo, OpenGroupData.group, i);
            if (!item) {
                // Matches the start of the reason text, so rewording that message where it is made
                // would silence this box. Other reasons are left to the caller through
                // GroupReadReason and the false result.
                if (item.reason().rfind("Length of bytes array", 0) == 0)
                    pix::MsgBox(pix::ShownPath(LibraryFile) + vbCrLf + vbCrLf + item.reason(), vbOKOnly,
                                pix::kAppTitle);
                GroupReadReason = item.reason();
                ok = false;
                break;
            }
            const size_t size = item->resource->size();
            // A resource shorter than its image start is clamped to a length of 0; unclamped, size
            // - start would wrap to a huge unsigned number.
            const size_t start = std::min(ex::ImageStart(OpenGroupData.group), size);
            const uint8_t* image = item->resource->data() + start;  // the bytes stay shared after the move below
            OpenGroupData.items[i] = std::move(item.value());
            ItemRead[i] = true;
            firstOf.emplace(id, i);
            gLibItemPictures[i] = std::make_shared<const ex::ItemPicture>(ex::PictureOfImage(image, size - start));
        }
    }
    // Runs after a partial failure too, so the items read so far can be used; the false result
    // lets the caller report the reason.
    ListGroupItems(groupNo);
    return ok;
}

void frmWyLibExt::ClearGroupItems() {
    // Nothing of the group is listed, so nothing of it can be saved or sent.
    lisIcons.Clear();
    lblIconGroupRef.SetCaption("");
    for (auto* b : {cmdSaveGroup, cmdSaveSeparate, cmdSaveOne, &cmdSelect[0], &cmdSelect[1], cmdUp, cmdDown})
        b->SetEnabled(false);
}

void frmWyLibExt::ListGroupItems(int32_t groupNo) {
    const size_t count = OpenGroupData.group.entries.size();
    if (count < 1) return;
    lisIcons.Clear();
    ItemBitCounts.assign(count, 0);
    int choice = 0;
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t bits = ItemRead[i] ? OpenGroupData.items[i].facts.bitCount : 0;
        ItemBitCounts[i] = static_cast<int16_t>(bits);
        lines.push_back(ItemRead[i] ? ex::GroupListLine(static_cast<int32_t>(i), bits, ItemIsPNG(i), ItemWidth(i),
                                                        ItemHeight(i))
                                    : ex::UnreadableGroupLine(static_cast<int32_t>(i)));
        // Picks the line to highlight. The first 32-wide item found replaces the default 0, and
        // after that an 8-bit one alone can take over: widths 16, 32, 32, 32 with 8, 4, 8 and 32
        // bits move choice from 0 to 1, then 2, where it stays. Unread items report 256 and do not
        // qualify.
        if (ItemWidth(i) == 32 && (choice == 0 || bits == 8)) choice = static_cast<int>(i);
    }
    lisIcons.AddItems(
        count, [&lines](size_t k) -> const std::string& { return lines[k]; },
        [](size_t k) { return static_cast<int32_t>(k) + 1; });
    lblIconGroupRef.SetCaption("Icon group ref " + std::to_string(groupNo) + "   (" +
                               ex::Counted(static_cast<int64_t>(count), "icon") + ")");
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

// The checks come before a file is written: a line highlighted, a known size, no PNG, 8 to 128
// pixels a side. The item then travels to the editor through a temporary file whose path goes to
// LoadFromExtract.
void frmWyLibExt::cmdSelect_Click(int index) {
    if (Busy) return;
    if (lisIcons.ListCount() == 0) {
        pix::MsgBox(kNoItem, vbOKOnly, pix::kAppTitle);
        return;
    }
    // Group items are listed in lisIcons alone, while an individual item may be highlighted in the
    // filtered list.
    pix::forms::ListBox* list = dll::gLibGroupMode ? &lisIcons : VisibleList();
    if (!list) return;
    if (list->ListIndex() < 0) {
        pix::MsgBox(kNoHighlight, vbOKOnly, pix::kAppTitle);
        return;
    }
    const ex::LineSize size = LineSizeOf(*list, list->ListIndex());
    if (!size.ok) return;
    if (ShownItemIsPNG) {
        pix::MsgBox("PNG item not allowed in editing screen.", vbOKOnly, pix::kAppTitle);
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
    // An empty path skips the writing: SaveGroupItemFile and SaveIndividualItemFile would take ""
    // as a request to ask the user for a path.
    const bool written = !path.empty() && (dll::gLibGroupMode ? SaveGroupItemFile(path) : SaveIndividualItemFile(path));
    if (!written) {
        if (!path.empty()) basWyMain::DeleteFileIfWritable(path);
        pix::MsgBox("Failed to save item to a temp file." + (SaveFailure.empty() ? "" : vbCrLf + SaveFailure),
                    vbOKOnly, pix::kAppTitle);
        return;
    }
    // Nothing loaded (the save question cancelled, or a failed load): the
    // window stays as it was, without the scratch file.
    if (LoadFromExtract && !LoadFromExtract(path, container, pix::dialogs::BaseNameOf(LibraryFile))) {
        // The main window may already have removed the file, so its existence is tested first.
        if (basWyMain::FileExists(path)) basWyMain::DeleteFileIfWritable(path);
        return;
    }
    if (index == 1) Unload();
}

void frmWyLibExt::cmdUp_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    // Wraps from the first line to the last; with nothing highlighted (-1) it also goes to the
    // last.
    list->SetListIndex(at > 0 ? at - 1 : list->ListCount() - 1);
}

void frmWyLibExt::cmdDown_Click() {
    if (Busy) return;
    pix::forms::ListBox* list = VisibleList();
    if (!list || list->ListCount() == 0) return;
    const int at = list->ListIndex();
    list->SetListIndex(at < list->ListCount() - 1 ? at + 1 : 0);
}

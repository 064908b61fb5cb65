// The multi-item manager's savers: one item as a file of its own, every
// item into a folder, and a 32-bpp item converted to PNG. The open file is
// never changed here.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/existing_files.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_format.h"
#include "multiitem/item_edit.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

#include <cstring>

using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

namespace {

// More files than this are split under a progress window with Cancel.
constexpr int64_t kManyItemFiles = 64;

}  // namespace

// Copies the PNG stream without decoding it, so pixels and extra chunks come out unchanged. False
// with `why` untouched means the item did not qualify (cursor file, index out of range, not a
// PNG); `why` is filled when the write itself fails.
bool frmWyIconMulti::SavePNGItemToFile(const std::string& destination, int32_t index, std::string* why) {
    // The item as listed, from the bytes the lists were made of: an icon
    // file's PNG stream, written as it stands.
    if (FileKind != 0 || index < 0 || static_cast<size_t>(index) >= ItemFile.ItemData.size()) return false;
    const pix::Bytes& item = ItemFile.ItemData[static_cast<size_t>(index)];
    // A PNG starts with 8 signature bytes, a 4-byte chunk length and the 4-byte chunk type, so
    // IHDR stands at bytes 12 to 15. The size test comes first: with fewer than 16 bytes the
    // memcmp would read past the item.
    if (item.size() < 16 || !ico::IsPngSignature(item.data(), item.size()) ||
        std::memcmp(item.data() + 12, "IHDR", 4) != 0)
        return false;
    const pix::Status written = pix::WriteFileAtomic(destination, item);
    if (!written && why) *why = written.reason();
    return written.ok();
}

// The pattern and the extend flag are passed in globals, so they are set just before the call.
// SplitSaveItems takes an empty return as no folder chosen and stops.
std::string frmWyIconMulti::GetFolderSpec(const std::string& pattern, const std::string& instruction) {
    gDialogText = pattern;
    gDirDialogExtend = false;
    // The items become icon (and PNG) or cursor files.
    return frmDirDialog::SelectDir(instruction, "", FileKind == 0 ? std::vector<std::string>{"ico", "png"}
                                                                  : std::vector<std::string>{"cur"});
}

// Settles the folder, the names, the user's consent and the treatment of existing files before the
// first write, so leaving at one of those points writes nothing. After that a file that fails is
// just not counted in `saved`, and the rest go on.
void frmWyIconMulti::SplitSaveItems() {
    if (ItemFile.IconDir.idCount < 1) return;
    const std::string folder = GetFolderSpec("", "");
    if (folder.empty()) return;
    const int32_t n = static_cast<int32_t>(ItemFile.Entries.size());
    const std::string base = basWyMain::ParsePath(gFileSpec, 5);
    // The files written, named once: the question shows the first of them,
    // and the same names are written. A PNG item of a cursor file makes no
    // file.
    std::vector<int32_t> items;
    // Runs in parallel with items: names[k] is the file of item items[k], and k is not an item
    // number. In a cursor file whose item 1 of 0, 1, 2 is a PNG, items becomes {0, 2}, so names[1]
    // belongs to item 2.
    std::vector<std::string> names;
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const bool png = k < Full.attributes.size() && Full.attributes[k].isPng;
        if (png && FileKind != 0) continue;
        items.push_back(i);
        names.push_back(mi::SplitItemFileName(folder, base, i, ItemFile.Entries[k], ItemFile.ItemData[k], FileKind));
    }
    if (pix::MsgBox("Individual files will be saved as " + pix::AnnouncedNames(names) + vbCrLf + "Totally " +
                        std::to_string(n) + " items on list." + vbCrLf + vbCrLf + "Proceed?",
                    vbYesNo + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(names);
    if (plan.stopped) return;
    const std::vector<size_t> chosen = plan.Indices();
    int32_t saved = 0;
    // One file of the plan; a protected file of that name is not replaced
    // (the writer refuses it), and the others are still written.
    const auto writeOne = [&](size_t k) {
        const int32_t i = items[k];
        const size_t at = static_cast<size_t>(i);
        const bool png = at < Full.attributes.size() && Full.attributes[at].isPng;
        // A PNG item here comes from an icon file, since the loop above left those of a cursor
        // file out; SavePNGItemToFile would refuse them.
        if (png ? SavePNGItemToFile(names[k], i) : ItemFile.WriteItemAsSingleFile(i, names[k], FileKind)) ++saved;
    };
    if (static_cast<int64_t>(chosen.size()) > kManyItemFiles) {
        // Many files: written under a progress window whose Cancel stops
        // the writing between two files.
        const frmWyProgressCancel::Outcome run = frmWyProgressCancel::Run(
            "Split", "file", static_cast<int64_t>(chosen.size()), [&](int64_t index) {
                // The run's index counts through chosen, which gives the position in names. True
                // is returned whether or not the file was written; a failure shows in the final
                // count.
                writeOne(chosen[static_cast<size_t>(index)]);
                return true;
            });
        if (run.cancelled) {
            Box("Canceled. " + std::to_string(saved) + " file(s) saved." + pix::KeptFilesNote(plan.kept));
            return;
        }
    } else {
        pix::forms::HourglassGuard hourglass;
        for (size_t k : chosen) writeOne(k);
    }
    Box(std::to_string(saved) + " file(s) saved." + pix::KeptFilesNote(plan.kept));
}

void frmWyIconMulti::cmdSplitSave_Click() {
    // A selection is required but not used further: the split covers the whole list.
    if (Busy || lisIcons[0].ListIndex() < 0 || RefuseWhileStale()) return;
    SplitSaveItems();
}

void frmWyIconMulti::cmdSaveAll_Click() {
    if (Busy || lisFullList.ListCount() == 0 || lisFullList.ListIndex() < 0 || RefuseWhileStale()) return;
    if (ItemFile.IconDir.idCount < 1) return;
    SplitSaveItems();
}

void frmWyIconMulti::SaveSelectedItem(const pix::forms::ListBox& list, bool fromFullList) {
    if (Busy || list.ListIndex() < 0 || RefuseWhileStale() || ItemFile.IconDir.idCount < 1) return;
    if (fromFullList && list.ListCount() == 0) return;
    int32_t W = 0, H = 0;
    const int32_t item = SelectedItem(list, W, H);
    if (item < 0 || static_cast<size_t>(item) >= Full.attributes.size()) return;
    const mi::ItemAttributes& a = Full.attributes[static_cast<size_t>(item)];
    const std::string base = basWyMain::ParsePath(gFileSpec, 5);
    const bool asPng = fromFullList && a.isPng;
    std::string name = fromFullList ? mi::FullListItemFileName(base, W, H, a.isPng, FileKind)
                                    : mi::PickItemFileName(base, W, H, a.entryBpp, FileKind);
    std::string filter = FileKind == 0 ? "Icon files (*.ico)|*.ico|" : "Cursor files (*.cur)|*.cur|";
    std::string ext = FileKind == 0 ? "ico" : "cur";
    if (asPng) filter = "PNG files (*.png)|*.png|", ext = "png";
    const std::string path = CommonDialog().ShowSave(this, name, filter, ext, true, "", 1, "", "Save Item");
    if (path.empty()) return;
    // Tested after the dialog, since the user can pick the source there; writing to it would
    // replace the whole file by one item.
    if (pix::IsSameFile(path, OriginalFileSpec)) {
        Box("Cannot extract to the original source file spec.");
        return;
    }
    bool ok = false;
    std::string failure;
    {
        pix::forms::HourglassGuard hourglass;
        ok = asPng ? SavePNGItemToFile(path, item, &failure) : ItemFile.WriteItemAsSingleFile(item, path, FileKind);
        if (!ok && !asPng) failure = ItemFile.LastError();
    }
    // There are three outcomes: saved, failed, and declined, where LastWriteDeclined holds and no
    // box is shown.
    if (ok) Box(pix::ShownPath(path) + vbCrLf + vbCrLf + "File saved successfully.", vbSystemModal + vbInformation);
    else if (!pix::LastWriteDeclined()) Box(pix::FileRefusal(path, "Failed to save to file.", failure));
}

void frmWyIconMulti::cmdSaveSingle_Click() { SaveSelectedItem(lisIcons[0], false); }
void frmWyIconMulti::cmdSaveItem_Click() { SaveSelectedItem(lisFullList, true); }

// Draws the 32-bpp item into an image and a mask picture, joins them with the alpha plane in
// WorkDIB and encodes the result as PNG. The two pictures, WorkDIB and gAlphaValues are shared
// work space, so what they held before is lost.
void frmWyIconMulti::ConvertSelectedItem(const pix::forms::ListBox& list) {
    if (Busy || list.ListIndex() < 0 || RefuseWhileStale() || ItemFile.IconDir.idCount < 1) return;
    int32_t W = 0, H = 0;
    const int32_t item = SelectedItem(list, W, H);
    if (item < 0 || static_cast<size_t>(item) >= Full.attributes.size()) return;
    const mi::ItemAttributes& a = Full.attributes[static_cast<size_t>(item)];
    if (a.isPng) return Box("Selected item is a PNG.");
    if (a.headerBpp != 32) return Box("Selected item is not of 32-BPP.");
    if (!gGdipAvailable) return Box("The Qt image plug-ins are missing, cannot proceed to add items.");
    std::string name = mi::ConvertedFileName(basWyMain::ParsePath(gFileSpec, 5), W, H, a.entryBpp);
    const std::string path =
        CommonDialog().ShowSave(this, name, "PNG files (*.png)|*.png|", "png", true, "", 1, "", "Save As PNG");
    if (path.empty()) return;
    if (pix::IsSameFile(path, gFileSpec)) return Box("Cannot extract to the original source file spec.");

    // The boxes come after the hourglass is gone.
    std::string refusal;
    int refusalStyle = vbSystemModal;
    bool saved = false;
    {
        pix::forms::HourglassGuard hourglass;
        pix::PictureBox& image = picImageX.Surface();
        pix::PictureBox& mask = picMaskX.Surface();
        image.ClearPicture();
        mask.ClearPicture();
        image.SetInnerSize(W, H);
        mask.SetInnerSize(W, H);
        ICONDIR dir;
        std::vector<ICONDIRENTRY> entries;
        // The read hands over the alpha through this global, and `alpha` refers to it, so it shows
        // what the read stored. Starting from 1 x 1 keeps an earlier item's plane from passing the
        // size test below: for a 32 x 32 item an untouched grid is refused.
        basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
        const pix::ByteGrid& alpha = basWyMain::gAlphaValues;
        if (const pix::Status read =
                basICOaaa::ReadIconEntry(ItemFile.ItemImage(item, true), image, mask, dir, entries, item, true, false,
                                         2, 1, 1, 0, 1);
            !read) {
            refusal = read.reason();
            refusalStyle = vbSystemModal + vbInformation;
        } else if (!alpha.allocated()) {
            refusal = "Failed to store alpha bytes.";
        } else if (alpha.width() != W || alpha.height() != H) {
            refusal = "Alpha bytes discrepant.";
        } else {
            // Opaque points keep their colours and alpha; transparent ones are white with alpha 0.
            WorkDIB.CreateBlankDIB(W, H, 32, kWhite, false);  // bottom-up rows
            // The blank is white, and the mask is white where transparent. For a colour byte of 60
            // at an opaque point, 255 AND 0 gives 0, then 0 XOR 60 gives 60. At a transparent
            // point 255 AND 255 stays 255, and XOR with a black image byte leaves it so. The AND
            // must come first, and the image must be black under the white mask.
            win::BitBlt(WorkDIB.DIBhDC(), 0, 0, W, H, mask.hDC(), 0, 0, win::SRCAND);
            win::BitBlt(WorkDIB.DIBhDC(), 0, 0, W, H, image.hDC(), 0, 0, win::SRCINVERT);
            const DIBPixelView px = clsWyDIB::MapDIBPixels(WorkDIB);
            // Alpha goes in after the blits, so what they left in the fourth byte does not matter.
            // The mask and alpha count rows from the top, the DIB from the bottom: with H = 32,
            // row 0 goes to row 31.
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x)
                    px(x, H - 1 - y).rgbReserved = win::GetPixel(mask.hDC(), x, y) != 0 ? 0 : alpha(x, y);
            saved = basWyGDIProc::SaveDIBWithEncoder(WorkDIB, path, 3);
            WorkDIB.ClearUp();
        }
        // Reached on the refusal paths too, so this item's plane does not stay behind in the
        // global.
        basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    }
    // An empty refusal means the picture was built, and `saved` then tells whether the encoder
    // wrote it.
    if (!refusal.empty()) return Box(refusal, refusalStyle);
    if (saved) Box(pix::ShownPath(path) + vbCrLf + vbCrLf + "File saved successfully.", vbSystemModal + vbInformation);
    else Box("Failed to save item to PNG.");
}

void frmWyIconMulti::cmdConvertICOToPNG_Click() { ConvertSelectedItem(lisIcons[0]); }
void frmWyIconMulti::cmdConvertItem_Click() { ConvertSelectedItem(lisFullList); }

// The multi-item manager's addition of an item from a one-item icon or
// cursor file or a PNG file, before or after the selected full-list line.
// Written as a removal is: a failed write changes nothing.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "iconfile/ico_format.h"
#include "multiitem/item_edit.h"
#include "platform/forms/control_style.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

void frmWyIconMulti::cmdAddItem_Click() {
    if (Busy || RefuseWhileStale()) return;
    // Without the items of the file held, a rewrite would drop them.
    if (ItemFile.IconDir.idCount < 1 || ItemFile.Entries.empty()) return;
    if (!gGdipAvailable) {
        Box("The Qt image plug-ins are missing, cannot proceed to add items.");
        return;
    }
    // A file that lists all the items a file can hold takes no other: said
    // before a file to add is asked for, as File > Add To says it.
    if (const std::string full = ico::FullDirectoryReason(static_cast<int64_t>(ItemFile.Entries.size()));
        !full.empty()) {
        Box(pix::FileRefusal(gFileSpec, "No item can be added to this file.", full), vbInformation | vbSystemModal);
        return;
    }
    std::string name;
    const std::string path =
        CommonDialog().ShowOpen(this, name, FileKind == 0 ? "(*.ico)|*.ico|(*.png)|*.png" : "(*.cur)|*.cur", false,
                                true, false, false, 1, "", "", "", "Add Item", 0);
    if (path.size() < 5) return;
    const mi::IncomingItem incoming =
        mi::PrepareIncomingItem(path, FileKind, Full, ItemFile.Entries, WorkDIB);
    if (!incoming.check.ok) {
        // The box names the incoming file, says nothing was added, and why.
        if (!incoming.check.message.empty())
            Box(pix::FileRefusal(path, "No item was added.", incoming.check.message), incoming.check.style);
        return;
    }
    pix::forms::HourglassGuard hourglass;
    int32_t w = 0, h = 0;
    const int32_t selected = SelectedItem(lisFullList, w, h);
    // Without a selected line the item goes last.
    const int32_t p = selected < 0 ? static_cast<int32_t>(ItemFile.Entries.size())
                                   : selected + (optAddBeforeAfter[0].Value() ? 0 : 1);
    if (!ItemFile.WriteArranged(gFileSpec, MultiItemFile::OrderInserting(ItemFile.Entries.size(), p),
                                &incoming.entry, &incoming.data, ItemFile.Listed())) {
        if (RefusedAsChanged()) return;
        // No to the replace question: the file stays, nothing more is said.
        if (pix::LastWriteDeclined()) return;
        // Nothing was inserted: the image held, the lists and the file agree.
        Box(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "Failed to save back to original file with inserted new item." +
            Why(ItemFile.LastError()));
        return;
    }
    if (!ReloadAfterRewrite("An error has occurred in loading.")) return;
    BuildFullList();
    if (p < lisFullList.ListCount()) lisFullList.SetListIndex(p);
}

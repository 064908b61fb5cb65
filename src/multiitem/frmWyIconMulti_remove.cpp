// The multi-item manager's removal of the selected full-list item. The
// rewrite edits a copy of the held image and writes it atomically; only a
// written file replaces the image held, so a failed write changes nothing.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "multiitem/item_edit.h"
#include "platform/forms/control_style.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

using namespace frmWyIconMulti_parts;
namespace mi = pix::multiitem;

void frmWyIconMulti::cmdRemoveItem_Click() {
    if (Busy || lisFullList.ListCount() == 0 || lisFullList.ListIndex() < 0) return;
    if (RefuseWhileStale()) return;
    if (lisFullList.ListCount() == 1) {
        Box("Cannot delete last item in file.");
        return;
    }
    if (ItemFile.IconDir.idCount < 1) return;
    if (ItemFile.IconDir.idCount == 1) {
        Box("Not allowed to delete the last icon in file");
        return;
    }
    const std::string kind = FileKind == 0 ? "icon" : "cursor";
    if (pix::MsgBox("Permanently remove the selected " + kind + " from the multi-" + kind + " file." + vbCrLf +
                        pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + "Remove this item from the file for good?" + vbCrLf + vbCrLf,
                    vbYesNo + vbDefaultButton2 + vbSystemModal, pix::kAppTitle) != vbYes)
        return;
    pix::forms::HourglassGuard hourglass;
    int32_t w = 0, h = 0;
    const int32_t item = SelectedItem(lisFullList, w, h);
    const int p = lisFullList.ListIndex();
    if (item < 0 || ItemFile.Entries.size() <= 1) return;
    if (!ItemFile.WriteArranged(gFileSpec, MultiItemFile::OrderWithout(ItemFile.Entries.size(), item), nullptr,
                                nullptr, ItemFile.Listed())) {
        if (RefusedAsChanged()) return;
        // No to the replace question: the file stays, nothing more is said.
        if (pix::LastWriteDeclined()) return;
        // The file and the image held stay as they were: the user may try again.
        Box("Failed to update the file for this item." + Why(ItemFile.LastError()));
        return;
    }
    if (!ReloadAfterRewrite("An error has occurred in reloading.")) return;
    BuildFullList();
    const int line = mi::LineAfterRemoval(p, lisFullList.ListCount());
    pix::DoEvents();
    if (line >= 0) {
        Busy = true;
        lisFullList.SetListIndex(line);
        Busy = false;
        lisFullList_Click();
    }
}

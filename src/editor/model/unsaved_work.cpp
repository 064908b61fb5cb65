#include "editor/model/unsaved_work.h"

#include "editor/model/kept_file.h"
#include "platform/msgbox.h"

namespace pix::editor {

bool HoldsUnsavedWork(const ContainerRecord& r) {
    if (!r.HasIcon) return false;
    if (r.Changed || r.NotFromIconFile) return true;
    return r.Kept && !HoldsKeptItem(r.FileSpec, *r.Kept);
}

std::string SaveQuestion(const std::string& text) {
    if (text.empty()) return "Save current icon to file?";
    return "Save current icon to file?\r\n\r\n" + text + "\r\n";
}

std::string TargetUnsavedQuestion() { return "You have not saved the icon in target container yet.  Proceed anyway?"; }

SaveAnswer SaveAnswerFor(int messageBoxAnswer, bool saveAsAbandoned, bool saveFailed) {
    if (messageBoxAnswer == vbNo) return SaveAnswer::DontSave;
    if (messageBoxAnswer != vbYes) return SaveAnswer::Cancel;
    if (saveAsAbandoned || saveFailed) return SaveAnswer::SaveNotDone;
    return SaveAnswer::Saved;
}

}  // namespace pix::editor

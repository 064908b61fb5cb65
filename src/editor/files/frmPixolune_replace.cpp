// The program's one question before a single write replaces a file that is
// there. The atomic writer (platform/fileio.h) asks it for every single
// write, once the new contents wait beside the file; the window answers
// from the file as it is now, the new contents and its containers.
#include <QApplication>
#include <QThread>

#include "app/basWyGlobals.h"
#include "editor/files/replace_question.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace ed = pix::editor;

pix::Status frmPixolune::AskBeforeReplacing(const pix::ReplaceRequest& request) {
    // Only the windows' thread asks; a write elsewhere is no user's command.
    if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        !app || QThread::currentThread() != app->thread())
        return {};
    // What is written: its kind, and for an icon file its items.
    const ed::FileOnDiskNow written = ed::LookAtFile(request.contents);
    ed::IconFileImage newItems;
    if (written.icon) (void)ed::ReadIconDirectory(request.contents, newItems);
    ed::FileOnDiskNow now = ed::LookAtFile(request.target);
    for (;;) {
        // A file gone meanwhile is written over nothing.
        if (!now.state.present) return {};
        std::vector<ed::FileHolder> holders;
        for (int i = 0; i < 6; ++i) {
            const ContainerRecord& r = Record(i);
            if (!r.HasIcon || !ed::HasOwnFile(r) || !pix::IsSameFile(r.FileSpec, request.target)) continue;
            ed::FileHolder h = ed::HolderOf(r, i + 1, ContainerHoldsUnsavedWork(i), now, request.target, newItems);
            h.beingSaved = SavingIconOnView && i == CurrentContainer();
            holders.push_back(h);
        }
        // The animation on the animated-cursor screen, read from the file or
        // last saved to it.
        if (AniFrames.FrameCount() >= 1 && !AniFilePath.empty() && pix::IsSameFile(AniFilePath, request.target)) {
            ed::FileHolder h = ed::AnimationHolder(AniHoldsUnsavedWork());
            h.beingSaved = SavingAnimation;
            holders.push_back(h);
        }
        if (request.rewriteOfListed && !ed::RewriteMustAsk(holders, now)) return {};
        // The question comes with the normal pointer, whatever the command showed.
        const bool busy = QApplication::overrideCursor() != nullptr;
        if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = pix::MsgBox(ed::ReplaceQuestionText(request.path, now, written, holders),
                                       vbYesNo | vbQuestion | vbDefaultButton2);
        if (busy) QApplication::restoreOverrideCursor();
        if (answer != vbYes) return pix::Fail(pix::kReplaceDeclined);
        // The answer is about the file the question described.
        ed::FileOnDiskNow after = ed::LookAtFile(request.target);
        if (after.state.Same(now.state)) return {};
        now = std::move(after);
    }
}

void frmPixolune::TieContainersAfterRewrite(const std::string& path) {
    ed::IconFileImage image;
    if (!ed::ReadIconDirectory(path, image)) return;
    // No container is the one whose icon was written: each follows its item.
    ed::TieContainersToFile(Workspace().Records(), -1, path, image,
                            [this, &path](int32_t index) { return GetIconEntryInfo(path, index); });
    InvalidateMenuState();
}

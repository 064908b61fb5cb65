// The program's one question before a single write replaces a file that is
// there. The atomic writer (platform/fileio.h) asks it for every single
// write, once the new contents wait beside the file; the window answers
// from the file as it is now, the new contents and its containers.
#include <QApplication>
#include <QThread>

#include "app/basWyGlobals.h"
#include "editor/files/icon_entry_info.h"
#include "editor/files/replace_question.h"
#include "editor/model/kept_file.h"
#include "iconfile/ico_parts.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace ed = pix::editor;

namespace {

// What the question is built from: the file as it is now and the new
// contents beside it, looked at within the limit.
struct TwoLooks {
    ed::FileOnDiskNow now, written;
    ed::IconFileImage newItems;
};
pix::Known<TwoLooks> LookAtBoth(const pix::ReplaceRequest& request) {
    return pix::AnswerWithin<TwoLooks>({request.target, [target = request.target, contents = request.contents] {
                                            TwoLooks l;
                                            l.written = ed::LookAtFile(contents);
                                            if (l.written.icon) (void)ed::ReadIconDirectory(contents, l.newItems);
                                            l.now = ed::LookAtFile(target);
                                            return l;
                                        }});
}
pix::Known<ed::FileOnDiskNow> LookAtTarget(const std::string& target) {
    return pix::AnswerWithin<ed::FileOnDiskNow>({target, [target] { return ed::LookAtFile(target); }});
}

// The wait that ended without the file's answer: its silence, or the
// user's Cancel (the file may have answered: the program was working).
pix::Status DidNotAnswer(const std::string& path) {
    if (pix::answers::UserLeft()) return pix::Fail(pix::kWriteCanceled);
    return pix::Fail(pix::ShownPath(path) + " " + pix::answers::DidNotAnswerWithin() + ". Nothing was written.");
}

}  // namespace

pix::Status frmPixolune::AskBeforeReplacing(const pix::ReplaceRequest& request) {
    // Only the windows' thread asks; a write elsewhere is no user's command.
    if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        !app || QThread::currentThread() != app->thread())
        return {};
    // What is written (its kind, and for an icon file its items), and the
    // file as it is now.
    pix::Known<TwoLooks> looks = LookAtBoth(request);
    if (!looks.IsKnown()) return DidNotAnswer(request.target);
    const ed::FileOnDiskNow written = looks.Value().written;
    const ed::IconFileImage newItems = std::move(looks.Value().newItems);
    ed::FileOnDiskNow now = std::move(looks.Value().now);
    // Which containers hold this file: every container's file asked at
    // once, under one limit. One that does not answer is neither this file
    // nor another: the question names it.
    std::vector<int> own;
    std::vector<std::string> ownPaths;
    for (int i = 0; i < 6; ++i) {
        const ContainerRecord& r = Record(i);
        if (!r.HasIcon || !ed::HasOwnFile(r)) continue;
        own.push_back(i);
        ownPaths.push_back(r.FileSpec);
    }
    // The animation on the animated-cursor screen, read from its file or
    // last saved to it, asked with them (the last one); one that does not
    // answer is not named.
    const bool animationFile = AniFrames.FrameCount() >= 1 && !AniFilePath.empty();
    if (animationFile) ownPaths.push_back(AniFilePath);
    const std::vector<pix::SameFileAnswer> same = pix::SameFilesWithin(ownPaths, request.target);
    std::vector<int> holding, notKnown;
    for (size_t k = 0; k < own.size(); ++k) {
        if (same[k] == pix::SameFileAnswer::Same) holding.push_back(own[k]);
        else if (same[k] == pix::SameFileAnswer::NoAnswer) notKnown.push_back(own[k] + 1);
    }
    const bool animationHolds = animationFile && same.back() == pix::SameFileAnswer::Same;
    for (;;) {
        // A file whose look cannot tell whether it is there is not written
        // over; one gone meanwhile is written over nothing.
        if (now.state.CannotTell())
            return pix::Fail(pix::NothingWrittenReason(pix::LookThatFailed(now.state.lookError)));
        if (!now.state.present) return {};
        // What each holder's item is in the file now: all looked for at once.
        std::vector<std::pair<std::string, KeptFile>> files;
        std::vector<int> asked(holding.size(), -1);
        for (size_t k = 0; k < holding.size(); ++k) {
            const ContainerRecord& r = Record(holding[k]);
            if (!r.Kept) continue;
            asked[k] = static_cast<int>(files.size());
            files.emplace_back(request.target, *r.Kept);
        }
        // The file the user writes: within the road's limit.
        const std::vector<ed::KeptFileCheck> checks = files.empty() ? std::vector<ed::KeptFileCheck>{}
                                                                    : ed::CheckKeptFiles(files, pix::kLimitOfTheRoad);
        std::vector<ed::FileHolder> holders;
        for (size_t k = 0; k < holding.size(); ++k) {
            const int i = holding[k];
            const std::optional<ed::KeptFileCheck> itemNow =
                asked[k] < 0 ? std::nullopt : std::optional(checks[static_cast<size_t>(asked[k])]);
            ed::FileHolder h = ed::HolderOf(Record(i), i + 1, static_cast<bool>(UnsavedWorkGiven(i, itemNow)), now,
                                            itemNow, newItems);
            h.beingSaved = SavingIconOnView && i == CurrentContainer();
            holders.push_back(h);
        }
        if (animationHolds) {
            ed::FileHolder h = ed::AnimationHolder(AniHoldsUnsavedWork());
            h.beingSaved = SavingAnimation;
            holders.push_back(h);
        }
        if (request.rewriteOfListed && !ed::RewriteMustAsk(holders, now, notKnown)) return {};
        // The question comes with the normal pointer, whatever the command showed.
        const bool busy = QApplication::overrideCursor() != nullptr;
        if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = pix::MsgBox(ed::ReplaceQuestionText(request.path, now, written, holders, notKnown),
                                       vbYesNo | vbQuestion | vbDefaultButton2);
        if (busy) QApplication::restoreOverrideCursor();
        if (answer != vbYes) return pix::Fail(pix::kReplaceDeclined);
        // The answer is about the file the question described.
        pix::Known<ed::FileOnDiskNow> after = LookAtTarget(request.target);
        if (!after.IsKnown()) return DidNotAnswer(request.target);
        if (after.Value().state.Same(now.state)) return {};
        // A file that could not be read now is not another file: the road
        // stops with the reason, and the question is not asked again.
        const std::string& unreadable =
            after.Value().state.unreadable.empty() ? after.Value().unreadable : after.Value().state.unreadable;
        if (!unreadable.empty()) return pix::Fail(pix::ReasonSentence(unreadable) + " Nothing was written.");
        if (after.Value().state.CannotTell())
            return pix::Fail(pix::NothingWrittenReason(pix::LookThatFailed(after.Value().state.lookError)));
        now = std::move(after).Value();
    }
}

void frmPixolune::TieContainersAfterRewrite(const std::string& path) {
    // The file as rewritten, and each entry's size and depth, read within
    // the limit; a file that does not answer leaves every container as it
    // was (its own looks decide later).
    struct Rewritten {
        ed::IconFileImage image;
        pix::Bytes bytes;  // its header, directory and items, as read
    };
    const pix::Known<std::shared_ptr<Rewritten>> read =
        pix::AnswerWithin<std::shared_ptr<Rewritten>>({path, [path]() -> std::shared_ptr<Rewritten> {
            auto r = std::make_shared<Rewritten>();
            if (!ed::ReadIconDirectory(path, r->image)) return nullptr;
            r->bytes = ico::ReadIconFileParts(path).bytes;
            return r;
        }});
    if (!read.IsKnown() || !read.Value()) return;
    const Rewritten& file = *read.Value();
    // No container is the one whose icon was written: each follows its item.
    ed::TieContainersToFile(Workspace().Records(), -1, path, file.image,
                            [&file](int32_t index) { return ed::IconEntryInfoOf(file.bytes, index); });
    InvalidateMenuState();
}

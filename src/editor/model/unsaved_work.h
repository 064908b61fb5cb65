// Unsaved work: the one rule that says whether replacing a container's
// content loses something, and why; the question asked before it is
// replaced, and what its answers mean. The rule is about the content alone:
// which panel is on view and which command brings the next content play no
// part.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "editor/model/kept_file.h"

namespace pix::editor {

// Why a container's content is not known to be kept anywhere. The first two
// are about the content; the others about its file, for content the user
// never touched.
enum class UnsavedReason : int16_t {
    None,           // nothing to lose
    Edited,         // edited since it came in or was last written to its own file
    MadeHere,       // made here (an import, a capture, a paste) and kept nowhere
    FileRewritten,  // its file was written since and no longer holds it in its place
    FileMissing,    // its file is gone
    CannotRead,     // its file cannot be read (why: the system's reason)
    NoAnswer,       // its file did not answer in time
};
struct UnsavedWork {
    UnsavedReason reason = UnsavedReason::None;
    std::string why;  // for CannotRead
    explicit operator bool() const { return reason != UnsavedReason::None; }
    // Whether only the file changed (the content is as it was read).
    bool FileOnly() const { return reason != UnsavedReason::None && reason != UnsavedReason::Edited &&
                                   reason != UnsavedReason::MadeHere; }
};

// The rule on a record and, for content that came unedited from its file,
// what that file holds now (`fileNow`; nothing: not asked): content edited
// since it came in or was last written to its own file (`Changed`), content
// made here that no file or source holds (`NotFromIconFile`: an import, a
// screen capture, a new icon made by a paste), or content whose file no
// longer holds it as this container last read or wrote it (`Kept`, compared
// with the file on disk: another container, another command or another
// program wrote that file or item since; or it is gone, cannot be read, or
// did not answer). Content that came in unedited from a file that still
// holds it, or from a source the user can fetch again (an extractor, the
// Icons List, a frame of an animated cursor), holds nothing to lose, nor
// does a new blank icon.
UnsavedWork UnsavedWorkFrom(const ContainerRecord& r, const std::optional<KeptFileCheck>& fileNow);
// Whether `r` needs its file read to decide (it keeps one and its content
// is as kept).
bool NeedsFileLook(const ContainerRecord& r);

// The rule with the file read as the window reads it: off the caller's
// thread, waiting at most `limit` (CheckKeptFiles); a file that does not
// answer by then is NoAnswer. The six containers' files are read at once.
UnsavedWork UnsavedWorkOf(const ContainerRecord& r, std::chrono::milliseconds limit = pix::kFileAnswerLimit);
std::array<UnsavedWork, 6> UnsavedWorkOfAll(const std::array<ContainerRecord, 6>& records,
                                            std::chrono::milliseconds limit = pix::kFileAnswerLimit);

// What happened to the file, as a phrase after its name ("was written
// since this icon was read from it, and no longer holds it", "is gone",
// "cannot be read (Input/output error)", "did not answer within a
// second"); "" for the reasons about the content.
std::string FilePhrase(const UnsavedWork& work);

// The question asked before a container's unsaved work is replaced, with
// the caller's text when given; Yes saves the icon first (Save As).
std::string SaveQuestion(const std::string& text);
// The same for the reason found: when only the file changed, the question
// names the file (`path`) and says what happened to it instead of asking
// about an icon the user never touched.
std::string SaveQuestion(const std::string& text, const UnsavedWork& work, const std::string& path);

// The question of a copy into another container that holds unsaved work
// (the icon on view is the one copied, so the target is not shown and
// cannot be saved first): Yes replaces it, No keeps it.
std::string TargetUnsavedQuestion();

// Answers of the save question. Callers go on only with Saved and DontSave.
enum class SaveAnswer : int16_t { Cancel = 0, SaveNotDone = 1, Saved = 2, DontSave = 3 };

// The answer once the user answered the question (vbYes, vbNo or vbCancel)
// and, after Yes, the Save As ran: abandoned, or went ahead but failed to
// write. A save that failed is never "saved": the caller must stop.
SaveAnswer SaveAnswerFor(int messageBoxAnswer, bool saveAsAbandoned, bool saveFailed);

// Whether the command that asked may replace the content now.
inline bool MayGoOn(SaveAnswer a) { return a == SaveAnswer::Saved || a == SaveAnswer::DontSave; }

}  // namespace pix::editor

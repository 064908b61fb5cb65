// Unsaved work: the one rule that says whether replacing a container's
// content loses something, the question asked before it is replaced, and
// what its answers mean. The rule is about the content alone: which panel is
// on view and which command brings the next content play no part.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"

namespace pix::editor {

// Whether container `r` holds work that nothing keeps: content edited since
// it came in or was last written to its own file (`Changed`), content made
// here that no file or source holds (`NotFromIconFile`: an import, a screen
// capture, a new icon made by a paste), or content whose file no longer
// holds it as this container last read or wrote it (`Kept`, compared with
// the file on disk now: another container, another command or another
// program wrote that file or item since). Content that came in unedited
// from a file that still holds it, or from a source the user can fetch
// again (an extractor, the Icons List, a frame of an animated cursor),
// holds nothing to lose, nor does a new blank icon.
bool HoldsUnsavedWork(const ContainerRecord& r);

// The question asked before a container's unsaved work is replaced, with
// the caller's text when given; Yes saves the icon first (Save As).
std::string SaveQuestion(const std::string& text);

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

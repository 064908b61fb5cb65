// The plain rules of the current-icon store: the actual-size composite of
// image and mask over the screen colour, the container thumbnail's size, and
// the decisions around offering the current icon for saving.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "platform/gdi.h"

namespace pix::editor {

// The screen colour behind every actual-size composite.
constexpr win::COLORREF kScreenColor = 0xC0C0C0;
// The side of the box a container thumbnail fits into.
constexpr int32_t kThumbnailBox = 48;

// Composite of a w x h icon: the screen colour, ANDed with the mask, XORed
// with the image (all four bytes, as the blits do). A black mask shows the
// image colour; a white mask shows the screen colour inverted by the image.
// `out` must be a 32-bpp bitmap of at least w x h; the sources too.
void ComposeOverScreen(const win::Bitmap& image, const win::Bitmap& mask, int32_t width, int32_t height,
                       win::Bitmap& out, win::COLORREF screen = kScreenColor);

struct Size {
    int32_t width = 0, height = 0;
};
// The thumbnail of a w x h composite: itself when neither side exceeds 48,
// else fitted into 48 x 48 (64x32 gives 48x24, 100x30 gives 48x14).
Size ThumbnailSize(int32_t width, int32_t height);

// The caption under a container thumbnail: "48x48".
std::string SizeCaption(int32_t width, int32_t height);

// Whether the current icon must be offered for saving before it is replaced.
bool NeedsSavePrompt(bool iconsListShown, const ContainerRecord& current);

// Whether a container holds work that no file keeps: an edited icon, or a
// picture that came from elsewhere than an icon file.
bool HoldsUnsavedWork(const ContainerRecord& r);

// The question of AskSaveCurrentIcon, with the caller's text when given.
std::string SaveQuestion(const std::string& text);

// Answers of AskSaveCurrentIcon. Callers go on only with Saved and DontSave.
enum class SaveAnswer : int16_t { Cancel = 0, SaveNotDone = 1, Saved = 2, DontSave = 3 };

// The answer once the user answered the question (vbYes, vbNo or vbCancel)
// and, after Yes, the Save As ran: abandoned, or went ahead but failed to
// write. A save that failed is never "saved": the caller must stop.
SaveAnswer SaveAnswerFor(int messageBoxAnswer, bool saveAsAbandoned, bool saveFailed);

}  // namespace pix::editor

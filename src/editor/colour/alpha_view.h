// The alpha hold view (the icon shown with its alpha over silver while a
// button is held, its true colours put back on release) and the rules of the
// Alpha menu: which items are enabled, what is asked first, and what the
// record becomes after the alpha editor's answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::colour {

// Messages of the hold view.
inline constexpr const char* kNoIconInEditingArea = "No icon in editing area yet.";
inline constexpr const char* kIconWithoutAlpha = "Current icon is without alpha channel.";
inline constexpr const char* kAlphaCopyFailed = "Failed to copy alpha values for current icon.";
inline constexpr const char* kAlphaMissing = "Original alpha values for current icon missing/removed.";

// Why a press of the hold-view button shows nothing ("" when it may go on).
std::string HoldViewRefusal(bool canvasHasPicture, const ContainerRecord& rec);

// The hold view itself. A press keeps the image's true colours and turns the
// image into the blend over silver with transparent pixels black; the
// release puts the kept pixels back byte for byte.
class AlphaHoldView {
public:
    // `shown` (32 bpp, at least w x h) receives the blend over silver, as the
    // actual-size preview and the canvas show it. False (nothing kept, the
    // image untouched) when the alpha grid is not w x h or a picture is
    // smaller than the icon.
    bool Press(win::Bitmap& image, const win::Bitmap& mask, const pix::ByteGrid& alpha, int32_t w, int32_t h,
               win::Bitmap& shown);
    // Puts the kept colours back; false when nothing was kept (or the image
    // changed its size since) and the image is left alone.
    bool Release(win::Bitmap& image);
    bool Holding() const { return kept_ != nullptr; }
    void Forget() { kept_.reset(); }

private:
    std::unique_ptr<win::Bitmap> kept_;
};

// Items of the Alpha menu.
enum AlphaItem : int { kAlphaEditor = 0, kAlphaTo24 = 1 };

bool AlphaItemEnabled(int index, const ContainerRecord& rec);
// The question asked before the editor opens on an icon without a visible
// alpha ("" when none is asked).
std::string AlphaProceedQuestion(const ContainerRecord& rec);

// The question before an icon is turned into 24 bpp with its alpha look kept.
std::string ConvertTo24Question();
// Turns a w x h icon with alpha into one without: each opaque pixel becomes
// its blend over silver; pixels of alpha 25 or less, and those the mask
// already marks transparent, become transparent (white mask, black colour).
bool ConvertKeepingAlphaLook(win::Bitmap& image, win::Bitmap& mask, const pix::ByteGrid& alpha, int32_t w, int32_t h);

// The record after the editor answered "1" (converted to 24 bpp; the
// picture's colour class given), "2" (alpha updated) or "3" (alpha
// created). Other answers leave it as it was; answers whether it changed.
bool ApplyAlphaEditorAnswer(ContainerRecord& rec, const std::string& answer, int32_t colourClass);

}  // namespace pix::colour

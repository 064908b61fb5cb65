#include "editor/ani/ani_frame_store.h"

#include <utility>

namespace pix::editor {

AniPicture MakeFilledAniPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    auto pic = std::make_shared<pix::codec::Picture>();
    pic->width = width;
    pic->height = height;
    pic->bgra.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pic->bgra.size(); i += 4) {
        pic->bgra[i] = b;
        pic->bgra[i + 1] = g;
        pic->bgra[i + 2] = r;
        pic->bgra[i + 3] = 255;
    }
    return pic;
}

void AniFrameStore::InitANIFrameArrays() {
    const AniPicture black = MakeFilledAniPicture(32, 32, 0, 0, 0);
    const AniPicture white = MakeFilledAniPicture(32, 32, 255, 255, 255);
    AniFrameImages.assign(1, black);
    AniFrameMasks.assign(1, white);
    AniFrameAlphas.assign(1, white);
}

void AniFrameStore::GrowFrameArrays() {
    AniFrameImages.emplace_back();
    AniFrameMasks.emplace_back();
    AniFrameAlphas.emplace_back();
}

void AniFrameStore::InsertFrameSlot(int p) {
    const int n = FrameCount();
    if (n < 1) return;
    if (n == 1)
        p = 1;  // a single slot is the new frame's only place
    else if (p < 1 || p > n)
        return;
    for (int i = n; i > p; --i) {
        AniFrameImages[i] = std::move(AniFrameImages[i - 1]);
        AniFrameMasks[i] = std::move(AniFrameMasks[i - 1]);
        AniFrameAlphas[i] = std::move(AniFrameAlphas[i - 1]);
    }
    const AniPicture white = MakeFilledAniPicture(FrameWidth, FrameHeight, 255, 255, 255);
    AniFrameImages[p] = MakeFilledAniPicture(FrameWidth, FrameHeight, 0, 0, 0);
    AniFrameMasks[p] = white;
    AniFrameAlphas[p] = white;
}

bool AniFrameStore::StoreFrame(int p, AniPicture image, AniPicture mask, AniPicture alpha) {
    const int n = FrameCount();
    if (n == 0 || p < 1 || p > n) return false;
    for (const AniPicture* pic : {&image, &mask, &alpha})
        if (!*pic || (*pic)->width != FrameWidth || (*pic)->height != FrameHeight) return false;
    AniFrameImages[p] = std::move(image);
    AniFrameMasks[p] = std::move(mask);
    AniFrameAlphas[p] = std::move(alpha);
    return true;
}

void AniFrameStore::RemoveFrameSlot(int p) {
    const int n = FrameCount();
    if (n == 0 || p < 1 || p > n) return;
    AniFrameImages.erase(AniFrameImages.begin() + p);
    AniFrameMasks.erase(AniFrameMasks.begin() + p);
    AniFrameAlphas.erase(AniFrameAlphas.begin() + p);
}

void AniFrameStore::SwapFrameSlots(int d, int p) {
    const int n = FrameCount();
    if (n == 0 || p < 1 || p > n) return;
    const int k = d == 1 ? p - 1 : p + 1;
    // The placeholder never takes part in a swap.
    if (k < 1 || k > n) return;
    std::swap(AniFrameImages[p], AniFrameImages[k]);
    std::swap(AniFrameMasks[p], AniFrameMasks[k]);
    std::swap(AniFrameAlphas[p], AniFrameAlphas[k]);
}

}  // namespace pix::editor

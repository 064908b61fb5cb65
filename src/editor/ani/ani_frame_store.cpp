/*
 * Builds and rearranges the three picture arrays, applying each change to all three at the same
 * index so that they stay equally long. The frame count is derived from the image array's length,
 * so growing the arrays raises it at once; an insertion is therefore GrowFrameArrays first, then
 * InsertFrameSlot to shift and fill. The record vector is left to the caller. The functions at the
 * end take a snapshot of the store and later compare the store with it.
 */
#include "editor/ani/ani_frame_store.h"

#include <utility>

namespace pix::editor {

AniPicture MakeFilledAniPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    auto pic = std::make_shared<pix::codec::Picture>();
    pic->width = width;
    pic->height = height;
    pic->bgra.resize(static_cast<size_t>(width) * height * 4);
    // Pixels are stored blue, green, red, alpha; a 32 x 32 picture takes 4096 bytes.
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
    // The new elements are null pointers until InsertFrameSlot fills or shifts over them.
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
    // Works from the top down so that each picture moves out before its slot is overwritten. With
    // 3 frames grown to 4 and p = 2, slot 3 goes to 4, 2 goes to 3, and 2 is then filled.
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
    // All three are checked before any is stored, so a refused call leaves the old frame whole.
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
    // No - 1 here: index 0 is the placeholder, so frame p lies at p.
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

bool SameAniPicture(const AniPicture& a, const AniPicture& b) {
    // Also covers two null pictures, and spares the byte comparison for frames that still share
    // their picture.
    if (a == b) return true;
    if (!a || !b) return false;
    return a->width == b->width && a->height == b->height && a->premultiplied == b->premultiplied &&
           a->bgra == b->bgra;
}

namespace {

bool SamePictures(const std::vector<AniPicture>& a, const std::vector<AniPicture>& b, size_t from) {
    // Equal lengths are needed before b can be indexed along with a.
    if (a.size() != b.size()) return false;
    for (size_t i = from; i < a.size(); ++i)
        if (!SameAniPicture(a[i], b[i])) return false;
    return true;
}

}  // namespace

AniSavedFrames SavedFramesOf(const AniFrameStore& store, const std::string& name, const std::string& artist) {
    AniSavedFrames s;
    // Copies references, not pixels; the snapshot holds because a changed frame gets a new picture
    // instead of new bytes in the old one.
    s.images = store.AniFrameImages;
    s.masks = store.AniFrameMasks;
    s.alphas = store.AniFrameAlphas;
    s.records = store.AniFrameRecords;
    s.width = store.FrameWidth;
    s.height = store.FrameHeight;
    s.name = name;
    s.artist = artist;
    return s;
}

bool AniHoldsUnsavedWork(const AniFrameStore& store, const std::string& name, const std::string& artist,
                         const AniSavedFrames& saved) {
    // The comparison below stops at the first difference and leaves the pixels for last. Records
    // compare in full, FileFrame included, so a blank frame put in place of a file's frame counts
    // as work.
    if (store.FrameCount() < 1) return false;
    // Index 0 is the placeholder, no frame.
    return !(store.FrameWidth == saved.width && store.FrameHeight == saved.height &&
             store.AniFrameRecords == saved.records && name == saved.name && artist == saved.artist &&
             SamePictures(store.AniFrameImages, saved.images, 1) && SamePictures(store.AniFrameMasks, saved.masks, 1) &&
             SamePictures(store.AniFrameAlphas, saved.alphas, 1));
}

}  // namespace pix::editor

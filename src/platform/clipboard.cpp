// The clipboard calls, handed to the installed system clipboard.
#include "platform/clipboard.h"

namespace pix::clipboard {

namespace {
// Borrowed, not owned: nothing here deletes it, so a backend must outlive its use or be replaced
// through SetBackend, where null uninstalls it.
Backend* gBackend = nullptr;
}  // namespace

void SetBackend(Backend* backend) { gBackend = backend; }

bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    return gBackend && gBackend->SetImage32(width, height, bgra);
}
bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) {
    return gBackend && gBackend->GetImage32(width, height, bgra);
}
bool HasImage() { return gBackend && gBackend->HasImage(); }
bool ImageSize(int32_t& width, int32_t& height) { return gBackend && gBackend->ImageSize(width, height); }

Result<Image32> GetImage32Within(int64_t maxPixels) {
    int32_t w = 0, h = 0;
    // Sizes below 1 stop here because a negative product, such as -1 x 5, would pass the limit
    // test.
    if (!ImageSize(w, h) || w <= 0 || h <= 0) return Fail(kNoImage);
    // Widened before multiplying: 65536 x 65536 is 4294967296, too large for a 32-bit product.
    if (int64_t{w} * h > maxPixels) return Fail(kImageTooBig);
    Image32 img;
    if (!GetImage32(img.width, img.height, img.bgra) || img.width <= 0 || img.height <= 0) return Fail(kNoImage);
    // The clipboard can change between the two calls, so the size accepted earlier may belong to
    // another image.
    if (int64_t{img.width} * img.height > maxPixels) return Fail(kImageTooBig);
    return img;
}
void SetText(const std::string& utf8) {
    if (gBackend) gBackend->SetText(utf8);
}
std::string GetText() { return gBackend ? gBackend->GetText() : std::string(); }
void Clear() {
    if (gBackend) gBackend->Clear();
}

}  // namespace pix::clipboard

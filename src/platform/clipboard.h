// The system clipboard as the program's bitmap code uses it: an opaque
// 32-bit image in, an image out, and plain text (for the clipboard's other
// users). Images are rows of Blue, Green, Red and a fourth byte, top row
// first, 4 bytes a pixel; what goes in is taken as opaque, what comes out
// has the fourth byte 0, like a bitmap copied from the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pix::clipboard {

// Replaces the clipboard's content with the image; false when it cannot.
bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra);
// The clipboard's image; false (and nothing changed) when it holds none.
bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra);
bool HasImage();
// The size of the clipboard's image, read from its header without decoding
// its pixels; false when it holds none or the size cannot be read.
bool ImageSize(int32_t& width, int32_t& height);

// The clipboard's image when it has at most `maxPixels` pixels. The size is
// read first: a larger picture is refused (ImageTooBig) before any of it is
// decoded, and a decoded picture larger than its header said is refused too.
struct Image32 {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
};
inline constexpr const char* kNoImage = "no image on the clipboard";
inline constexpr const char* kImageTooBig = "image too big";
Result<Image32> GetImage32Within(int64_t maxPixels);

void SetText(const std::string& utf8);
std::string GetText();
void Clear();

// The system clipboard behind the calls above, installed by the window
// layer (platform/qt/qt_services.h). Without one the clipboard is empty and
// refuses what is put on it.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) = 0;
    virtual bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) = 0;
    virtual bool HasImage() = 0;
    virtual bool ImageSize(int32_t& width, int32_t& height) = 0;
    virtual void SetText(const std::string& utf8) = 0;
    virtual std::string GetText() = 0;
    virtual void Clear() = 0;
};
void SetBackend(Backend* backend);

}  // namespace pix::clipboard

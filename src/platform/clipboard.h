// The system clipboard as the program's bitmap code uses it: an opaque
// 32-bit image in, an image out, and plain text (for the clipboard's other
// users). Images are rows of Blue, Green, Red and a fourth byte, top row
// first, 4 bytes a pixel; what goes in is taken as opaque, what comes out
// has the fourth byte 0, like a bitmap copied from the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pix::clipboard {

// Replaces the clipboard's content with the image; false when it cannot.
bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra);
// The clipboard's image; false (and nothing changed) when it holds none.
bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra);
bool HasImage();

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
    virtual void SetText(const std::string& utf8) = 0;
    virtual std::string GetText() = 0;
    virtual void Clear() = 0;
};
void SetBackend(Backend* backend);

}  // namespace pix::clipboard

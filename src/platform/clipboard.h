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

}  // namespace pix::clipboard

// Public helpers: the protected-file test, colour splitting and clamping,
// fitting a size into a box, and the screen's dots per inch.
#pragma once

#include <cstdint>
#include <string>

namespace basWyPublic {

// True for a folder, a missing path, a file the user cannot write, or a file
// in a folder the user cannot write to.
bool IsFileProtected(const std::string& path);

// R, G, B of a colour 0x00BBGGRR; 0, 0, 0 for a negative (system) colour.
void SplitRGB(int32_t color, int32_t& r, int32_t& g, int32_t& b);
// Each value clamped to 0..255.
void ClampRGB(int32_t& r, int32_t& g, int32_t& b);
// Fits width x height into boxWidth x boxHeight keeping the aspect ratio;
// a size that fits already stays unless `force`. Nothing happens when width
// or height is 0 or less.
void FitSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& outWidth,
             int32_t& outHeight, bool force);

// The screen's pixels per logical inch.
void GetScreenDPI(int32_t& dpiX, int32_t& dpiY);

}  // namespace basWyPublic

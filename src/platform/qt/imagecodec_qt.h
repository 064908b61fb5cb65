// The image codec engine on Qt's image reader and writer (the plug-ins for
// PNG, TIFF, GIF, JPEG and BMP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imagecodec.h"

namespace pix::codec::qt {

const Engine& QtImageCodecEngine();

// Whether every chunk of the PNG stream p[0..n) (signature included) up to
// its end chunk fits in the bytes that follow its header; true for bytes
// that are no PNG stream. A stream that fails is refused before it reaches
// the image plug-ins.
bool PngChunksFit(const uint8_t* p, size_t n);

// Why the encoded picture p[0..n) must not reach the image plug-ins at all,
// or "" when it may: a PNG stream whose chunks claim more than it holds, or
// a JPEG stream whose markers our own walk cannot follow to the frame header
// (too many segments, lengths out of range). The plug-ins' header readers
// are slow or greedy on such streams; files, pastes and previews all pass
// through this one test.
std::string RefusedBeforePlugins(const uint8_t* p, size_t n);

}  // namespace pix::codec::qt

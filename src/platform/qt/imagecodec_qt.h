// The image codec engine on Qt's image reader and writer (the plug-ins for
// PNG, TIFF, GIF, JPEG and BMP).
#pragma once

#include "platform/imagecodec.h"

namespace pix::codec::qt {

const Engine& QtImageCodecEngine();

}  // namespace pix::codec::qt

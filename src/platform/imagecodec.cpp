// The image codec calls, handed to the installed engine.
#include "platform/imagecodec.h"

namespace pix::codec {

namespace {

// Calls below are forwarded through this borrowed pointer. It starts null, SetEngine replaces it
// without deleting the old engine, and each forwarding call tests it first.
const Engine* gEngine = nullptr;
// Read only by the two availability queries: while it is set, decoding and encoding still reach an
// installed engine.
bool gForcedMissing = false;

Status NoEngine() { return pix::Fail("image plug-ins missing"); }

}  // namespace

void SetEngine(const Engine* engine) { gEngine = engine; }

// The flag is tested first, so a forced "missing" answers without asking the engine to look for
// its plug-ins.
bool ImageCodecAvailable() { return !gForcedMissing && gEngine != nullptr && gEngine->PluginsPresent(); }
void SetImageCodecForcedMissing(bool missing) { gForcedMissing = missing; }
bool ImageCodecForcedMissing() { return gForcedMissing; }

// Without an engine the count is 0, the same answer as for an unreadable file.
int FrameCount(const std::string& path) { return gEngine ? gEngine->FrameCount(path) : 0; }
int FrameCountOfBytes(const std::vector<uint8_t>& bytes) { return gEngine ? gEngine->FrameCountOfBytes(bytes) : 0; }

Status Decode(const std::string& path, int frameIndex, Picture& out, int64_t maxPixels) {
    // With no engine, `out` keeps whatever the caller had in it.
    return gEngine ? gEngine->Decode(path, frameIndex, out, maxPixels) : NoEngine();
}

Status DecodeBytes(const std::vector<uint8_t>& bytes, int frameIndex, Picture& out, int64_t maxPixels) {
    return gEngine ? gEngine->DecodeBytes(bytes, frameIndex, out, maxPixels) : NoEngine();
}

Status DecodeScalable(const std::vector<uint8_t>& bytes, int32_t side, Picture& out, bool& scalable) {
    // Cleared before the engine test, so the caller never reads an unset flag when no engine is
    // installed.
    scalable = false;
    return gEngine ? gEngine->DecodeScalable(bytes, side, out, scalable) : NoEngine();
}

std::string DetectFormat(const std::string& path) { return gEngine ? gEngine->DetectFormat(path) : ""; }
std::string DetectFormatOfBytes(const std::vector<uint8_t>& bytes) {
    return gEngine ? gEngine->DetectFormatOfBytes(bytes) : "";
}

bool PeekSize(const std::string& path, int32_t& width, int32_t& height) {
    // Without an engine the && stops early, leaving width and height unwritten.
    return gEngine && gEngine->PeekSize(path, width, height);
}

Status Thumbnail(const std::string& path, int32_t maxW, int32_t maxH, Picture& out) {
    return gEngine ? gEngine->Thumbnail(path, maxW, maxH, out) : NoEngine();
}

Status Encode(const Picture& pic, const std::string& path, Format format, const EncodeOptions& options) {
    return gEngine ? gEngine->Encode(pic, path, format, options) : NoEngine();
}

Status ResamplePremultiplied(const Picture& src, int32_t w, int32_t h, bool smooth, Picture& out) {
    return gEngine ? gEngine->ResamplePremultiplied(src, w, h, smooth, out) : NoEngine();
}

void DrawEllipseOutline(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b,
                        float penWidth) {
    // There is no status to return, so without an engine the picture simply stays unchanged.
    if (gEngine) gEngine->DrawEllipseOutline(pic, x, y, w, h, r, g, b, penWidth);
}

}  // namespace pix::codec

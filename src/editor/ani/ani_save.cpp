#include "editor/ani/ani_save.h"

#include <algorithm>
#include <vector>

#include "animation/ani_format.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/grid.h"
#include "platform/paths.h"

namespace pix::editor {

namespace {

// A frame picture as the cursor writer reads it (0x00BBGGRR).
ico::PixelPicture ToPixelPicture(const pix::codec::Picture& pic) {
    ico::PixelPicture out(pic.width, pic.height);
    for (int32_t y = 0; y < pic.height; ++y)
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.pixel(x, y);
            out.set(x, y, static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[0]) << 16);
        }
    return out;
}

bool MaskIsWhite(const pix::codec::Picture& mask, int32_t x, int32_t y) {
    const uint8_t* p = mask.pixel(x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

}  // namespace

bool IsBlankAniFrame(const AniFrameStore& store, int frame) {
    if (frame < 1 || frame > store.FrameCount()) return false;
    const auto& mask = *store.AniFrameMasks[frame];
    const auto& alpha = *store.AniFrameAlphas[frame];
    const bool depth32 = static_cast<size_t>(frame - 1) < store.AniFrameRecords.size() &&
                         store.AniFrameRecords[frame - 1].BitDepth == 32;
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x) {
            if (!MaskIsWhite(mask, x, y)) return false;
            if (depth32 && x < alpha.width && y < alpha.height && alpha.pixel(x, y)[2] != 0) return false;
        }
    return true;
}

pix::BoxStatus SaveAniFrames(const AniFrameStore& store, const std::string& path, const std::string& title,
                             const std::string& artist) {
    const int n = store.FrameCount();
    if (n <= 1) return pix::FailWithBox("No image count yet.", "fewer than two frames");
    if (static_cast<size_t>(n) != store.AniFrameRecords.size())
        return pix::FailWithBox("Image and record counts discrepant.", "the frames and their records differ in number");
    if (IsBlankAniFrame(store, 1)) return pix::FailWithBox("First frame cannot be blank.", "the first frame is blank");

    const int32_t w = store.FrameWidth, h = store.FrameHeight;
    const AniFrameRecord& first = store.AniFrameRecords[0];
    ico::WriteSpec spec;
    spec.idType = 2;
    spec.hotX = static_cast<int16_t>(std::clamp<int32_t>(first.HotSpotX, 0, w - 1));
    spec.hotY = static_cast<int16_t>(std::clamp<int32_t>(first.HotSpotY, 0, h - 1));

    std::vector<pix::Bytes> cursors(n);
    std::vector<int16_t> jiffies(n);
    for (int k = 1; k <= n; ++k) {
        const AniFrameRecord& rec = store.AniFrameRecords[k - 1];
        const auto& image = *store.AniFrameImages[k];
        const auto& mask = *store.AniFrameMasks[k];
        const ico::PixelPicture imagePx = ToPixelPicture(image);
        const ico::PixelPicture maskPx = ToPixelPicture(mask);
        ico::WriteSpec frameSpec = spec;
        pix::ByteGrid alpha;
        if (rec.BitDepth == 32) {
            const auto& alphaPic = *store.AniFrameAlphas[k];
            alpha.resize(w, h);
            // Transparent pixels stay transparent: no alpha under a white mask.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    alpha(x, y) = MaskIsWhite(mask, x, y) || x >= alphaPic.width || y >= alphaPic.height
                                      ? 0
                                      : alphaPic.pixel(x, y)[2];
            frameSpec.colorClass = -1;
            frameSpec.withAlpha = true;
            frameSpec.alpha = &alpha;
        } else {
            frameSpec.colorClass = ico::ColorClassOf(imagePx);
        }
        if (auto built = ico::BuildSingleImageFile(imagePx, maskPx, frameSpec, cursors[k - 1]); !built)
            return pix::FailWithBox("Failed to save to a temp file for frame " + std::to_string(k - 1), built.reason());
        jiffies[k - 1] = rec.Jiffies;
    }
    // The file replaces its target in one rename, but a target marked
    // read-only is left alone.
    if (pix::PathExists(path) && pix::IsPathProtected(path))
        return pix::FailWithBox("File " + pix::ShownPath(path) + " exists and which is read only.\r\n", "the target is read-only");
    if (auto written = pix::WriteFileAtomic(path, ani::BuildAniFile(cursors, jiffies, title, artist)); !written)
        return pix::FailWithBox("Failed to save this ANI file.\r\n" + written.reason(), written.reason());
    return {};
}

}  // namespace pix::editor

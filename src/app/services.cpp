/*
 * Registers a callback that turns the bridge's B, G, R, 0 palette bytes into the colour list the
 * GIF writer takes.
 */
#include "app/services.h"

#include <algorithm>

#include "animation/clsWyGIF.h"
#include "bitmap/basWyGDIProc.h"

namespace pix {

void InstallProgramServices() {
    basWyGDIProc::SetGifWriter([](const std::string& fileName, clsWyDIB& dib8, const std::vector<uint8_t>& palette) {
        GifPaletteColours colours;
        // An entry is four bytes, so 64 bytes give 16 colours.
        colours.MaxCount = static_cast<int32_t>(std::min<size_t>(palette.size() / 4, 256));
        for (int i = 0; i < colours.MaxCount; ++i)
            colours.rgb[i] = {palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4]};
        clsWyGIF writer;
        return writer.SaveGIFFrom_BPP8_DIB(fileName, dib8, colours);
    });
}

}  // namespace pix

// Feeds arbitrary bytes to the metafile players as EMF and as WMF.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static win::HDC dc = [] {
        win::BITMAPINFOHEADER h;
        h.biWidth = 64;
        h.biHeight = 64;
        h.biBitCount = 32;
        void* bits = nullptr;
        win::HDC d = win::CreateCompatibleDC(nullptr);
        win::SelectObject(d, win::CreateDIBSection(nullptr, h, nullptr, &bits));
        return d;
    }();
    std::vector<uint8_t> bytes(data, data + size);
    metafile::EmfHeader eh;
    if (metafile::ReadEmfHeader(bytes, &eh)) metafile::PlayEnhMetaFile(dc, bytes, win::RECT{0, 0, 64, 64});
    bool placeable = false;
    metafile::PlaceableHeader ph;
    std::vector<uint8_t> wmf;
    if (metafile::ReadWmf(bytes, &placeable, &ph, &wmf)) {
        win::RECT window;
        if (metafile::WmfNaturalWindow(wmf, &window))
            metafile::PlayWinMetaFile(dc, wmf, window, win::RECT{0, 0, 64, 64});
    }
    return 0;
}

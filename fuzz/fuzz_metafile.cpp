// Feeds arbitrary bytes to the metafile players as EMF and as WMF, and holds
// them to their prices: an input whose work the device counts beyond what
// its records were charged (a record kind priced too low), or whose playback
// had to be stopped by the device's meter or the time limit, is a finding.
//
// Text is drawn by a stand-in renderer that marks a box for each character,
// so that the device's text paths (the coverage grid, the background, the
// clip) do the work they do with the window system's renderer.
//
// Each input is drawn on a device of its own, so that what one input leaves
// behind (an open path, a clip, a mapping) never reaches the next and an
// input replays alone as it ran under the fuzzer.
//
// The seeds of the costly kinds of record and of the extreme field values
// in fuzz/corpus/fuzz_metafile/ were written by fuzz/metafile_seeds.py, the
// fig2dev-*.emf ones by fuzz/fig2dev_seeds.py.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/gdi.h"

namespace {

class BoxText : public win::TextRenderer {
public:
    win::SIZE measure(const win::LOGFONT& font, const std::string& utf8) override {
        const int64_t h = Height(font), w = static_cast<int64_t>(utf8.size()) * (h / 2 + 1);
        return win::SIZE{static_cast<int32_t>(std::min<int64_t>(w, 1 << 28)), static_cast<int32_t>(h)};
    }
    win::TEXTMETRIC metrics(const win::LOGFONT& font) override {
        win::TEXTMETRIC tm;
        tm.tmHeight = Height(font);
        tm.tmAscent = tm.tmHeight * 4 / 5;
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
        tm.tmAveCharWidth = tm.tmMaxCharWidth = tm.tmHeight / 2 + 1;
        return tm;
    }
    void render(const win::LOGFONT& font, const std::string& utf8, int x, int y, int width, int height,
                std::vector<uint8_t>& coverage) override {
        coverage.assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
        const int64_t h = Height(font), cw = h / 2 + 1;
        const int64_t y0 = std::max<int64_t>(y + 1, 0), y1 = std::min<int64_t>(y + h - 1, height);
        // The characters whose boxes meet the grid, each one column narrower.
        const int64_t first = std::max<int64_t>(0, -int64_t{x} / cw);
        const int64_t last = std::min<int64_t>(static_cast<int64_t>(utf8.size()), (int64_t{width} - x) / cw + 1);
        for (int64_t i = first; i < last; ++i) {
            const int64_t x0 = std::max<int64_t>(x + i * cw, 0), x1 = std::min<int64_t>(x + (i + 1) * cw - 1, width);
            for (int64_t yy = y0; yy < y1; ++yy)
                for (int64_t xx = x0; xx < x1; ++xx) coverage[static_cast<size_t>(yy * width + xx)] = 255;
        }
    }
    std::vector<std::vector<win::POINT>> outline(const win::LOGFONT& font, const std::string& utf8, int x,
                                                 int y) override {
        const int32_t h = Height(font), cw = h / 2 + 1;
        std::vector<std::vector<win::POINT>> out;
        for (size_t i = 0; i < utf8.size(); ++i) {
            const int32_t l = x + static_cast<int32_t>(std::min<size_t>(i, 1 << 20)) * cw;
            out.push_back({{l, y}, {l + cw - 1, y}, {l + cw - 1, y + h}, {l, y + h}});
        }
        return out;
    }

private:
    static int32_t Height(const win::LOGFONT& font) {
        const int32_t h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        return h ? std::min(h, 4096) : 13;
    }
};

// Stops the run when the playback did more work than it was charged for.
void HoldToPrices(const metafile::PlaybackReport& r, const char* kind) {
    using Stop = metafile::PlaybackReport::Stop;
    if (r.mispriced.empty() && r.stop != Stop::Work && r.stop != Stop::Time) return;
    std::fprintf(stderr, "%s playback: %s%s; %lld units counted for %lld charged\n", kind,
                 r.stop == Stop::Time ? "stopped by the time limit; " : r.stop == Stop::Work ? "stopped by the meter; " : "",
                 r.mispriced.empty() ? "no record mispriced" : r.mispriced.c_str(), static_cast<long long>(r.counted),
                 static_cast<long long>(r.charged));
    std::abort();
}

// The device of one input: a 64 x 64 section selected into a new memory
// context, both deleted after the input, so that nothing one input leaves
// behind (an open path, a clip, a mapping, objects still selected) reaches
// the next one, and an input replays alone as it ran.
class Target {
public:
    Target() {
        win::BITMAPINFOHEADER h;
        h.biWidth = 64;
        h.biHeight = 64;
        h.biBitCount = 32;
        void* bits = nullptr;
        dc_ = win::CreateCompatibleDC(nullptr);
        section_ = win::CreateDIBSection(nullptr, h, nullptr, &bits);
        old_ = win::SelectObject(dc_, section_);
    }
    ~Target() {
        win::SelectObject(dc_, old_);
        win::DeleteDC(dc_);
        win::DeleteObject(section_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    win::HDC dc() const { return dc_; }

private:
    win::HDC dc_ = nullptr;
    win::HBITMAP section_ = nullptr;
    win::HGDIOBJ old_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static BoxText text;
    win::SetTextRenderer(&text);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    metafile::EmfHeader eh;
    if (metafile::ReadEmfHeader(bytes, &eh)) {
        Target t;
        metafile::PlaybackReport report;
        metafile::PlayEnhMetaFile(t.dc(), bytes, win::RECT{0, 0, 64, 64}, &report);
        HoldToPrices(report, "EMF");
    }
    bool placeable = false;
    metafile::PlaceableHeader ph;
    // The records are copied into a block of their own, so that a read past
    // their end is a read past the block.
    if (const metafile::View records = metafile::WmfRecords(bytes, &placeable, &ph); !records.empty()) {
        const std::vector<uint8_t> wmf(records.begin(), records.end());
        win::RECT window;
        if (metafile::WmfNaturalWindow(wmf, &window)) {
            Target t;
            metafile::PlaybackReport report;
            metafile::PlayWinMetaFile(t.dc(), wmf, window, win::RECT{0, 0, 64, 64}, &report);
            HoldToPrices(report, "WMF");
        }
    }
    return 0;
}

// gdk-pixbuf's ANI loader (python3-gi with gir1.2-gdkpixbuf-2.0) as an
// independent reader of the animated cursors we write: the animation is
// stepped through its delays and each frame's size, delay and pixels are
// read as the loader shows them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/testtools.h"

namespace pixbuftest {

struct Frame {
    int width = 0, height = 0;
    int delayMs = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline const std::string& Python() {
    static const std::string py = [] {
        for (const char* cand : {"/usr/bin/python3", "python3"})
            if (testtools::RunCmd(std::string(cand) +
                                  " -c 'import gi; gi.require_version(\"GdkPixbuf\", \"2.0\");"
                                  " from gi.repository import GdkPixbuf' 2>/dev/null"))
                return std::string(cand);
        return std::string();
    }();
    return py;
}
inline bool Have() { return !Python().empty(); }

// The file without its INFO list: the loader refuses an INFO list that
// comes before the header, the order some other writers' files have.
inline std::vector<uint8_t> WithoutInfo(std::vector<uint8_t> a) {
    auto tag = [&](size_t at) { return at + 4 <= a.size() ? std::string(a.begin() + at, a.begin() + at + 4) : ""; };
    if (tag(12) != "LIST" || tag(20) != "INFO") return a;
    const uint32_t size = a[16] | (a[17] << 8) | (a[18] << 16) | (uint32_t(a[19]) << 24);
    const size_t end = 20 + size + (size & 1);
    if (end > a.size()) return a;
    a.erase(a.begin() + 12, a.begin() + end);
    const uint32_t riff = static_cast<uint32_t>(a.size() - 8);
    for (int i = 0; i < 4; ++i) a[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return a;
}

// The first `count` frames of the animation in `path`; false when the
// loader refuses the file.
inline bool ReadFrames(const std::string& path, int count, std::vector<Frame>& out) {
    const std::string script = R"(import sys, gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, GLib
a = GdkPixbuf.PixbufAnimation.new_from_file(sys.argv[1])
tv = GLib.TimeVal()
tv.tv_sec = 1000
tv.tv_usec = 0
it = a.get_iter(tv)
w = sys.stdout.buffer
for k in range(int(sys.argv[2])):
    pb = it.get_pixbuf()
    if not pb.get_has_alpha():
        pb = pb.add_alpha(False, 0, 0, 0)
    d = it.get_delay_time()
    W, H, rs = pb.get_width(), pb.get_height(), pb.get_rowstride()
    px = pb.read_pixel_bytes().get_data()
    w.write(b'%d %d %d\n' % (W, H, d))
    for y in range(H):
        w.write(px[y * rs:y * rs + W * 4])
    ms = tv.tv_usec // 1000 + max(d, 0)
    tv.tv_sec += ms // 1000
    tv.tv_usec = (ms % 1000) * 1000
    it.advance(tv)
)";
    std::vector<uint8_t> bytes;
    if (!testtools::Capture(Python() + " -c " + testtools::Quote(script) + " " + testtools::Quote(path) + " " +
                                std::to_string(count),
                            bytes))
        return false;
    out.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        size_t nl = at;
        while (nl < bytes.size() && bytes[nl] != '\n') ++nl;
        if (nl >= bytes.size()) return false;
        Frame f;
        if (std::sscanf(std::string(bytes.begin() + at, bytes.begin() + nl).c_str(), "%d %d %d", &f.width, &f.height,
                        &f.delayMs) != 3)
            return false;
        const size_t n = static_cast<size_t>(f.width) * f.height * 4;
        if (bytes.size() - (nl + 1) < n) return false;
        f.rgba.assign(bytes.begin() + nl + 1, bytes.begin() + nl + 1 + n);
        at = nl + 1 + n;
        out.push_back(std::move(f));
    }
    return static_cast<int>(out.size()) == count;
}

}  // namespace pixbuftest

// The JPEG frame-size reader on cjpeg's files and on hand-made marker
// sequences: what it finds, and what it refuses without reading further.
#include "platform/jpeg_header.h"

#include <gtest/gtest.h>

#include "support/testtools.h"

using namespace testtools;

namespace {

using B = std::vector<uint8_t>;

B Seg(uint8_t code, size_t payload) {
    B s{0xFF, code, uint8_t((payload + 2) >> 8), uint8_t(payload + 2)};
    s.resize(s.size() + payload, 0x11);
    return s;
}
B Sof(uint8_t code, int w, int h) {
    return {0xFF, code, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0};
}
B Cat(std::initializer_list<B> parts) {
    B out;
    for (const B& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const B kSoi{0xFF, 0xD8};
const B kSos{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0};

TEST(JpegHeader, FrameSizeOfMarkerSequences) {
    B many = kSoi;
    for (int i = 0; i < jpeg::kMaxSegmentsBeforeFrame + 1; ++i) {
        B app = Seg(0xE1, 0);
        many.insert(many.end(), app.begin(), app.end());
    }
    B sof = Sof(0xC0, 65535, 65535);
    many.insert(many.end(), sof.begin(), sof.end());
    struct Case {
        const char* name;
        B bytes;
        bool ok;
        int w, h;
    } cases[] = {
        {"largest baseline", Cat({kSoi, Sof(0xC0, 65535, 65535), kSos}), true, 65535, 65535},
        {"progressive after app segments", Cat({kSoi, Seg(0xE0, 14), Seg(0xE1, 3000), Sof(0xC2, 640, 480)}), true,
         640, 480},
        {"fill bytes and a restart marker", Cat({kSoi, {0xFF, 0xFF, 0xFF, 0xD0}, Sof(0xC1, 7, 9)}), true, 7, 9},
        {"tables are no frame", Cat({kSoi, Seg(0xC4, 20), Seg(0xCC, 2), Sof(0xC9, 3, 4)}), true, 3, 4},
        {"height left for later", Cat({kSoi, Sof(0xC0, 100, 0)}), true, 100, 0},
        {"scan before any frame", Cat({kSoi, kSos, Sof(0xC0, 5, 5)}), false, 0, 0},
        {"segment past the end", Cat({kSoi, {0xFF, 0xE0, 0xFF, 0xF0, 0, 0}}), false, 0, 0},
        {"segment length below two", Cat({kSoi, {0xFF, 0xE0, 0, 1}, Sof(0xC0, 5, 5)}), false, 0, 0},
        {"frame header cut short", Cat({kSoi, {0xFF, 0xC0, 0, 11, 8, 0, 1}}), false, 0, 0},
        {"no marker after a segment", Cat({kSoi, Seg(0xE0, 2), {0x12, 0x34}, Sof(0xC0, 5, 5)}), false, 0, 0},
        {"end of image first", Cat({kSoi, {0xFF, 0xD9}}), false, 0, 0},
        {"not a JPEG", {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, false, 0, 0},
        {"empty", {}, false, 0, 0},
        {"too many segments", many, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto got = jpeg::ReadFrameSize(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(got.ok(), c.ok) << c.name << (got.ok() ? "" : ": " + got.reason());
        if (!c.ok) continue;
        EXPECT_EQ(got->width, c.w) << c.name;
        EXPECT_EQ(got->height, c.h) << c.name;
    }
}

TEST(JpegHeader, SizeOfFilesWrittenByCjpeg) {
    if (!HaveTool("cjpeg") || !HaveTool("convert")) GTEST_SKIP() << "cjpeg or convert missing";
    ScratchDir dir;
    struct Case {
        const char* args;
        int w, h;
    } cases[] = {{"-quality 90", 37, 23}, {"-progressive", 301, 5}, {"-grayscale -optimize", 1, 64}};
    for (const Case& c : cases) {
        const std::string ppm = dir / "s.ppm", jpg = dir / "s.jpg";
        ASSERT_TRUE(RunCmd("convert -size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                           " plasma:fractal -depth 8 ppm:" + Quote(ppm)));
        ASSERT_TRUE(RunCmd(std::string("cjpeg ") + c.args + " " + Quote(ppm) + " > " + Quote(jpg)));
        auto got = jpeg::ReadFrameSizeOfFile(jpg);
        ASSERT_TRUE(got.ok()) << c.args << ": " << got.reason();
        EXPECT_EQ(got->width, c.w) << c.args;
        EXPECT_EQ(got->height, c.h) << c.args;
    }
    EXPECT_FALSE(jpeg::ReadFrameSizeOfFile(dir / "missing.jpg").ok());
}

}  // namespace

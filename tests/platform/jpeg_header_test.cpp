// The JPEG frame-size reader on cjpeg's files and on hand-made marker
// sequences: what it finds, and what it refuses without reading further.
#include "platform/jpeg_header.h"

#include <gtest/gtest.h>

#include "support/testtools.h"

using namespace testtools;

namespace {

using B = std::vector<uint8_t>;

// Builds one marker segment: 0xFF, the code, then a big-endian length that counts its own two
// bytes but not the marker. A payload of 3000 gives length 3002, stored as 0x0B 0xBA; a payload of
// 0 gives 2, the smallest valid length. The filler is 0x11 rather than 0xFF, so the payload can
// never pass for a marker.
B Seg(uint8_t code, size_t payload) {
    B s{0xFF, code, uint8_t((payload + 2) >> 8), uint8_t(payload + 2)};
    s.resize(s.size() + payload, 0x11);
    return s;
}
// Builds a one-component frame header of 13 bytes: the marker and a length of 11, which covers
// itself, the precision 8, both sizes and the component. Height comes before width, each high byte
// first, so 640 by 480 is stored as 01 E0 02 80. The casts keep 16 bits, so 65535 is the largest
// size a caller can pass.
B Sof(uint8_t code, int w, int h) {
    return {0xFF, code, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0};
}
// Joins the parts in the order given and adds nothing between them, so a stray byte or a missing
// marker in a case is there because the case spells it out.
B Cat(std::initializer_list<B> parts) {
    B out;
    for (const B& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const B kSoi{0xFF, 0xD8};
// A scan header for one component. Its length of 8 covers the header alone; the entropy-coded
// bytes that follow a scan have no length, so a reader has to search them for the next marker.
const B kSos{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0};

B Repeat(const B& part, int count) {
    B out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(JpegHeader, FrameSizeOfMarkerSequences) {
    // As many four-byte segments as the limit allows. Any frame or scan header beside them takes
    // the count over it, which is why both flood cases must be refused, while the last case, with
    // three fewer, must still be read.
    const B flood = Repeat(Seg(0xE1, 0), jpeg::kMaxSegments);
    const B comments = Repeat(Seg(0xFE, 1), jpeg::kMaxSegments);
    // Entropy-coded bytes with a stuffed 0xFF and a restart marker.
    const B scanData{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};
    const B kEoi{0xFF, 0xD9};
    // The fields ok, w and h describe the walk over the bytes in memory, fileOk the walk over the
    // same bytes in a file. They part only in the comment flood between two scans: the file reader
    // has its answer before it reaches the flood, the memory reader goes on and hits the limit.
    struct Case {
        const char* name;
        B bytes;
        bool ok;
        int w, h;
        bool fileOk;  // the file walk stops at the first scan
    } cases[] = {
        {"largest baseline", Cat({kSoi, Sof(0xC0, 65535, 65535), kSos}), true, 65535, 65535, true},
        {"progressive after app segments", Cat({kSoi, Seg(0xE0, 14), Seg(0xE1, 3000), Sof(0xC2, 640, 480), kSos}),
         true, 640, 480, true},
        {"fill bytes and a restart marker", Cat({kSoi, {0xFF, 0xFF, 0xFF, 0xD0}, Sof(0xC1, 7, 9), kSos}), true, 7, 9,
         true},
        {"tables are no frame", Cat({kSoi, Seg(0xC4, 20), Seg(0xCC, 2), Sof(0xC9, 3, 4), kSos}), true, 3, 4, true},
        {"height left for later", Cat({kSoi, Sof(0xC0, 100, 0), kSos}), true, 100, 0, true},
        {"scans with tables between them",
         Cat({kSoi, Sof(0xC2, 8, 8), kSos, scanData, Seg(0xC4, 20), kSos, scanData, kEoi}), true, 8, 8, true},
        {"scan before any frame", Cat({kSoi, kSos, Sof(0xC0, 5, 5)}), false, 0, 0, false},
        {"no scan", Cat({kSoi, Sof(0xC0, 5, 5)}), false, 0, 0, false},
        {"end of image before a scan", Cat({kSoi, Sof(0xC0, 5, 5), kEoi}), false, 0, 0, false},
        {"a second frame header", Cat({kSoi, Sof(0xC0, 5, 5), Sof(0xC0, 6, 6), kSos}), false, 0, 0, false},
        {"segment past the end", Cat({kSoi, {0xFF, 0xE0, 0xFF, 0xF0, 0, 0}}), false, 0, 0, false},
        {"segment length below two", Cat({kSoi, {0xFF, 0xE0, 0, 1}, Sof(0xC0, 5, 5), kSos}), false, 0, 0, false},
        {"frame header cut short", Cat({kSoi, {0xFF, 0xC0, 0, 11, 8, 0, 1}}), false, 0, 0, false},
        {"no marker after a segment", Cat({kSoi, Seg(0xE0, 2), {0x12, 0x34}, Sof(0xC0, 5, 5), kSos}), false, 0, 0,
         false},
        {"end of image first", Cat({kSoi, kEoi}), false, 0, 0, false},
        {"not a JPEG", {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, false, 0, 0, false},
        {"empty", {}, false, 0, 0, false},
        {"a segment flood before the frame header", Cat({kSoi, flood, Sof(0xC0, 64, 64), kSos}), false, 0, 0, false},
        {"a segment flood after the frame header", Cat({kSoi, Sof(0xC0, 64, 64), flood, kSos}), false, 0, 0, false},
        {"a comment flood between two scans",
         Cat({kSoi, Sof(0xC2, 8, 8), kSos, scanData, comments, kSos, scanData, kEoi}), false, 0, 0, true},
        {"the most segments a file may hold",
         Cat({kSoi, Sof(0xC0, 64, 64), Repeat(Seg(0xE1, 0), jpeg::kMaxSegments - 3), kSos, scanData, kEoi}), true, 64,
         64, true},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // For the empty case data() may be null with a size of 0, so the reader must look at the
        // size before it touches a byte.
        auto got = jpeg::ReadFrameSize(c.bytes.data(), c.bytes.size());
        // Fatal, because the size is read through got further down. The reason is asked for only
        // when the result is a failure.
        ASSERT_EQ(got.ok(), c.ok) << c.name << (got.ok() ? "" : ": " + got.reason());
        ASSERT_TRUE(WriteBytes(dir / "c.jpg", c.bytes));
        auto ofFile = jpeg::ReadFrameSizeOfFile(dir / "c.jpg");
        EXPECT_EQ(ofFile.ok(), c.fileOk) << c.name << (ofFile.ok() ? "" : ": " + ofFile.reason());
        // A refused sequence has no size to compare; the zeros in those rows are only
        // placeholders.
        if (!c.ok) continue;
        EXPECT_EQ(got->width, c.w) << c.name;
        EXPECT_EQ(got->height, c.h) << c.name;
    }
}

// JPEG data that end inside a scan are cut short (the decoders would fill
// the rest with grey without a word); data that reach their end-of-image
// marker are not, whatever follows it, and neither are data refused for
// another reason (their frame reader says why).
TEST(JpegHeader, DataEndingInsideAScanAreCutShort) {
    if (!HaveTool("cjpeg") || !HaveTool("convert")) GTEST_SKIP() << "cjpeg or convert missing";
    ScratchDir dir;
    const std::string ppm = dir / "s.ppm";
    // The random plasma picture compresses badly, which keeps the JPEG large enough for the cuts
    // made below.
    ASSERT_TRUE(RunCmd("convert -size 160x120 plasma:fractal -depth 8 ppm:" + Quote(ppm)));
    // A progressive file holds several scans, so data cut in half may already contain complete
    // ones. The check has to notice the missing end there as well as in the single scan of a
    // baseline file.
    for (const char* args : {"-quality 90", "-progressive"}) {
        SCOPED_TRACE(args);
        const std::string jpg = dir / "s.jpg";
        ASSERT_TRUE(RunCmd(std::string("cjpeg ") + args + " " + Quote(ppm) + " > " + Quote(jpg)));
        const B whole = ReadBytes(jpg);
        // Keeps the offsets below in range and the cut at half the bytes well apart from the cut
        // at 30.
        ASSERT_GT(whole.size(), 1000u);
        B trailing = whole;
        trailing.insert(trailing.end(), {'e', 'x', 't', 'r', 'a'});
        // The field cut says whether a reason is expected. Dropping the last two bytes removes
        // just the end marker and must count as cut short, while the first 30 bytes stop before
        // any scan has begun and must not.
        struct Case {
            const char* name;
            B bytes;
            bool cut;
        } cases[] = {
            {"whole", whole, false},
            {"bytes after the end marker", trailing, false},
            {"cut at half its bytes", B(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)), true},
            {"the end marker missing", B(whole.begin(), whole.end() - 2), true},
            {"cut in its header", B(whole.begin(), whole.begin() + 30), false},
        };
        for (const Case& c : cases) {
            // An empty string is the answer for data that are not cut short, so the text serves as
            // both the verdict and the message.
            const std::string why = jpeg::CutShortReason(c.bytes.data(), c.bytes.size());
            EXPECT_EQ(!why.empty(), c.cut) << c.name << ": " << why;
        }
    }
}

TEST(JpegHeader, SizeOfFilesWrittenByCjpeg) {
    if (!HaveTool("cjpeg") || !HaveTool("convert")) GTEST_SKIP() << "cjpeg or convert missing";
    ScratchDir dir;
    // Sizes such as 37 by 23 are no multiples of the 8-pixel block, so a reader that gave the
    // padded size would fail here. The rows also cover baseline, progressive and single-component
    // files.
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
    // A file that cannot be opened is a failed result, not a size of zero.
    EXPECT_FALSE(jpeg::ReadFrameSizeOfFile(dir / "missing.jpg").ok());
}

}  // namespace

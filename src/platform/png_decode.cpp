// The PNG decoder on libpng's progressive reader. The sequential reader
// inflates the whole image stream once the last row is read (to check it
// ends); the progressive one stops inflating at the picture's last row and
// skips the rest, and the bytes after the row are not handed to it at all.
#include "platform/png_decode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/load_guard.h"

namespace pix::png {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// The image data is handed to the reader a slice at a time, and no more
// once the picture's last row is made.
constexpr size_t kSlice = size_t{64} << 10;
constexpr char kTooLarge[] = "picture too large";

// What the reader's calls back share with the caller. Plain data only: a
// failure leaves the calls back by a long jump, which runs no destructor.
struct Reading {
    int64_t maxPixels = 0;
    bool headerSeen = false;
    bool tooLarge = false;
    bool done = false;
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    uint8_t* rows = nullptr;  // width * 4 bytes a row, once the header is read
    size_t stride = 0;
    char error[160] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* r = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(r->error, sizeof r->error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The header: the size is checked and the rows are asked for as B, G, R, A
// of 8 bits, whatever the stream holds (palette, grey, 16 bits, a
// transparent colour, interlaced passes).
void OnInfo(png_structp png, png_infop info) {
    auto* r = static_cast<Reading*>(png_get_progressive_ptr(png));
    r->width = png_get_image_width(png, info);
    r->height = png_get_image_height(png, info);
    if (static_cast<uint64_t>(r->width) * r->height > static_cast<uint64_t>(r->maxPixels)) {
        r->tooLarge = true;
        png_error(png, kTooLarge);
    }
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparentColour) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    r->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (r->interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(r->width) * 4) png_error(png, "unexpected row layout");
    r->stride = static_cast<size_t>(r->width) * 4;
    r->headerSeen = true;
}

// A row of a pass. Interlaced rows come once a pass each, the last pass
// (the seventh) ending with the picture's last row.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    auto* r = static_cast<Reading*>(png_get_progressive_ptr(png));
    if (r->rows == nullptr || number >= r->height) return;
    if (row != nullptr) png_progressive_combine_row(png, r->rows + number * r->stride, row);
    if (number == r->height - 1 && (!r->interlaced || pass == 6)) r->done = true;
}

// Hands p[0..n) to the reader; false when it failed (Reading::error says why).
bool Feed(png_structp png, png_infop info, const uint8_t* p, size_t n) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_process_data(png, info, const_cast<png_bytep>(p), n);
    return true;
}

// The reader's state, made and destroyed with the one read.
class Reader {
public:
    explicit Reader(Reading& r) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
        if (png_ == nullptr) return;
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) return;
        // Only the chunks that make the picture are read; the others (text,
        // colour profiles, private chunks) are skipped without inflating.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef PNG_IGNORE_ADLER32
        // The chunks' own check sums guard the data; a wrong sum at the end
        // of the inflated stream loses no row of a picture.
        png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_set_progressive_read_fn(png_, &r, OnInfo, OnRow, nullptr);
    }
    ~Reader() {
        if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool made() const { return png_ != nullptr && info_ != nullptr; }
    bool feed(const uint8_t* p, size_t n) { return Feed(png_, info_, p, n); }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Where the header ends: just after the first image data chunk's length
// and type, whose arrival makes the reader read the header. The whole
// stream when no such chunk is found (the reader then says what is wrong).
size_t HeaderEnd(const uint8_t* p, size_t n) {
    size_t at = 8;
    while (n - at >= 8) {
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0) return at + 8;
        const uint32_t length = pix::ReadBE32(p + at);
        if (length > n - at - 8 || n - at - 8 - length < 4) break;
        at += 12 + size_t{length};
    }
    return n;
}

std::string Reason(const Reading& r, const char* otherwise) {
    if (r.tooLarge) return kTooLarge;
    if (r.error[0] != '\0') return std::string("decoding failed: ") + r.error;
    return otherwise;
}

// The reader found nothing wrong and waits for more: the stream ended first.
constexpr char kCutInHeader[] = "the picture is cut short: its data end before its header is whole";
constexpr char kCutInRows[] = "the picture is cut short: its image data end before its last row";

}  // namespace

bool IsPngStream(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, kSignature, 8) == 0; }

pix::Status ReadPngSize(const uint8_t* p, size_t n, int32_t& width, int32_t& height) {
    if (!IsPngStream(p, n)) return pix::Fail("not a PNG stream");
    Reading r;
    r.maxPixels = INT64_MAX;
    Reader reader(r);
    if (!reader.made()) return pix::Fail("out of memory");
    if (!reader.feed(p, HeaderEnd(p, n))) return pix::Fail(Reason(r, "decoding failed"));
    if (!r.headerSeen) return pix::Fail(kCutInHeader);
    if (r.width > INT32_MAX || r.height > INT32_MAX) return pix::Fail("no picture header");
    width = static_cast<int32_t>(r.width);
    height = static_cast<int32_t>(r.height);
    return {};
}

namespace {

// DecodePng; with `fill`, a stream cut short keeps its rows (DecodePngAsFarAsItGoes).
pix::Status Decode(const uint8_t* p, size_t n, int64_t maxPixels, const uint8_t* fill, int32_t& width,
                   int32_t& height, std::vector<uint8_t>& bgra, bool& cut) {
    cut = false;
    if (!IsPngStream(p, n)) return pix::Fail("not a PNG stream");
    Reading r;
    r.maxPixels = maxPixels;
    Reader reader(r);
    if (!reader.made()) return pix::Fail("out of memory");
    const size_t headerEnd = HeaderEnd(p, n);
    if (!reader.feed(p, headerEnd)) return pix::Fail(Reason(r, "decoding failed"));
    if (!r.headerSeen) return pix::Fail(kCutInHeader);
    if (r.width > INT32_MAX || r.height > INT32_MAX) return pix::Fail(kTooLarge);
    std::vector<uint8_t> out(r.stride * r.height);
    if (fill)
        for (size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], fill, 4);
    r.rows = out.data();
    for (size_t at = headerEnd; at < n && !r.done;) {
        // A load that is stopped (Cancel) stops here too.
        if (pix::LoadStopped()) return pix::Fail("decoding stopped");
        const size_t slice = std::min(kSlice, n - at);
        // A failure after the last row (a damaged chunk behind the picture)
        // costs nothing of the picture.
        if (!reader.feed(p + at, slice) && !r.done) return pix::Fail(Reason(r, "decoding failed"));
        at += slice;
    }
    if (!r.done && !fill) return pix::Fail(kCutInRows);
    cut = !r.done;
    width = static_cast<int32_t>(r.width);
    height = static_cast<int32_t>(r.height);
    bgra = std::move(out);
    return {};
}

}  // namespace

pix::Status DecodePng(const uint8_t* p, size_t n, int64_t maxPixels, int32_t& width, int32_t& height,
                      std::vector<uint8_t>& bgra) {
    bool cut = false;
    return Decode(p, n, maxPixels, nullptr, width, height, bgra, cut);
}

pix::Status DecodePngAsFarAsItGoes(const uint8_t* p, size_t n, int64_t maxPixels, const uint8_t (&fill)[4],
                                   int32_t& width, int32_t& height, std::vector<uint8_t>& bgra, bool& cut) {
    return Decode(p, n, maxPixels, fill, width, height, bgra, cut);
}

}  // namespace pix::png

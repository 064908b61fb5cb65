// A small command-line tool that builds an icon file from PNG pictures, so
// that bench_ico.sh can time a whole process of ours next to icotool -c:
//
//   ico_build -o out.ico [-r picture.png]... [-b bits picture.png]...
//
// -r: the PNG stream is stored as it is (a 256 x 256 entry, say);
// -b: the picture is decoded and stored as a bitmap entry of 32 bits (with
//     its alpha), 8, 4 or 1 bits (its colours must fit; pixels with alpha
//     below 128 are masked out).
// Entries are written in the order given. Exit status 0 on success.
//
//   ico_build --start-only   ends at once: the cost of starting the process
//                            with its libraries and nothing else.
//
// Built twice: ico_build decodes the -b pictures with libpng and so loads
// no Qt library at all; ico_build_qt decodes them through the program's Qt
// codec bridge, as the editor does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "iconfile/ico_format.h"
#include "iconfile/ico_writer.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/grid.h"
#if defined(ICO_BUILD_QT)
#include "platform/imagecodec.h"
#include "platform/qt/imagecodec_qt.h"
#else
#include <png.h>
#endif

namespace {

struct Entry {
    bool raw = false;
    int bits = 32;
    std::string path;
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "ico_build: %s\n", why.c_str());
    return 1;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A PNG stream as straight B, G, R, A rows, top row first; at most 256 x 256.
bool DecodePng(const pix::Bytes& bytes, int32_t& width, int32_t& height, std::vector<uint8_t>& bgra,
               std::string& why) {
#if defined(ICO_BUILD_QT)
    pix::codec::Picture pic;
    const pix::codec::Status st = pix::codec::DecodeBytes(bytes, 0, pic, 256 * 256);
    if (!st) {
        why = st.reason();
        return false;
    }
    width = pic.width, height = pic.height;
    bgra = std::move(pic.bgra);
    return true;
#else
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        return false;
    }
    if (image.width < 1 || image.height < 1 || image.width > 256 || image.height > 256) {
        png_image_free(&image);
        why = "sides must be 1..256";
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    bgra.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--start-only") == 0) return 0;
#if defined(ICO_BUILD_QT)
    // Only the codec bridge: no fonts, icons, clipboard or screen for a decode.
    pix::codec::SetEngine(&pix::codec::qt::QtImageCodecEngine());
#endif
    std::string out;
    std::vector<Entry> entries;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "-r" && i + 1 < argc) {
            entries.push_back({true, 32, argv[++i]});
        } else if (a == "-b" && i + 2 < argc) {
            const int bits = std::atoi(argv[++i]);
            if (bits != 32 && bits != 8 && bits != 4 && bits != 1) return Fail("bits must be 32, 8, 4 or 1");
            entries.push_back({false, bits, argv[++i]});
        } else {
            return Fail("usage: ico_build -o out.ico [-r picture.png]... [-b bits picture.png]...");
        }
    }
    if (out.empty() || entries.empty()) return Fail("nothing to do");
    if (entries.size() > 255) return Fail("too many entries");

    std::vector<std::pair<ICONDIRENTRY, pix::Bytes>> blocks;
    for (const Entry& e : entries) {
        pix::Bytes bytes;
        if (!pix::ReadWholeFile(e.path, bytes, 64u << 20)) return Fail("cannot read " + e.path);
        if (e.raw) {
            static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
            if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
                std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
                return Fail(e.path + " is not a PNG file");
            const uint32_t w = BigEndian32(bytes.data() + 16), h = BigEndian32(bytes.data() + 20);
            if (w < 1 || h < 1 || w > 256 || h > 256) return Fail(e.path + ": sides must be 1..256");
            ICONDIRENTRY d;
            d.bWidth = static_cast<uint8_t>(w & 255);
            d.bHeight = static_cast<uint8_t>(h & 255);
            d.wPlanes = 1;
            d.wBitCount = 32;
            d.dwBytesInRes = static_cast<int32_t>(bytes.size());
            blocks.emplace_back(d, std::move(bytes));
            continue;
        }
        int32_t width = 0, height = 0;
        std::vector<uint8_t> bgra;
        std::string why;
        if (!DecodePng(bytes, width, height, bgra, why)) return Fail(e.path + ": " + why);
        if (width < 1 || height < 1 || width > 256 || height > 256) return Fail(e.path + ": sides must be 1..256");
        ico::PixelPicture image(width, height), mask(width, height, 0);
        pix::ByteGrid alpha(width, height, 255);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
                image.set(x, y, uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16));
                alpha(x, y) = p[3];
                if (e.bits != 32 && p[3] < 128) mask.set(x, y, 0xFFFFFF);
            }
        ico::WriteSpec spec;
        if (e.bits == 32) {
            spec.colorClass = -1;
            spec.withAlpha = true;
            spec.alpha = &alpha;
        } else {
            const int32_t wanted = e.bits == 8 ? 256 : e.bits == 4 ? 16 : 2;
            const int32_t needed = ico::ColorClassOf(image);
            if (needed < 0 || needed > wanted)
                return Fail(e.path + ": too many colours for " + std::to_string(e.bits) + " bits");
            spec.colorClass = wanted;
        }
        pix::Bytes single;
        ICONDIRENTRY d;
        if (!ico::BuildSingleImageFile(image, mask, spec, single, &d) || single.size() < 22)
            return Fail(e.path + ": cannot lay out the bitmap");
        blocks.emplace_back(d, pix::Bytes(single.begin() + 22, single.end()));
    }

    pix::Bytes file;
    pix::ByteWriter w(file);
    ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(blocks.size())});
    int64_t offset = static_cast<int64_t>(6 + 16 * blocks.size());
    for (auto& [d, b] : blocks) {
        if (offset > INT32_MAX) return Fail("file too large");
        d.dwImageOffset = static_cast<int32_t>(offset);
        offset += static_cast<int64_t>(b.size());
        ico::PutDirEntry(w, d);
    }
    for (auto& [d, b] : blocks) w.bytes(b.data(), b.size());
    if (auto written = pix::WriteFileAtomic(out, file); !written) return Fail(written.reason());
    return 0;
}

// The pixel budget on files peers make and on hostile directories: every
// icon that icotool, Pillow, ImageMagick, gdk-pixbuf or our own writer
// makes passes the check and opens; directories whose entries name one
// picture many times, their size fields claiming padding after it, are
// refused from their headers, by every reader that decodes, within a few MB.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "support/address_space_limit.h"
#include "support/icotools.h"
#include "support/pil_raster.h"
#include "support/pixbuf_ani.h"
#include "support/testtools.h"

namespace {

using testtools::Quote;

// A 256 x 256 picture of one colour as a PNG, by Pillow (1 bit, grey, or RGBA).
bool FlatPng(const std::string& path, const char* mode) {
    return piltools::Run("Image.new(sys.argv[2], (256, 256), 0).save(sys.argv[1], optimize=True)", {path, mode});
}

// `count` entries naming the one item of `one` (an icon file of one item),
// each size field claiming `pad` bytes after it and `step` more for each
// entry before it; the file holds the padding.
pix::Bytes Shared(const pix::Bytes& one, int count, uint32_t pad, uint32_t step) {
    const uint32_t size = pix::ReadLE32(one.data() + 6 + 8), at = pix::ReadLE32(one.data() + 6 + 12);
    pix::Bytes out;
    pix::ByteWriter w(out);
    w.u16(0), w.u16(1), w.u16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        w.bytes(one.data() + 6, 8);
        w.u32(size + pad + step * static_cast<uint32_t>(i)), w.u32(6 + 16 * static_cast<uint32_t>(count));
    }
    w.bytes(one.data() + at, size);
    out.resize(out.size() + pad + step * static_cast<size_t>(count), 0);
    return out;
}

// `items` PNG streams as the items of one icon file, one after another.
pix::Bytes PngItems(const std::vector<pix::Bytes>& items) {
    pix::Bytes out;
    pix::ByteWriter w(out);
    w.u16(0), w.u16(1), w.u16(static_cast<uint16_t>(items.size()));
    uint32_t at = 6 + 16 * static_cast<uint32_t>(items.size());
    for (const pix::Bytes& png : items) {
        w.u8(0), w.u8(0), w.u8(0), w.u8(0), w.u16(1), w.u16(32);
        w.u32(static_cast<uint32_t>(png.size())), w.u32(at);
        at += static_cast<uint32_t>(png.size());
    }
    for (const pix::Bytes& png : items) w.bytes(png.data(), png.size());
    return out;
}

}  // namespace

TEST(IconBudget, PeersFilesOpenAndHostileDirectoriesAreRefusedFromTheirHeaders) {
    if (!piltools::Have() || !testtools::HaveTool("icotool") || !testtools::HaveTool("convert"))
        GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
    testtools::ScratchDir dir;
    const std::string rgba = dir / "rgba.png", gray = dir / "gray.png", bw = dir / "bw.png", art = dir / "art.png";
    ASSERT_TRUE(FlatPng(rgba, "RGBA") && FlatPng(gray, "L") && FlatPng(bw, "1"));
    ASSERT_TRUE(piltools::Run(
        "im = Image.new('RGBA', (256, 256))\n"
        "im.putdata([((x * 7) % 256, (y * 3) % 256, (x ^ y) % 256, 255 if (x - 128) ** 2 + (y - 128) ** 2 < 12000 else 0)"
        " for y in range(256) for x in range(256)])\nim.save(sys.argv[1])",
        {art}));
    // Files a peer or our writer makes: each must pass and open.
    struct Peer {
        const char* maker;
        std::string command;  // makes `file`; "" when made below
        bool decode = true;   // decoded whole here (not the 1,024-item files)
    };
    const std::string file = dir / "peer.ico";
    std::vector<Peer> peers = {
        {"icotool, bitmaps of every depth and a raw PNG",
         "icotool -c -o " + Quote(file) + " -b 1 " + Quote(bw) + " -b 4 " + Quote(art) + " -b 8 " + Quote(art) +
             " -b 24 " + Quote(art) + " -b 32 " + Quote(art) + " -r " + Quote(art)},
        {"Pillow, PNG items of seven sizes",
         piltools::Python() + " -c " +
             Quote("from PIL import Image\nimport sys\nImage.open(sys.argv[1]).save(sys.argv[2], sizes=[(s, s) for s in "
                   "(16, 24, 32, 48, 64, 128, 256)])") +
             " " + Quote(art) + " " + Quote(file)},
        {"Pillow, bitmap items of seven sizes",
         piltools::Python() + " -c " +
             Quote("from PIL import Image\nimport sys\nImage.open(sys.argv[1]).save(sys.argv[2], bitmap_format='bmp', "
                   "sizes=[(s, s) for s in (16, 24, 32, 48, 64, 128, 256)])") +
             " " + Quote(art) + " " + Quote(file)},
        {"ImageMagick, six sizes", "convert " + Quote(art) + " -define icon:auto-resize=256,128,64,48,32,16 " + Quote(file)},
        {"our writer, one item of 32 bits", ""},
        {"1,024 distinct 1-bit 256 x 256 PNG items by Pillow, at the most pixels a file opens", "", false},
        {"1,000 flat 256 x 256 PNG items by Pillow", "", false},
    };
    if (pixbuftest::Have())
        for (const char* depth : {"24", "32"})
            peers.push_back({"gdk-pixbuf, 48 x 48 at its depth",
                             pixbuftest::Python() + " -c " +
                                 Quote(std::string("import gi, sys\ngi.require_version('GdkPixbuf', '2.0')\nfrom gi.repository "
                                                   "import GdkPixbuf\nGdkPixbuf.Pixbuf.new_from_file_at_size(sys.argv[1], 48, 48)"
                                                   ".savev(sys.argv[2], 'ico', ['depth'], ['") +
                                       depth + "'])") +
                                 " " + Quote(art) + " " + Quote(file)});
    for (const Peer& p : peers) {
        SCOPED_TRACE(p.maker);
        std::filesystem::remove(file);
        const std::string maker = p.maker;
        if (!p.command.empty()) {
            ASSERT_TRUE(testtools::RunCmd(p.command));
        } else if (maker.rfind("our writer", 0) == 0) {
            ico::PixelPicture pic(32, 32, 0x336699);
            pix::ByteGrid alpha(32, 32, 200);
            ico::WriteSpec spec;
            spec.colorClass = -1;
            spec.withAlpha = true;
            spec.alpha = &alpha;
            pix::Bytes out;
            ASSERT_TRUE(ico::BuildSingleImageFile(pic, ico::PixelPicture(32, 32, 0), spec, out));
            ASSERT_TRUE(testtools::WriteBytes(file, out));
        } else {
            // 1,024 PNG items of their own pixels, or 1,000 copies of one flat picture.
            std::vector<pix::Bytes> items;
            if (maker.find("distinct") != std::string::npos) {
                ASSERT_TRUE(piltools::Run("for i in range(1024):\n"
                                          "    im = Image.new('1', (256, 256), 0)\n"
                                          "    for k in range(10): im.putpixel((((i >> k) & 1) * 128 + k, k), 1)\n"
                                          "    im.save('%s/%d.png' % (sys.argv[1], i))",
                                          {dir.str()}));
                for (int i = 0; i < 1024; ++i) items.push_back(testtools::ReadBytes(dir / (std::to_string(i) + ".png")));
            } else {
                items.assign(1000, testtools::ReadBytes(rgba));
            }
            ASSERT_TRUE(testtools::WriteBytes(file, PngItems(items)));
        }
        const pix::Bytes bytes = testtools::ReadBytes(file);
        EXPECT_TRUE(ico::CheckDescribedPixels(bytes).ok()) << ico::CheckDescribedPixels(bytes).reason();
        std::vector<ico::EntryInfo> info;
        uint64_t pixels = 0;
        EXPECT_TRUE(ico::InspectIconImage(bytes, true, info, pixels).ok());
        if (p.decode) {
            clsWyICO codec;
            EXPECT_TRUE(codec.OpenICO(file, 1)) << codec.LastOpenError();
        }
    }

    // Hostile directories: the shapes, each refused from the
    // headers before any item is decoded (decoding them took 1 GB).
    const std::string png = dir / "one-png.ico", bmp1 = dir / "one-bmp1.ico", bmp32 = dir / "one-bmp32.ico";
    const std::string small = dir / "small.png";
    ASSERT_TRUE(piltools::Run("Image.new('RGBA', (64, 64), (200, 30, 30, 255)).save(sys.argv[1])", {small}));
    ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + Quote(png) + " -r " + Quote(bw)));
    ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + Quote(bmp1) + " -b 1 " + Quote(bw)));
    ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + Quote(bmp32) + " -b 32 " + Quote(small)));
    struct Hostile {
        const char* shape;
        pix::Bytes file;
    } hostile[] = {
        {"1,000 entries naming one PNG, 64 KB claimed after it", Shared(testtools::ReadBytes(png), 1000, 65536, 0)},
        {"1,000 entries naming one 1-bit bitmap, 64 KB claimed after it", Shared(testtools::ReadBytes(bmp1), 1000, 65536, 0)},
        {"3,000 entries naming one 64 x 64 32-bit bitmap, 200 KB claimed after it",
         Shared(testtools::ReadBytes(bmp32), 3000, 200000, 0)},
        {"1,000 entries naming one PNG, each claiming 64 bytes more", Shared(testtools::ReadBytes(png), 1000, 0, 64)},
    };
    const std::string tooMany = "the entries describe more pixels than the file could hold";
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.shape);
        ASSERT_LT(h.file.size(), size_t{300} << 10);
        const std::string path = dir / "hostile.ico";
        ASSERT_TRUE(testtools::WriteBytes(path, h.file));
        // Decoding the entries one by one took some 1 GB.
        testtools::AddressSpaceLimit limit(uint64_t{32} << 20);
        EXPECT_TRUE(limit.set());
        EXPECT_EQ(ico::CheckDescribedPixels(h.file).reason(), tooMany);
        clsWyICO codec;
        EXPECT_FALSE(codec.OpenICO(path, 1));
        EXPECT_EQ(codec.LastOpenError(), tooMany);
        ICONDIR head;
        std::vector<ICONDIRENTRY> entries;
        EXPECT_EQ(basICOaaa::ProbeIconFile(path, head, entries, false, false), "0/0/0/0/0/0/0/0/0/0");
        ico::ImageRecord rec;
        EXPECT_EQ(ico::DecodeIconEntry(h.file, 0, {}, rec).reason(), tooMany);
    }
}

// Icon files shipped by a Debian package (nsis-common, installed by
// scripts/setup.sh): each is pinned by its SHA-256 and read entry by entry,
// every entry compared with what `icotool -x` extracts from it. Skipped when
// the package, icotool or ImageMagick is missing or the file differs.
#include <gtest/gtest.h>

#include <map>

#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "support/icotools.h"

using namespace icotest;

namespace {

struct Sample {
    const char* path;
    const char* sha256;
    int entries;
    // Whether the file holds a PNG item. It sets both the expected pngFound and the answer
    // expected of ValidIcons.
    bool png;
};

const Sample kSamples[] = {
    {"/usr/share/nsis/Contrib/Graphics/Icons/modern-install-full.ico",
     "13a9fc72823ead4f0065b032b81adecda1ed0f1789c23b15e52df531912db1d0", 8, false},
    {"/usr/share/nsis/Contrib/Graphics/Icons/nsis3-install.ico",
     "747ef2a4ef0eecc653d86a86b3f38cb36ea18d799e39b6d948ed5340ae354ab8", 6, true},
    {"/usr/share/nsis/Contrib/Graphics/Icons/orange-install.ico",
     "20f5116dd02ab3004ce701135f7d09211b6be3aadfb4c1559d7620ca05f11bf8", 9, false},
    {"/usr/share/nsis/Contrib/Graphics/Icons/pixel-install.ico",
     "e8080918da76cbc0a9df627c59eccaea1b6142008a67f9affd1a688fcfb66c0e", 3, false},
};

class DebianSamples : public ::testing::TestWithParam<Sample> {};

// Decodes the file once with OpenIconImage, has icotool extract the same entries as PNG files,
// then pairs the two by entry index and counts the pixels that differ.
TEST_P(DebianSamples, EveryEntryMatchesIcotool) {
    const Sample& s = GetParam();
    if (!fs::exists(s.path)) GTEST_SKIP() << s.path << " missing (package nsis-common)";
    if (!HaveTool("icotool") || !HaveTool("convert") || !HaveTool("sha256sum")) GTEST_SKIP() << "tools missing";
    // The entry counts and PNG flags in kSamples hold only for these exact bytes, so another
    // release of the package skips the test instead of failing it.
    if (!testtools::HasSha256(s.path, s.sha256)) GTEST_SKIP() << s.path << " is not the pinned file";

    pix::Bytes file;
    ASSERT_TRUE(pix::ReadWholeFile(s.path, file));
    const ico::OpenResult res = ico::OpenIconImage(file, ico::OpenOptions{});
    ASSERT_TRUE(res.ok) << res.why;
    ASSERT_EQ(static_cast<int>(res.images.size()), s.entries);
    EXPECT_EQ(res.pngFound, s.png);

    const fs::path out = ScratchDir("deb");
    Shell("icotool -x -o " + Q(out) + " " + Q(s.path));
    std::map<int, fs::path> ext;
    for (const auto& f : fs::directory_iterator(out)) {
        const std::string n = f.path().filename().string();
        // The extracted names end in _index_WxHxD.png, so the index starts after the second
        // underscore from the end. For orange-install_3_32x32x8.png, stoi reads 3 and stops at the
        // next underscore; icotool counts from 1, so the key is 2.
        const auto a = n.rfind('_', n.rfind('_') - 1);
        ext[std::stoi(n.substr(a + 1)) - 1] = f.path();
    }
    ASSERT_EQ(static_cast<int>(ext.size()), s.entries);
    for (int i = 0; i < s.entries; ++i) {
        SCOPED_TRACE(std::string(s.path) + " entry " + std::to_string(i));
        const ico::ImageRecord& rec = res.images[i];
        Rgba ref;
        ASSERT_TRUE(ReadRgba(ext.at(i), ref));
        ASSERT_EQ(rec.width, ref.width);
        ASSERT_EQ(rec.height, ref.height);
        // Without an alpha grid as wide as the picture, opacity comes from the mask.
        const bool grid = rec.alpha.width() == rec.width;
        int bad = 0;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* w = ref.at(x, y);
                // Image and mask rows run bottom up at 4 bytes a pixel, while the reference runs
                // top down: in a 16 x 16 entry, (0, 0) lies at 15 * 16 * 4 = 960.
                const size_t at = (static_cast<size_t>(rec.height - 1 - y) * rec.width + x) * 4;
                const uint8_t* got = rec.image.data() + at;
                const uint8_t a = grid ? rec.alpha(x, y) : (rec.mask[at] == 255 ? 0 : 255);
                if (a != w[3]) ++bad;
                // Colour counts only where the reference is fully opaque. The record stores blue
                // first, the reference red first, hence the crossed indices.
                if (w[3] == 255 && (got[2] != w[0] || got[1] != w[1] || got[0] != w[2])) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
    fs::remove_all(out);

    // The file object and the probe agree on the entry count.
    clsWyICO obj;
    EXPECT_TRUE(obj.OpenICO(s.path, 1, true));
    EXPECT_EQ(obj.IconCount(), s.entries);
    // With a PNG item in the file, ValidIcons answers 999 in place of the count.
    EXPECT_EQ(obj.ValidIcons(s.path), s.png ? 999 : s.entries);
}

INSTANTIATE_TEST_SUITE_P(Nsis, DebianSamples, ::testing::ValuesIn(kSamples));

}  // namespace

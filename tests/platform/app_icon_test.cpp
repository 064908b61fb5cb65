// The program's icon: the shipped ICO holds 16, 32 and 48 pixel 32-bit
// entries (as icotool lists them), the built-in copy is the same file, and
// its pictures have a transparent rim around an opaque body.
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/qt/app_icon.h"
#include "support/testtools.h"

namespace {

// The source tree's data/ folder, two levels above the tests' data folder.
const std::string kShippedIco =
    (std::filesystem::path(PIX_TEST_DATA_DIR).parent_path().parent_path() / "data" / "pixolune.ico").string();

TEST(ProgramIcon, ShippedFileHasThreeTrueColourEntries) {
    if (!testtools::HaveTool("icotool")) GTEST_SKIP() << "icotool missing";
    std::string out;
    ASSERT_EQ(testtools::RunStatus("icotool -l '" + kShippedIco + "'", &out), 0);
    for (const char* want : {"--width=16 --height=16 --bit-depth=32", "--width=32 --height=32 --bit-depth=32",
                             "--width=48 --height=48 --bit-depth=32"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    EXPECT_EQ(out.find("--width=64"), std::string::npos) << out;
}

TEST(ProgramIcon, BuiltInCopyIsTheShippedFile) {
    std::ifstream in(kShippedIco, std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    QFile res(":/pixolune/pixolune.ico");
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    EXPECT_EQ(res.readAll().toStdString(), shipped);
}

TEST(ProgramIcon, PicturesAndApplicationIcon) {
    for (int side : {16, 32, 48, 64}) {
        const QImage img = pix::qt::ProgramIconImage(side);
        ASSERT_EQ(img.size(), QSize(side, side)) << side;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << side;
        EXPECT_EQ(qAlpha(img.pixel(side / 2, side / 2)), 255) << side;
    }
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    for (int side : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

}  // namespace

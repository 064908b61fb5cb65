#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/bytes.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshFolder(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("pix-fileio-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

TEST(FileIo, AtomicWriteReplacesAndKeepsMode) {
    auto dir = FreshFolder("replace");
    auto file = (dir / "a.bin").string();
    { std::ofstream(file) << "old contents"; }
    ::chmod(file.c_str(), 0640);
    std::vector<uint8_t> data{1, 2, 3};
    ASSERT_TRUE(pix::WriteFileAtomic(file, data));
    std::vector<uint8_t> back;
    ASSERT_TRUE(pix::ReadWholeFile(file, back));
    EXPECT_EQ(back, data);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(FileIo, FailedWriteKeepsOriginal) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    auto dir = FreshFolder("readonly");
    auto file = (dir / "a.bin").string();
    { std::ofstream(file) << "keep"; }
    ::chmod(dir.c_str(), 0500);
    std::string why;
    EXPECT_FALSE(pix::WriteFileAtomic(file, std::vector<uint8_t>{9}, &why));
    EXPECT_FALSE(why.empty());
    ::chmod(dir.c_str(), 0700);
    std::vector<uint8_t> back;
    ASSERT_TRUE(pix::ReadWholeFile(file, back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "keep");
    fs::remove_all(dir);
}

TEST(FileIo, WriteIntoFolderPathFails) {
    auto dir = FreshFolder("isdir");
    EXPECT_FALSE(pix::WriteFileAtomic(dir.string(), std::vector<uint8_t>{1}));
    fs::remove_all(dir);
}

TEST(ByteReader, RefusesReadsPastTheEnd) {
    const uint8_t buf[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    pix::ByteReader r(buf, sizeof buf);
    EXPECT_EQ(r.u32(), 0x04030201u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16(), 0u);  // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0u);  // stays failed
    EXPECT_TRUE(pix::InRange(10, 4, 6));
    EXPECT_FALSE(pix::InRange(10, 4, 7));
    EXPECT_FALSE(pix::InRange(10, 11, 0));
    EXPECT_FALSE(pix::InRange(UINT64_MAX, 2, UINT64_MAX - 1));
}

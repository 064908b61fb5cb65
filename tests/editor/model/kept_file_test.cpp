// A container's file kept as it was read: whether the file on disk still
// holds the container's item is decided from the file itself, whatever
// wrote it since. The files are made by icotool from Pillow pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "editor/files/icon_open.h"
#include "editor/model/kept_file.h"
#include "editor/model/unsaved_work.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_pictures.h"
#include "platform/fileio.h"
#include "support/ico_fixtures.h"
#include "support/stuck_file.h"

using namespace fixtures20;
using namespace pix::editor;

namespace {

class KeptFileTest : public ScratchTest {
protected:
    KeptFileTest() : ScratchTest("kept_file") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        a16_ = "-b 4 " + Q(Png(16, 16, "mask"));
        b32_ = "-b 8 " + Q(Png(32, 32, "pal"));
        c32_ = "-b 24 " + Q(Png(32, 32, "many"));
        x16_ = "-b 4 " + Q(Png(16, 16, "two"));
        x48_ = "-b 32 " + Q(Png(48, 48, "alpha"));
    }
    // An icon file of the items given, made aside and put in place.
    pix::Bytes Made(const std::string& items) {
        const fs::path aside = dir_ / "aside.ico";
        fs::remove(aside);
        EXPECT_TRUE(IcoCreate(aside, items));
        return testtools::ReadBytes(aside.string());
    }
    std::string a16_, b32_, c32_, x16_, x48_;
};

// Item 2 (32 x 32) of a two-item file kept, the file then written by
// another road; and a one-item file kept the same way.
TEST_F(KeptFileTest, TheFileOnDiskDecidesWhetherTheItemIsStillThere) {
    const std::string path = (dir_ / "m.ico").string();
    const pix::Bytes asRead = Made(a16_ + " " + b32_);
    struct Case {
        const char* name;
        std::function<void()> write;
        bool holds;
    } cases[] = {
        {"as read", [] {}, true},
        {"the same bytes written anew", [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, asRead)); }, true},
        {"the other item replaced",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(x16_ + " " + b32_))); }, true},
        {"an item added after it",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(a16_ + " " + b32_ + " " + x48_))); }, true},
        {"its own item replaced",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(a16_ + " " + c32_))); }, false},
        {"an item inserted before it",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(x16_ + " " + a16_ + " " + b32_))); }, false},
        {"only its first item left", [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(a16_))); }, false},
        {"cut short inside the item",
         [&] {
             pix::Bytes cut = asRead;
             cut.resize(cut.size() - 10);
             ASSERT_TRUE(pix::WriteFileAtomic(path, cut));
         },
         false},
        {"a PNG picture in its place",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, testtools::ReadBytes(Png(32, 32, "pal").string()))); }, false},
        {"gone", [&] { fs::remove(path); }, false},
        {"a folder in its place",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         false},
        // Never opened for reading: a pipe nobody writes to would hold the window.
        {"a named pipe in its place",
         [&] {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path);
        ASSERT_TRUE(pix::WriteFileAtomic(path, asRead));
        const std::optional<KeptFile> kept = KeepFileAt(path, 1);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->item, 1);
        ContainerRecord r;
        r.HasIcon = true;
        r.FileSpec = path;
        r.IsMultiItem = true;
        r.ItemIndex = 1;
        r.Kept = kept;
        c.write();
        EXPECT_EQ(CheckKeptFile(path, *kept).Holds(), c.holds);
        EXPECT_EQ(static_cast<bool>(UnsavedWorkOf(r)), !c.holds);
        // A copy of the item in another container is saved exactly as long.
        ContainerRecord copy = r;
        copy.IsMultiItem = false;
        copy.ItemIndex = 0;
        EXPECT_EQ(static_cast<bool>(UnsavedWorkOf(copy)), !c.holds);
    }
    fs::remove_all(path);
}

// What a save question is told of the icon's own file: written since it
// was read, or not, compared byte for byte.
TEST_F(KeptFileTest, WrittenSinceTheIconWasReadIsTheWholeFilesBytes) {
    const std::string path = (dir_ / "one.ico").string();
    const pix::Bytes asRead = Made(b32_);
    ASSERT_TRUE(pix::WriteFileAtomic(path, asRead));
    const std::optional<KeptFile> kept = KeepFileAt(path, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(CheckKeptFile(path, *kept).now, KeptFileNow::Same);
    ASSERT_TRUE(pix::WriteFileAtomic(path, asRead));  // another inode, the same bytes
    EXPECT_EQ(CheckKeptFile(path, *kept).now, KeptFileNow::Same);
    ASSERT_TRUE(pix::WriteFileAtomic(path, Made(c32_)));
    EXPECT_EQ(CheckKeptFile(path, *kept).now, KeptFileNow::Rewritten);
    fs::remove(path);
    EXPECT_EQ(CheckKeptFile(path, *kept).now, KeptFileNow::Missing);
}

// What the file holds now, and why it no longer holds the item: each read
// as the window reads it (CheckKeptFile, on a thread of its own, within the
// limit) and on the caller's thread (ReadKeptFile).
TEST_F(KeptFileTest, WhatHappenedToTheFileIsSaid) {
    const std::string path = (dir_ / "why.ico").string();
    const pix::Bytes asRead = Made(a16_ + " " + b32_);
    struct Case {
        const char* name;
        std::function<void()> write;
        KeptFileNow now;
        const char* why;
    } cases[] = {
        {"as read", [] {}, KeptFileNow::Same, ""},
        {"the same bytes written anew", [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, asRead)); }, KeptFileNow::Same, ""},
        // The bytes after the items are no icon's: a large tail is never read.
        {"bytes after the items changed",
         [&] {
             pix::Bytes tail = asRead;
             tail.insert(tail.end(), 4096, 0x5a);
             ASSERT_TRUE(pix::WriteFileAtomic(path, tail));
         },
         KeptFileNow::ItemThere, ""},
        {"an item added after it",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(a16_ + " " + b32_ + " " + x48_))); },
         KeptFileNow::ItemThere, ""},
        {"its own item replaced", [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, Made(a16_ + " " + c32_))); },
         KeptFileNow::Rewritten, ""},
        {"cut short inside its directory",
         [&] { ASSERT_TRUE(pix::WriteFileAtomic(path, pix::Bytes(asRead.begin(), asRead.begin() + 20))); },
         KeptFileNow::Rewritten, ""},
        {"gone", [&] { fs::remove(path); }, KeptFileNow::Missing, ""},
        {"a folder in its place",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         KeptFileNow::CannotRead, "it is a folder"},
        {"a named pipe in its place",
         [&] {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         KeptFileNow::CannotRead, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path);
        ASSERT_TRUE(pix::WriteFileAtomic(path, asRead));
        const std::optional<KeptFile> kept = KeepFileAt(path, 1);
        ASSERT_TRUE(kept);
        c.write();
        for (const KeptFileCheck& found : {ReadKeptFile(path, *kept), CheckKeptFile(path, *kept)}) {
            EXPECT_EQ(found.now, c.now);
            EXPECT_EQ(found.why, c.why);
        }
    }
    fs::remove_all(path);
}

// A file whose opening does not answer (a file system that hangs): the
// caller waits no longer than the limit, the file counts as not known to
// be saved, and the thread left behind is not sent to it a second time
// while it still waits. Once the file answers, it is read as before.
TEST_F(KeptFileTest, AFileThatDoesNotAnswerIsNotWaitedFor) {
    const std::string path = (dir_ / "stuck.ico").string();
    const std::string other = (dir_ / "other.ico").string();
    ASSERT_TRUE(pix::WriteFileAtomic(path, Made(b32_)));
    ASSERT_TRUE(pix::WriteFileAtomic(other, Made(a16_)));
    const std::optional<KeptFile> kept = KeepFileAt(path, 0);
    const std::optional<KeptFile> otherKept = KeepFileAt(other, 0);
    ASSERT_TRUE(kept && otherKept);
    testsupport::StuckFile stuck(path);
    if (!stuck.Holding()) GTEST_SKIP() << "no right to watch a file's opening (not root)";
    const auto limit = std::chrono::milliseconds(300);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first look" : "looked at again while the first still waits");
        const auto start = std::chrono::steady_clock::now();
        const std::vector<KeptFileCheck> found = CheckKeptFiles({{path, *kept}, {other, *otherKept}}, limit);
        // Without the limit the call would wait as long as the file does:
        // until the release below.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].now, KeptFileNow::NoAnswer);
        EXPECT_EQ(found[1].now, KeptFileNow::Same);  // the other file answers all the same
        ContainerRecord r;
        r.HasIcon = true;
        r.FileSpec = path;
        r.Kept = kept;
        EXPECT_EQ(UnsavedWorkOf(r, limit).reason, UnsavedReason::NoAnswer);
    }
    EXPECT_TRUE(pix::answers::Keys().IsOpen(path)) << "one thread waits there, not several";
    stuck.Release();
    // The file counts as not answering until the thread left behind comes
    // back (answer_within.h); then it is asked again, and answers.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pix::answers::Keys().IsOpen(path) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(CheckKeptFile(path, *kept).now, KeptFileNow::Same);
}

// An icon whose size field says less than its bitmap holds (176 bytes of a
// 32 x 32 1-bpp bitmap's 304, a known writer's mistake) is drawn from all
// 304: the file kept as the open read it covers them, and another program's
// rewrite of a row or of the mask beyond the size field is a rewrite of the
// icon, as Exit's list then says. Bytes after the bitmap are no part of it.
TEST_F(KeptFileTest, EveryByteTheIconIsDrawnFromIsKept) {
    const std::string path = (dir_ / "short.ico").string();
    const pix::Bytes right = Made("-b 1 " + Q(Png(32, 32, "two")));
    ASSERT_EQ(right.size(), 22u + 304u);
    pix::Bytes shortField = right;
    pix::WriteLE32(shortField.data() + 6 + 8, 176);
    struct Case {
        const char* name;
        const pix::Bytes* file;
        size_t at;  // from the item's start; past its end: a byte added there
        KeptFileNow now;
    } cases[] = {
        {"right size field, the mask's last byte", &right, 303, KeptFileNow::Rewritten},
        {"short size field, the mask's last byte", &shortField, 303, KeptFileNow::Rewritten},
        {"short size field, a row past the size field", &shortField, 200, KeptFileNow::Rewritten},
        {"short size field, a row within it", &shortField, 100, KeptFileNow::Rewritten},
        {"short size field, a byte after the bitmap", &shortField, 304, KeptFileNow::ItemThere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pix::WriteFileAtomic(path, *c.file));
        LoadedIcon opened;
        ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(path, false, false, 1), opened).ok());
        ContainerRecord& r = opened.record;
        ASSERT_TRUE(r.Kept);
        EXPECT_EQ(r.Kept->itemPrint, KeepFileAt(path, 0)->itemPrint);
        EXPECT_EQ(CheckKeptFile(path, *r.Kept).now, KeptFileNow::Same);
        // Another program writes the byte in place.
        {
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(static_cast<std::streamoff>(22 + c.at));
            f.put(static_cast<char>(c.at < 304 ? ~(*c.file)[22 + c.at] : 0x5a));
        }
        EXPECT_EQ(ReadKeptFile(path, *r.Kept).now, c.now);
        EXPECT_EQ(static_cast<bool>(UnsavedWorkOf(r)), c.now == KeptFileNow::Rewritten);
    }
}

// An item is drawn from what its header lays out whatever the fields the
// decoders do not look at say (a compression, a count of colours used, a
// size field), and a cursor the animated cursor's frame reader reads at its
// entry's size (32 x 32 or 48 x 48) from the rows that size lays out: another program's
// rewrite of a byte there is a rewrite of the icon, found by "saved".
TEST_F(KeptFileTest, SavedComparesEveryByteTheDecoderReads) {
    const std::string path = (dir_ / "fields.ico").string();
    const pix::Bytes one = Made("-b 1 " + Q(Png(32, 32, "two")));  // 304 bytes at 22
    const pix::Bytes pal = Made("-b 8 " + Q(Png(32, 32, "pal")));   // 2,216 bytes at 22
    const fs::path small = dir_ / "small.cur";
    ASSERT_TRUE(IcoCreate(small, "--cursor -b 1 " + Q(Png(16, 16, "two"))));
    const pix::Bytes cursor16 = testtools::ReadBytes(small.string());  // 176 bytes at 22
    const fs::path whole = dir_ / "whole.cur";
    ASSERT_TRUE(IcoCreate(whole, "--cursor -b 1 " + Q(Png(32, 32, "two"))));
    const pix::Bytes cursor32 = testtools::ReadBytes(whole.string());
    const auto with = [](pix::Bytes b, const std::function<void(pix::Bytes&)>& change) {
        change(b);
        return b;
    };
    struct Case {
        const char* name;
        pix::Bytes file;
        bool cursor;  // read as the frame reader reads a cursor added to an animation
        size_t at;    // the byte another program writes, from the item's start
    } cases[] = {
        {"bit-field compression, a size field of its header alone",
         with(one, [](pix::Bytes& b) { pix::WriteLE32(b.data() + 22 + 16, 3), pix::WriteLE32(b.data() + 14, 40); }),
         false, 100},
        {"run-length compression, a size field of its header alone",
         with(one, [](pix::Bytes& b) { pix::WriteLE32(b.data() + 22 + 16, 1), pix::WriteLE32(b.data() + 14, 40); }),
         false, 250},
        {"16 colours used of 8 bits, a size field as if its table held 16",
         with(pal, [](pix::Bytes& b) { pix::WriteLE32(b.data() + 22 + 32, 16), pix::WriteLE32(b.data() + 14, 2216 - 960); }),
         false, 2215},
        {"a 32 x 32 cursor entry over a 16 x 16 bitmap",
         with(cursor16,
              [](pix::Bytes& b) {
                  b[6] = b[7] = 32;
                  b.resize(22 + 304, 0x0F);
              }),
         true, 250},
        {"a top-down cursor, a size field of its header alone",
         with(cursor32, [](pix::Bytes& b) { pix::WriteLE32(b.data() + 22 + 8, static_cast<uint32_t>(-64)), pix::WriteLE32(b.data() + 14, 40); }),
         true, 200},
    };
    // An icon as File > Open reads it; a cursor as the frame reader does,
    // its file kept as the open keeps it.
    const auto decode = [&path](bool cursor, LoadedIcon& out) {
        if (!cursor) return DecodePlannedIcon(PlanIconOpen(path, false, false, 1), out).ok();
        out.record.HasIcon = true;
        out.record.IsCursor = true;
        out.record.FileSpec = path;
        out.record.Kept = KeepFileAt(path, 0);
        for (pix::PictureBox* p : {&out.image, &out.mask}) {
            p->SetInnerSize(32, 32);  // every cursor of the table is 32 x 32 by its entry
            p->ClearPicture();
        }
        ICONDIR dir;
        std::vector<ICONDIRENTRY> entries;
        basICOaaa::ProbeCursorFile(path, dir, entries);
        return basICOaaa::LoadCursorEntry(path, out.image, out.mask, dir, entries, 0, 1, 0, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pix::WriteFileAtomic(path, c.file));
        LoadedIcon opened;
        ASSERT_TRUE(decode(c.cursor, opened));
        ContainerRecord& r = opened.record;
        ASSERT_TRUE(r.Kept);
        EXPECT_EQ(CheckKeptFile(path, *r.Kept).now, KeptFileNow::Same);
        {
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(static_cast<std::streamoff>(22 + c.at));
            f.put(static_cast<char>(~c.file[22 + c.at]));
        }
        // The decoder draws other pixels from the file now.
        LoadedIcon again;
        ASSERT_TRUE(decode(c.cursor, again));
        EXPECT_TRUE(ico::ReadPicture(again.image).px != ico::ReadPicture(opened.image).px ||
                    ico::ReadPicture(again.mask).px != ico::ReadPicture(opened.mask).px);
        EXPECT_EQ(ReadKeptFile(path, *r.Kept).now, KeptFileNow::Rewritten);
        EXPECT_TRUE(static_cast<bool>(UnsavedWorkOf(r)));
    }
}

// A container that wrote another item of its own file, or added one before
// its own, keeps the file as written and follows its item to its new place.
TEST_F(KeptFileTest, AnOwnWriteBesideTheItemKeepsTheFileAndFollowsTheItem) {
    const pix::Bytes before = Made(a16_ + " " + b32_);
    ContainerRecord r;
    r.HasIcon = true;
    r.IsMultiItem = true;
    r.ItemIndex = 1;
    r.Kept = KeepFile(before, 1);
    ASSERT_TRUE(r.Kept);
    const pix::Bytes inserted = Made(x16_ + " " + a16_ + " " + b32_);
    KeepAfterOwnWrite(r, inserted);
    EXPECT_EQ(r.Kept->item, 2);
    EXPECT_EQ(r.ItemIndex, 2);
    EXPECT_EQ(r.Kept->file, KeepFile(inserted, 2)->file);
    // Its own item gone from the file written: nothing is kept anew.
    const KeptFile was = *r.Kept;
    KeepAfterOwnWrite(r, Made(x16_ + " " + c32_));
    EXPECT_EQ(r.Kept->item, was.item);
    EXPECT_EQ(r.Kept->file, was.file);
}

}  // namespace

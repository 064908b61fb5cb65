// The header-difference window on icons made by ImageMagick and icotool
// whose directory entry is patched to disagree with the bitmap header: the
// listed line by each base, the three readings, the preview, and the
// salvage into a new icon file that icotool lists.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/basWyGlobals.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/forms/commondlg.h"
#include "platform/paths.h"
#include "support/address_space_limit.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "support/window_check.h"

using pix::test::ColourShare;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace {

class HeaderDiffWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedSpec = gFileSpec;
        savedIndex = gMultiItemIndex;
        savedCancelled = gDialogCancelled;
        dir = icotest::ScratchDir("hdrdiff");
    }
    void TearDown() override {
        gFileSpec = savedSpec;
        gMultiItemIndex = savedIndex;
        gDialogCancelled = savedCancelled;
        fs::remove_all(dir);
    }
    // A 32 x 32 icon of four colours written by icotool at `bits` bpp (as
    // `items` items of the same picture; `png` stores it as a PNG stream),
    // its first directory entry then patched by `patch`.
    template <typename F>
    fs::path MakeIcon(const std::string& name, int bits, F patch, int items = 1, bool png = false) {
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return {};
        fs::path pic = dir / (name + ".png"), ico = dir / (name + ".ico");
        const std::string draw = bits == 32 ? "xc:none -fill 'rgba(0,0,255,0.8)' -draw 'rectangle 4,4 27,27'"
                                            : "xc:red -fill blue -draw 'rectangle 0,0 15,15' -fill lime "
                                              "-draw 'rectangle 16,16 31,31'";
        if (icotest::Shell("convert -size 32x32 " + draw + " PNG32:" + icotest::Q(pic)) != 0) return {};
        std::string pictures;
        for (int i = 0; i < items; ++i) pictures += (png ? " -r " : " ") + icotest::Q(pic);
        if (icotest::Shell("icotool -c -b " + std::to_string(bits) + " -o " + icotest::Q(ico) + pictures) != 0)
            return {};
        std::vector<uint8_t> b;
        if (!pix::ReadWholeFile(ico.string(), b) || b.size() < 22) return {};
        patch(b.data() + 6);  // the first directory entry
        std::ofstream(ico, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        return ico;
    }
    static void SetEntry(uint8_t* e, int w, int h, int colours, int bits) {
        e[0] = static_cast<uint8_t>(w), e[1] = static_cast<uint8_t>(h), e[2] = static_cast<uint8_t>(colours);
        e[6] = static_cast<uint8_t>(bits), e[7] = 0;
    }
    static std::string Readings(frmWyHeaderDiff& f) {
        return f.lblIDEColor.Caption() + "|" + f.lblIDEBPP.Caption() + "|" + f.lblBIHColor.Caption() + "|" +
               f.lblBIHBPP.Caption() + "|" + f.lblActualColor.Caption() + "|" + f.lblActualBPP.Caption();
    }
    std::string savedSpec;
    int16_t savedIndex = 0;
    bool savedCancelled = false;
    fs::path dir;
};

TEST_F(HeaderDiffWindow, ListsAndReadsTheEntryByEachBase) {
    // Directory: 16 colours at 4 bpp; bitmap header: 8 bpp.
    fs::path ico = MakeIcon("mismatch", 8, [](uint8_t* e) { SetEntry(e, 32, 32, 16, 4); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    EXPECT_EQ(f.Caption(), "Header Entry Diff");
    EXPECT_TRUE(gDialogCancelled);
    ASSERT_EQ(f.lisTitles.ListCount(), 1);
    EXPECT_EQ(f.lisTitles.List(0), "#\tBPP\tColors\tSize");
    ASSERT_EQ(f.lisIcons.ListCount(), 1);
    EXPECT_EQ(f.lisIcons.List(0), "1\t4-BPP\t16-Color\t32 x 32");
    EXPECT_EQ(f.lblIDEColor.Caption(), "16");
    EXPECT_EQ(f.lblIDEBPP.Caption(), "4");  // 16 colours imply 4 bpp: no question mark
    EXPECT_EQ(f.lblBIHColor.Caption(), "16");
    EXPECT_EQ(f.lblBIHBPP.Caption(), "8");
    EXPECT_TRUE(f.cmdSalvage.Enabled());
    // The preview stands centred in its white frame and is not all white.
    QImage img = d.Grab();
    QRect frame = d.GeometryInWindow("lblIconInFile"), pic = d.GeometryInWindow("picIconInFile");
    EXPECT_EQ(pic.size(), QSize(32, 32));
    EXPECT_EQ(pic.center(), frame.center());
    EXPECT_LT(ColourShare(img, pic, 0xFFFFFF, 0), 0.9);
    d.SaveShot("frmWyHeaderDiff");

    d.Click("optBase(1)");
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t16-Color\t32 x 32");
    // Base 2 decodes by the header's 8 bpp: the four colours of the picture.
    d.Click("optBase(2)");
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t16-Color\t32 x 32");
    EXPECT_EQ(f.lblActualBPP.Caption(), "4");
    EXPECT_EQ(f.lblActualColor.Caption(), "16");
    EXPECT_TRUE(boxes.done());
    d.Click("cmdExit");
    EXPECT_TRUE(gDialogCancelled);
    EXPECT_FALSE(f.IsLoaded());
}

// The caption an option button shows.
std::string OptionText(FormDriver& d, const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(d.Find(name));
    return b ? b->text().toStdString() : std::string();
}

TEST_F(HeaderDiffWindow, TextStylesAndTextsFit) {
    fs::path ico = MakeIcon("styled", 8, [](uint8_t* e) { SetEntry(e, 32, 32, 16, 4); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    // The first base in blue, the others in the window's own text colour.
    EXPECT_EQ(d.Find("optBase(0)")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_NE(d.Find("optBase(1)")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    for (const char* bold : {"lisTitles", "lisIcons", "cmdSalvage", "cmdExit"})
        EXPECT_TRUE(d.Find(bold)->font().bold()) << bold;
    EXPECT_FALSE(d.Find("optBase(0)")->font().bold());
    EXPECT_EQ(d.Find("lisTitles")->palette().color(QPalette::Text), QColor(128, 128, 128));
    // The preview's frame is white around the 32 x 32 preview.
    QImage img = d.Grab();
    QRect frame = d.GeometryInWindow("lblIconInFile"), pic = d.GeometryInWindow("picIconInFile");
    ASSERT_GT(pic.top() - frame.top(), 8);
    const QRect above(frame.left() + 1, frame.top() + 1, frame.width() - 2, pic.top() - frame.top() - 2);
    EXPECT_GT(ColourShare(img, above, 0xFFFFFF, 0), 0.99);
    EXPECT_TRUE(pix::test::ClippedTexts(f.widget()).empty()) << pix::test::JoinLines(pix::test::ClippedTexts(f.widget()));
    // Words a user reads, no header field names.
    const std::pair<std::string, const char*> texts[] = {
        {f.lblRemarks.Caption(), "Read the entry by:"}, {OptionText(d, "optBase(0)"), "Directory"},
        {OptionText(d, "optBase(1)"), "Bitmap header"},     {OptionText(d, "optBase(2)"), "Header depth only"},
        {f.lblEnquiry[0].Caption(), "Directory"},       {f.lblEnquiry[1].Caption(), "Header"},
        {f.lblEnquiry[2].Caption(), "Actual"},
        {f.cmdSalvage.ToolTipText(), "Save the entry, read as chosen above, to a single-icon file"},
    };
    for (const auto& [shown, text] : texts) EXPECT_EQ(shown, text);
    d.Click("cmdExit");
}

TEST_F(HeaderDiffWindow, ZeroColourAndBitCountIsQuestioned) {
    fs::path ico = MakeIcon("zero", 8, [](uint8_t* e) { SetEntry(e, 32, 32, 0, 0); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons.ListCount(), 1);
    EXPECT_EQ(f.lisIcons.List(0), "1\t0-BPP\t256-Color\t32 x 32");
    EXPECT_EQ(f.lblIDEColor.Caption(), "256");
    EXPECT_EQ(f.lblIDEBPP.Caption(), "0   (?)");
    f.Unload();
}

TEST_F(HeaderDiffWindow, AlphaEntryReadsTrueColour) {
    fs::path ico = MakeIcon("alpha", 32, [](uint8_t*) {});
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    EXPECT_EQ(f.lblActualColor.Caption(), "True");
    EXPECT_EQ(f.lblActualBPP.Caption(), "32");
    // 80 % blue over white (whole-per-cent blend: 51, 51, 255) in the middle of the preview.
    QImage img = d.Grab();
    QRect pic = d.GeometryInWindow("picIconInFile");
    EXPECT_GT(ColourShare(img, QRect(pic.x() + 8, pic.y() + 8, 16, 16), 0x3333FF, 6), 0.9)
        << std::hex << img.pixel(pic.x() + 16, pic.y() + 16) << " " << img.pixel(pic.x() + 1, pic.y() + 1);
    f.Unload();
}

// A file the window cannot read as an icon file: one box names the file and
// says why, and the window lists nothing.
TEST_F(HeaderDiffWindow, AFileItCannotReadSaysWhyAndListsNothing) {
    const fs::path empty = dir / "empty.ico", text = dir / "text.ico", folder = dir / "folder.ico";
    std::ofstream(empty).flush();
    std::ofstream(text) << "this is some text, not an icon";
    fs::create_directory(folder);
    // 32,767 items listed where the file holds one.
    const fs::path shortList = MakeIcon("list", 8, [](uint8_t* e) { e[-2] = 0xFF, e[-1] = 0x7F; });
    const fs::path cursor = MakeIcon("cursor", 8, [](uint8_t* e) { e[-4] = 2; });
    if (shortList.empty() || cursor.empty()) GTEST_SKIP() << "icotool or convert missing";
    const struct {
        fs::path file;
        const char* why;
    } cases[] = {
        {empty, "The file is empty."},
        {text, "The file does not begin as an icon or cursor file does."},
        {dir / "missing.ico", "The file cannot be read: no such file or directory."},
        {folder, "The file cannot be read: a folder, not a regular file."},
        {shortList, "The list of items runs past the end of the file."},
        {cursor, "The file holds cursors; this window reads icon files only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        gFileSpec = c.file.string();
        gMultiItemIndex = 0;
        frmWyHeaderDiff f;
        pix::MsgBoxScript boxes({{"No icon retrieved.", vbOK}});
        FormDriver d(f);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, pix::ShownPath(c.file.string()) + "\r\n\r\nNo icon retrieved.\r\n" + c.why);
        EXPECT_EQ(boxes.shown()[0].buttons, vbExclamation);
        EXPECT_EQ(f.lisIcons.ListCount(), 0);
        EXPECT_FALSE(f.cmdSalvage.Enabled());
        d.Click("cmdExit");
        EXPECT_TRUE(gDialogCancelled);
        EXPECT_TRUE(boxes.done());
    }
}

// 32,767 entries that all name one picture's bytes: the window reads them
// all and lists the one asked for, holding the file once instead of a copy
// of the bytes for each entry (140 MB for this file of 530 KB).
TEST_F(HeaderDiffWindow, EntriesNamingTheSameBytesShareThem) {
    fs::path ico = MakeIcon("one", 32, [](uint8_t*) {});
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    std::vector<uint8_t> one;
    ASSERT_TRUE(pix::ReadWholeFile(ico.string(), one));
    constexpr int kEntries = 32767;
    const fs::path shared = dir / "shared.ico";
    ASSERT_TRUE(pix::WriteFileAtomic(shared.string(), icotest::SharedEntries(one, kEntries, 1)).ok());
    // The toolkit starts its threads when its first window shows: before the limit.
    {
        gFileSpec = ico.string();
        frmWyHeaderDiff warm;
        FormDriver d(warm);
        d.Click("cmdExit");
    }
    gFileSpec = shared.string();
    gMultiItemIndex = static_cast<int16_t>(kEntries - 1);
    testtools::AddressSpaceLimit limit(uint64_t{96} << 20);
    EXPECT_TRUE(limit.set());
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;  // no box at all
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons.ListCount(), 1);
    EXPECT_EQ(f.lisIcons.List(0), "32767\t32-BPP\tTrue-Color\t32 x 32");
    d.Click("cmdExit");
    EXPECT_TRUE(boxes.done());
}

TEST_F(HeaderDiffWindow, SalvageByHeaderWritesAFileIcotoolLists) {
    // Directory says 0 x 0; the header says 32 x 32 at 8 bpp.
    fs::path ico = MakeIcon("app", 8, [](uint8_t* e) { SetEntry(e, 0, 0, 16, 4); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    std::vector<uint8_t> original;
    ASSERT_TRUE(pix::ReadWholeFile(ico.string(), original));
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    const fs::path target = dir / "out.ico";
    frmWyHeaderDiff f;
    // Base 0 cannot decode a 0 x 0 entry.
    pix::MsgBoxScript boxes({{"Unable to get item", vbOK}});
    FormDriver d(f);
    EXPECT_EQ(boxes.shown().at(0).prompt,
              ico.string() + "\r\n\r\nUnable to get item 1.\r\nAs the directory entry gives it, the item is 256 x 256; this "
              "window draws items of 16 x 16, 24 x 24, 32 x 32 and 48 x 48 only.\r\nRead by \"Bitmap header\" or "
              "\"Header depth only\" it is drawn: choose one of them above.");
    // What the entry and the header say is shown all the same.
    EXPECT_EQ(Readings(f), "16|4|16|8||");
    boxes.expect({"Proceed?", vbYes});
    DialogScript dialogs({DialogAnswer::FileChosen(target.string())});
    d.Click("optBase(1)");
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t16-Color\t32 x 32");
    d.Click("cmdSalvage");
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].fileName, "app_X.ico");
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_EQ(boxes.shown().back().prompt, "Salvage to \r\n\r\n" + target.string() + "\r\n\r\nProceed?\r\n");
    EXPECT_FALSE(gDialogCancelled);
    EXPECT_EQ(gFileSpec, target.string());
    EXPECT_FALSE(f.IsLoaded());
    std::vector<uint8_t> out;
    ASSERT_TRUE(pix::ReadWholeFile(target.string(), out));
    ASSERT_GE(out.size(), 22u);
    EXPECT_EQ(out[6], 32);
    EXPECT_EQ(out[7], 32);
    EXPECT_EQ(out[12], 8);  // wBitCount from the header
    EXPECT_EQ(out[18], 22);
    // The image bytes unchanged behind the new directory.
    const uint32_t off = original[18] | (original[19] << 8), len = original[14] | (original[15] << 8);
    ASSERT_EQ(out.size(), 22u + len);
    EXPECT_TRUE(std::equal(out.begin() + 22, out.end(), original.begin() + off));
    std::string listing;
    ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(target), &listing), 0);
    EXPECT_NE(listing.find("--width=32 --height=32 --bit-depth=8"), std::string::npos) << listing;
    EXPECT_TRUE(boxes.done());
}

// An entry whose reading needs more data than the file holds says so, and
// which reading to choose instead; the readings are shown.
TEST_F(HeaderDiffWindow, AnEntryThatCannotBeReadSaysWhy) {
    // Directory: 256 colours at 8 bpp; the data: 16 colours at 4 bpp.
    fs::path ico = MakeIcon("short", 4, [](uint8_t* e) { SetEntry(e, 32, 32, 0, 8); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes({{"Unable to get item", vbOK}});
    FormDriver d(f);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              ico.string() + "\r\n\r\nUnable to get item 1.\r\nRead as the directory entry gives it (8 BPP, 32 x 32), the item "
              "needs more data than the file holds for it.\r\nRead by \"Bitmap header\" or \"Header depth only\" it is "
              "drawn: choose one of them above.");
    EXPECT_EQ(Readings(f), "256|8|16|4||");
    // Read as its header gives it, the item is drawn.
    d.Click("optBase(1)");
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(f.lblActualBPP.Caption(), "4");
    const QRect pic = d.GeometryInWindow("picIconInFile");
    EXPECT_LT(ColourShare(d.Grab(), pic, 0xFFFFFF, 0), 0.9);
    // Back to the reading that fails: the window keeps what it could read,
    // the entry's line and readings, and shows no picture, not the last one.
    boxes.expect({"Unable to get item", vbOK});
    d.Click("optBase(0)");
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t256-Color\t32 x 32");
    EXPECT_EQ(Readings(f), "256|8|16|4||");
    EXPECT_EQ(ColourShare(d.Grab(), pic, 0xFFFFFF, 0), 1.0);
}

// An entry whose size says it runs past the end of the file is salvaged
// with the bytes the file holds from its place, and a size that says so.
TEST_F(HeaderDiffWindow, SalvageOfAnEntryRunningPastTheEndKeepsWhatTheFileHolds) {
    fs::path ico = MakeIcon("long", 8, [](uint8_t* e) {
        SetEntry(e, 32, 32, 16, 4);
        const uint32_t size = 0x7FFFFFF0;
        std::memcpy(e + 8, &size, 4);
    });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    std::vector<uint8_t> original;
    ASSERT_TRUE(pix::ReadWholeFile(ico.string(), original));
    const uint32_t at = pix::ReadLE32(original.data() + 6 + 12);
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    const fs::path target = dir / "kept.ico";
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    d.Click("optBase(1)");
    boxes.expect({"Proceed?", vbYes});
    DialogScript dialogs({DialogAnswer::FileChosen(target.string())});
    d.Click("cmdSalvage");
    EXPECT_FALSE(gDialogCancelled);
    std::vector<uint8_t> out;
    ASSERT_TRUE(pix::ReadWholeFile(target.string(), out));
    ASSERT_EQ(out.size(), 22u + original.size() - at);
    EXPECT_EQ(pix::ReadLE32(out.data() + 6 + 8), original.size() - at);
    EXPECT_TRUE(std::equal(out.begin() + 22, out.end(), original.begin() + at));
    std::string listing;
    ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(target), &listing), 0);
    EXPECT_NE(listing.find("--width=32 --height=32 --bit-depth=8"), std::string::npos) << listing;
    EXPECT_TRUE(boxes.done());
}

TEST_F(HeaderDiffWindow, SalvageByDecodingWritesAFileIcotoolLists) {
    fs::path ico = MakeIcon("dec", 8, [](uint8_t* e) { SetEntry(e, 32, 32, 16, 4); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    const fs::path target = dir / "decoded.ico";
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;
    FormDriver d(f);
    d.Click("optBase(2)");
    boxes.expect({"Proceed?", vbYes});
    DialogScript dialogs({DialogAnswer::FileChosen(target.string())});
    d.Click("cmdSalvage");
    EXPECT_FALSE(gDialogCancelled);
    std::string listing;
    ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(target), &listing), 0);
    EXPECT_NE(listing.find("--width=32 --height=32"), std::string::npos) << listing;
    EXPECT_TRUE(boxes.done());
}

TEST_F(HeaderDiffWindow, SalvageRefusedOrFailedKeepsCancelled) {
    fs::path ico = MakeIcon("refuse", 8, [](uint8_t* e) { SetEntry(e, 32, 32, 16, 4); });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    {
        // A folder that does not exist: the write fails and is reported.
        frmWyHeaderDiff f;
        pix::MsgBoxScript boxes({{"Proceed?", vbYes}, {"Unable to salvage item", vbOK}});
        DialogScript dialogs({DialogAnswer::FileChosen((dir / "no/such/x.ico").string())});
        FormDriver d(f);
        d.Click("cmdSalvage");
        EXPECT_TRUE(gDialogCancelled);
        EXPECT_EQ(gFileSpec, ico.string());
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_TRUE(boxes.done());
    }
    {
        // No to the question: nothing written, the window stays.
        frmWyHeaderDiff f;
        pix::MsgBoxScript boxes({{"Proceed?", vbNo}});
        DialogScript dialogs({DialogAnswer::FileChosen((dir / "never.ico").string())});
        FormDriver d(f);
        d.Click("cmdSalvage");
        EXPECT_FALSE(fs::exists(dir / "never.ico"));
        EXPECT_TRUE(f.IsLoaded());
        EXPECT_TRUE(gDialogCancelled);
        f.Unload();
    }
}

TEST_F(HeaderDiffWindow, EntryBeyondTheDirectoryRetrievesNothing) {
    fs::path ico = MakeIcon("one", 8, [](uint8_t*) {});
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 3;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes({{"No icon retrieved.", vbOK}});
    FormDriver d(f);
    EXPECT_EQ(f.lisIcons.ListCount(), 0);
    EXPECT_FALSE(f.cmdSalvage.Enabled());
    EXPECT_EQ(boxes.shown().at(0).buttons, vbExclamation);
    EXPECT_TRUE(boxes.done());
    f.Unload();
}

TEST_F(HeaderDiffWindow, SalvageOfA256PixelHeaderFails) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "tools missing";
    fs::path png = dir / "big.png", ico = dir / "big.ico";
    ASSERT_EQ(icotest::Shell("convert -size 256x256 xc:red -fill blue -draw 'rectangle 0,0 9,9' PNG32:" +
                             icotest::Q(png)),
              0);
    ASSERT_EQ(icotest::Shell("icotool -c -b 8 -o " + icotest::Q(ico) + " " + icotest::Q(png)), 0);
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    const fs::path target = dir / "big_X.ico";
    frmWyHeaderDiff f;
    // Neither base can preview a 256-pixel entry, and the box says so.
    pix::MsgBoxScript boxes({{"Unable to get item", vbOK}});
    FormDriver d(f);
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t256-Color\t0 x 0");
    EXPECT_NE(boxes.shown().at(0).prompt.find("\r\nNo other reading draws it either."), std::string::npos)
        << boxes.shown().at(0).prompt;
    // The box names the file; nothing drawn is nothing to salvage.
    EXPECT_EQ(boxes.shown().at(0).prompt.rfind(ico.string() + "\r\n\r\nUnable to get item 1.\r\n", 0), 0u)
        << boxes.shown().at(0).prompt;
    EXPECT_FALSE(f.cmdSalvage.Enabled());
    boxes.expect({"Unable to get item", vbOK});
    d.Click("optBase(1)");
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t256-Color\t256 x 256");
    EXPECT_FALSE(f.cmdSalvage.Enabled());
    // A click on the greyed button asks nothing and writes nothing.
    DialogScript dialogs;
    d.Click("cmdSalvage");
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(gDialogCancelled);
    EXPECT_EQ(gFileSpec, ico.string());
    EXPECT_TRUE(boxes.done());
    f.Unload();
}

// The program's own message boxes for a scope, each answered with its
// default button once it shows; what each said, whether it stood over the
// window `owner` and whether that window was on the screen then.
class AnsweredBoxes : public QObject {
public:
    explicit AnsweredBoxes(const QWidget* owner) : owner_(owner) {
        savedBoxes_ = pix::SetMsgBoxHandler(nullptr);
        savedInput_ = pix::SetInputBoxHandler(nullptr);
        savedDialogs_ = pix::SetCommonDialogHandlers({});
        pix::InstallQtDialogs();
        qApp->installEventFilter(this);
    }
    ~AnsweredBoxes() override {
        qApp->removeEventFilter(this);
        pix::SetMsgBoxHandler(std::move(savedBoxes_));
        pix::SetInputBoxHandler(std::move(savedInput_));
        pix::SetCommonDialogHandlers(std::move(savedDialogs_));
    }
    struct Box {
        std::string text;
        bool overOwner = false;
        bool ownerShown = false;
    };
    std::vector<Box> boxes;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || e->type() != QEvent::Show) return false;
        const QWindow* transient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        boxes.push_back({box->text().toStdString(),
                         box->parentWidget() == owner_ && transient && transient == owner_->windowHandle(),
                         owner_->isVisible()});
        QTimer::singleShot(0, box, [box] {
            if (QPushButton* b = box->defaultButton()) b->click();
        });
        return false;
    }

private:
    const QWidget* owner_;
    pix::MsgBoxHandler savedBoxes_;
    pix::InputBoxHandler savedInput_;
    pix::CommonDialogHandlers savedDialogs_;
};

// The pixels of `r` greyer than `below` (0 black, 255 white): the ink of
// text on the ground around it.
int Ink(const QImage& img, const QRect& r, int below) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < below) ++n;
    return n;
}

// The 32-bit value at `at` of a directory entry (its size at 8, its offset
// at 12).
uint32_t EntryField(const uint8_t* e, int at) {
    uint32_t v = 0;
    std::memcpy(&v, e + at, 4);
    return v;
}
void SetEntryField(uint8_t* e, int at, uint32_t v) { std::memcpy(e + at, &v, 4); }

// Opened as the main window opens it (modal, with the program's message
// box), a file of which the first reading brings a box, or none: the box
// stands over the window, and once it is answered the window shows what it
// could read, its captions, lists, readings and the preview's frame, with
// nothing laid over them. A damaged item gets one box that names the file
// and says the reader's reason; the window then shows what the directory
// entry says of it, and a damage that leaves the bitmap readable leaves the
// item drawn.
TEST_F(HeaderDiffWindow, ABoxWhileOpeningLeavesTheWindowWhole) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "tools missing";
    const fs::path junk = dir / "junk.ico";
    std::ofstream(junk) << "not an icon at all";
    const auto mismatch = [](uint8_t* e) { SetEntry(e, 32, 32, 16, 4); };
    // The box about a damaged item: the file, the reader's reason, and what the window shows.
    const auto damaged = [](const fs::path& file, const std::string& why) {
        return pix::ShownPath(file.string()) + "\n\n" + why +
               "\nNo reading draws it; the window shows what its directory entry says.";
    };
    struct Case {
        const char* what;
        fs::path file;
        int16_t index;
        std::vector<std::string> boxes;  // a piece of the text of each box, in order
        int lines;                       // lines of the entry list
        std::string readings = "";       // directory, header and actual colours and depths ("": not looked at)
        bool drawn = false;              // a picture in the preview
        bool headerReadings = true;      // the bitmap header's readings can be chosen
        bool salvage = false;
    };
    std::vector<Case> cases = {
        {"the directory's reading needs more data than the file holds",
         MakeIcon("short", 4, [](uint8_t* e) { SetEntry(e, 32, 32, 0, 8); }), 0, {"Unable to get item"}, 1,
         "256|8|16|4||", false, true, true},
        {"the directory gives 256 x 256", MakeIcon("big", 8, [](uint8_t* e) { SetEntry(e, 0, 0, 16, 4); }), 0,
         {"Unable to get item"}, 1, "16|4|16|8||", false, true, true},
        {"the item lies beyond the directory", MakeIcon("one", 8, [](uint8_t*) {}), 3, {"No icon retrieved."}, 0},
        {"not an icon file", junk, 0, {"No icon retrieved."}, 0},
        {"the entry's size runs past the end of the file",
         MakeIcon("size", 8, [&](uint8_t* e) { mismatch(e), SetEntryField(e, 8, 0x7FFFFFF0); }), 0, {}, 1,
         "16|4|16|8|16|4", true, true, true},
        {"the entry's size is 0", MakeIcon("nosize", 8, [&](uint8_t* e) { mismatch(e), SetEntryField(e, 8, 0); }), 0,
         {}, 1, "16|4|16|8|16|4", true, true, true},
        {"another item lies past the end of the file",
         MakeIcon("second", 8, [&](uint8_t* e) { mismatch(e), SetEntryField(e + 16, 12, 0x7FFFFFF0); }, 2), 0, {}, 1,
         "16|4|16|8|16|4", true, true, true},
        {"the bitmap header gives a depth that cannot be drawn",
         MakeIcon("depth", 8, [&](uint8_t* e) { mismatch(e), e[EntryField(e, 12) - 6 + 14] = 7; }), 0, {}, 1,
         "16|4|16|7|16|4", true, true, true},
    };
    // Damages that leave no bitmap header to read: their reasons.
    const struct {
        const char* what;
        fs::path file;
        const char* why;
    } headerless[] = {
        {"the entry's offset lies past the end of the file",
         MakeIcon("offset", 8, [&](uint8_t* e) { mismatch(e), SetEntryField(e, 12, 0x7FFFFFF0); }),
         "Item 1 lies beyond the end of the file."},
        {"the entry's offset names the directory",
         MakeIcon("directory", 8, [&](uint8_t* e) { mismatch(e), SetEntryField(e, 12, 6); }),
         "Item 1 is neither a bitmap nor a PNG image."},
        {"the bitmap header is not one",
         MakeIcon("header", 8, [&](uint8_t* e) { mismatch(e), e[EntryField(e, 12) - 6] = 0xF0; }),
         "Item 1 is neither a bitmap nor a PNG image."},
        {"the bitmap header is cut by the end of the file",
         MakeIcon("cut", 8,
                  [&](uint8_t* e) {
                      mismatch(e), SetEntryField(e, 12, EntryField(e, 12) + EntryField(e, 8) - 20);
                  }),
         "Item 1 cannot be drawn: bitmap header outside the file."},
        {"the PNG item's signature is damaged",
         MakeIcon("pngsig", 32, [](uint8_t* e) { e[EntryField(e, 12) - 6 + 1] = 'X'; }, 1, true),
         "Item 1 is neither a bitmap nor a PNG image."},
        {"the PNG item's image data is damaged",
         MakeIcon("pngdata", 32,
                  [](uint8_t* e) {
                      uint8_t* png = e - 6 + EntryField(e, 12);
                      const size_t size = EntryField(e, 8);
                      uint8_t* idat = std::search(png, png + size, "IDAT", "IDAT" + 4);
                      for (uint8_t* p = idat + 4; p < std::min(idat + 24, png + size); ++p) *p ^= 0x5A;
                  },
                  1, true),
         "Item 1 cannot be drawn: PNG entry cannot be decoded."},
        {"a sound PNG item", MakeIcon("png", 32, [](uint8_t*) {}, 1, true),
         "Item 1 is a PNG image; this window draws bitmap items only."},
    };
    for (const auto& h : headerless)
        cases.push_back({h.what, h.file, 0, {damaged(h.file, h.why)}, 1,
                         h.file.filename().string().rfind("png", 0) == 0 ? "True|32||||" : "16|4||||", false, false,
                         false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        gFileSpec = c.file.string();
        gMultiItemIndex = c.index;
        frmWyHeaderDiff f;
        AnsweredBoxes answered(f.widget());
        FormDriver d = FormDriver::Over(f);
        bool looked = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form&) {
            looked = true;
            // Whenever the window reads the file: its boxes have come and gone.
            FormDriver::WaitUntil(
                [&] { return answered.boxes.size() >= c.boxes.size() && pix::QuestionsUp() == 0; });
            EXPECT_EQ(answered.boxes.size(), c.boxes.size());
            for (size_t i = 0; i < std::min(c.boxes.size(), answered.boxes.size()); ++i) {
                EXPECT_NE(answered.boxes[i].text.find(c.boxes[i]), std::string::npos) << answered.boxes[i].text;
                EXPECT_TRUE(answered.boxes[i].overOwner) << i;
                EXPECT_TRUE(answered.boxes[i].ownerShown) << i;
            }
            EXPECT_EQ(f.lisIcons.ListCount(), c.lines);
            if (!c.readings.empty()) {
                EXPECT_EQ(Readings(f), c.readings);
            }
            if (c.lines > 0) {
                EXPECT_EQ(f.optBase[1].Enabled(), c.headerReadings);
                EXPECT_EQ(f.optBase[2].Enabled(), c.headerReadings);
            }
            EXPECT_EQ(f.cmdSalvage.Enabled(), c.salvage);
            const std::vector<std::string> faults = pix::test::WindowFaults(f);
            EXPECT_TRUE(faults.empty()) << pix::test::JoinLines(faults);
            // What a click at each reaches is the control itself.
            for (const std::string name : {"lblRemarks", "lisTitles", "lisIcons", "lblIconInFile", "fraEnquiry"}) {
                const std::string reached = d.NameOf(d.WidgetAt(name, 3, 3));
                EXPECT_TRUE(reached == name || reached.rfind(name + " (its ", 0) == 0) << name << ": " << reached;
            }
            // Their words on the screen: the caption in black on grey, the
            // column titles in grey and the entry's line in black on white.
            const QImage img = d.Grab();
            EXPECT_GT(Ink(img, d.GeometryInWindow("lblRemarks"), 128), 20) << "the caption";
            EXPECT_GT(Ink(img, d.GeometryInWindow("lisTitles").adjusted(3, 3, -3, -3), 200), 20) << "column titles";
            if (c.lines > 0) {
                EXPECT_GT(Ink(img, d.GeometryInWindow("lisIcons").adjusted(3, 3, -3, -3), 128), 20) << "the line";
            }
            // The preview's white frame, with the preview inside it, and
            // a picture in it only when the item was drawn.
            const QRect frame = d.GeometryInWindow("lblIconInFile"), pic = d.GeometryInWindow("picIconInFile");
            EXPECT_TRUE(frame.contains(pic));
            if (c.drawn) {
                EXPECT_LT(ColourShare(img, pic, 0xFFFFFF, 0), 0.9);
            } else {
                EXPECT_EQ(ColourShare(img, frame, 0xFFFFFF, 0), 1.0);
            }
            // Under the buttons the window's grey, no white band, and the
            // window ends a margin below them.
            const QRect exit = d.GeometryInWindow("cmdExit");
            const QRect below(0, exit.bottom() + 4, img.width(), img.height() - exit.bottom() - 4);
            EXPECT_GT(ColourShare(img, below, 0xC0C0C0, 0), 0.99);
            EXPECT_LE(img.height() - 1 - exit.bottom(), 12);
            f.Unload();
        });
        f.Show(pix::forms::vbModal);
        EXPECT_TRUE(looked);
        EXPECT_FALSE(f.IsLoaded());
    }
}

// A bitmap header that gives the item no size: read by it, the box says the
// size it gives (a directory's 0 stands for 256, a header's does not), and
// which reading draws it.
TEST_F(HeaderDiffWindow, AHeaderOfNoSizeIsSaidAsItStands) {
    fs::path ico = MakeIcon("nosize", 8, [](uint8_t* e) {
        uint8_t* header = e - 6 + EntryField(e, 12);
        SetEntryField(header, 4, 0), SetEntryField(header, 8, 0);
    });
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gFileSpec = ico.string();
    gMultiItemIndex = 0;
    frmWyHeaderDiff f;
    pix::MsgBoxScript boxes;  // the directory's reading draws it
    FormDriver d(f);
    EXPECT_TRUE(boxes.done());
    boxes.expect({"Unable to get item", vbOK});
    d.Click("optBase(1)");
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(f.lisIcons.List(0), "1\t8-BPP\t256-Color\t0 x 0");
    EXPECT_EQ(boxes.shown().at(0).prompt,
              ico.string() + "\r\n\r\nUnable to get item 1.\r\nAs the bitmap header gives it, the item is 0 x 0; this window "
              "draws items of 16 x 16, 24 x 24, 32 x 32 and 48 x 48 only.\r\nRead by \"Directory\" it is drawn: "
              "choose it above.");
}

}  // namespace

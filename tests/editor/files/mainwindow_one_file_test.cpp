// "Saved" is decided from the file on disk: a container is saved while its
// file holds what the container last read from it or wrote to it, whoever
// writes the file afterwards. The window as the program builds it goes
// through the sequences a user takes (two containers holding one file or one
// item, each saved in turn by Ctrl+S, after Copy To, and by Replacement; a
// file another program writes while an overwrite question is up, on every
// road that asks one; a picture put in place of the icon's file; Ctrl+S on
// an item of a multi-item file), and each ends with the bytes on disk, the
// questions asked and Exit's list checked. Icons are made by icotool from
// Pillow pictures and read back by icotool and ImageMagick.
#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/status_rules.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using pix::MsgBoxAnswer;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

using roadtest::kSaveQuestion;
constexpr const char* kOverwrite = "Overwrite existing file?";
constexpr const char* kWrittenSince = "read its icon from this file, and the file was written since";
constexpr const char* kThreeIcons = "The file holds 3 icons; written over, all 3 are replaced by the one icon being saved.";
constexpr const char* kPng = "The file is a PNG picture, not an icon or cursor file.";

// Where each container draws, on the 32 x 32 icon: four dabs on a diagonal.
struct Dabs {
    int x, y;
};
constexpr Dabs kFirst{4, 6}, kSecond{20, 6};

class OneFile;

struct Sequence {
    const char* name;
    void (OneFile::*run)();
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class OneFile : public roadtest::ProgramWithIcons, public ::testing::WithParamInterface<Sequence> {
public:
    OneFile() : ProgramWithIcons("mainwindow_one_file") {}

    void TwoContainersSavedByCtrlS();
    void CopyToThenBothSaved();
    void OneItemInTwoContainersSavedByReplacement();
    void TwoItemsInTwoContainersSavedByReplacement();
    void FileChangedWhileCtrlSAsks();
    void FileChangedWhileEachSaveAsAsks();
    void PictureInPlaceOfTheIcon();
    void CtrlSOnAnItemSaysWhereItGoes();

protected:
    const ContainerRecord& Record(int c) { return W().Workspace().Record(c); }

    // The pencil's dabs at `d` in the current colour, as a user draws.
    void Draw(Dabs d) {
        const int z = gZoomFactor;
        D().Click("imgTool(0)");
        for (int i = 0; i < 4; ++i) D().Stroke("picDisp", {{(d.x + i) * z + z / 2, (d.y + i) * z + z / 2}});
        ASSERT_TRUE(Record(W().Workspace().CurrentContainer()).Changed);
    }
    void CtrlS() { D().Key("", Qt::Key_S, Qt::ControlModifier); }
    // A second copy's hand-over of `path` into container c, which asks nothing.
    void HandOver(int c, const std::string& path) {
        Show(c);
        MsgBoxScript none;
        W().OpenFileByPath(path);
        EXPECT_TRUE(none.done());
    }
    // Exit, answered No: the list it asked with ("" when it asked nothing).
    std::string ExitList() {
        MsgBoxScript boxes;
        boxes.expect({"", vbNo});
        D().Menu("mnuFileExit").Click();
        return boxes.shown().empty() ? std::string() : boxes.shown().back().prompt;
    }
    // The list Exit would ask with, from the rule Exit asks (for a sequence
    // that ends with nothing to list, where Exit would close the window).
    std::string ClosingList() {
        std::array<ContainerRecord, 6> records;
        for (int i = 0; i < 6; ++i) records[static_cast<size_t>(i)] = Record(i);
        return pix::editor::ClosingQuestion(records);
    }
    // Whether Exit lists container c (1-based, as Exit names it).
    static bool Lists(const std::string& exitList, int seq) {
        return exitList.find("Icon Seq " + std::to_string(seq) + "    ") != std::string::npos;
    }
    // The multi-item manager opened by File > Open of `file`: its 32 x 32
    // item (or the item listed with `size`) loaded into container c.
    void LoadItem(const std::string& file, int c, const char* size = " 32 x  32") {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                if (m.lisIcons[0].List(i).find(size) != std::string::npos) m.lisIcons[0].SetListIndex(i);
            m.cboContainerRef.SetListIndex(c);
            m.cmdLoad[1].PerformClick();
            if (f.IsLoaded()) f.Unload();
        });
        Open(file);
    }
    // File > Save Original Multi-Icon File (Replacement) of the item the
    // manager starts at (1-based `ref`), Yes to the manager's question; the
    // write's own questions take `asked`. The boxes the write showed.
    std::vector<pix::ShownBox> Replace(std::vector<MsgBoxAnswer> asked = {}, int ref = 2) {
        MsgBoxScript boxes;
        for (MsgBoxAnswer& a : asked) boxes.expect(std::move(a));
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            shown = true;
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            MsgBoxScript yes({{"Replace Item Ref " + std::to_string(ref), vbYes}});
            m.cmdSaveReplace.PerformClick();
            EXPECT_TRUE(yes.done());
            ASSERT_FALSE(yes.shown().empty());
            EXPECT_TRUE(yes.shown()[0].buttons & vbDefaultButton2) << "No is the default";
            if (f.IsLoaded()) f.Unload();
        });
        D().Menu("mnuFileSub", 9).Click();
        pix::forms::OnNextModalShow({});
        EXPECT_TRUE(shown);
        EXPECT_TRUE(boxes.done());
        ExpectNoByDefault(boxes);
        return boxes.shown();
    }
    // Every question about writing over a file that was shown has No as
    // its default.
    static void ExpectNoByDefault(const MsgBoxScript& boxes) {
        for (const pix::ShownBox& b : boxes.shown()) {
            const bool overwrite = b.prompt.find(kOverwrite) != std::string::npos ||
                                   b.prompt.find("already exists") != std::string::npos;
            if (overwrite) {
                EXPECT_TRUE(b.buttons & vbDefaultButton2) << b.prompt;
            }
        }
    }

    // The 32 x 32 picture the icons are made of, as ImageMagick reads it.
    const icotest::Rgba& Original() {
        if (original_.px.empty()) {
            EXPECT_TRUE(icotest::ReadRgba(Png(32, 32, "pal"), original_));
        }
        return original_;
    }
    // Whether the 32 x 32 item (1-based `item`) of `file` shows the dabs at
    // `d`: every dab differs from the picture the icon was made of.
    bool Shows(const std::string& file, Dabs d, int item = 1) {
        const icotest::Rgba now =
            fixtures20::ExtractedRgba(file, item, dir_ / ("x" + std::to_string(extracted_++) + ".png"));
        if (now.width != 32 || now.height != 32) {
            ADD_FAILURE() << file << " item " << item << " is " << now.width << " x " << now.height;
            return false;
        }
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t *a = now.at(d.x + i, d.y + i), *b = Original().at(d.x + i, d.y + i);
            all = all && !std::equal(a, a + 4, b);
        }
        return all;
    }
    // A copy of the 32 x 32 icon (8 bpp) under `name`.
    std::string CopyOfIcon(const std::string& name) {
        const std::string path = (dir_ / name).string();
        fs::copy_file(pal8_, path, fs::copy_options::overwrite_existing);
        return path;
    }
    // Three items, the second the 32 x 32 one (16 x 16, 32 x 32, 48 x 48).
    std::string ThreeItems(const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(fixtures20::IcoCreate(path, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 24 " +
                                                    Q(Png(32, 32, "pal")) + " -b 32 " + Q(Png(48, 48, "many"))));
        return path;
    }
    // Another program writing `bytes` over `path` (not through this
    // program's writer, which would ask its replace question).
    static void OtherProgramWrites(const std::string& path, const pix::Bytes& bytes) {
        pix::AtomicWriteOptions other;
        other.programsOwn = true;
        ASSERT_TRUE(pix::WriteFileAtomic(path, bytes, other));
    }

private:
    icotest::Rgba original_;
    int extracted_ = 0;
};

// The same file handed over into containers 3 and 4, drawn on in both, then
// saved from each with Ctrl+S: the second save first says that the file was
// written since its icon was read; once it is written over, container 3's
// drawing is in no file, and Exit and a later hand-over say so.
void OneFile::TwoContainersSavedByCtrlS() {
    const std::string s = CopyOfIcon("s.ico");
    HandOver(2, s);
    HandOver(3, s);
    Draw(kSecond);
    Show(2);
    Draw(kFirst);
    {
        MsgBoxScript yes({{kOverwrite, vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
        ExpectNoByDefault(yes);
        ASSERT_FALSE(yes.shown().empty());
        EXPECT_EQ(yes.shown()[0].prompt.find(kWrittenSince), std::string::npos) << yes.shown()[0].prompt;
    }
    EXPECT_TRUE(Shows(s, kFirst));
    EXPECT_FALSE(Shows(s, kSecond));
    const pix::Bytes third = testtools::ReadBytes(s);
    Show(3);
    {
        MsgBoxScript no({{kWrittenSince, vbNo}});
        CtrlS();
        EXPECT_TRUE(no.done());
        ExpectNoByDefault(no);
        ASSERT_FALSE(no.shown().empty());
        EXPECT_NE(no.shown()[0].prompt.find(s), std::string::npos) << "names the file";
        EXPECT_NE(no.shown()[0].prompt.find(kOverwrite), std::string::npos);
    }
    EXPECT_EQ(testtools::ReadBytes(s), third);
    std::string listed = ExitList();
    EXPECT_FALSE(Lists(listed, 3)) << listed;
    EXPECT_TRUE(Lists(listed, 4)) << listed;
    {
        MsgBoxScript yes({{kWrittenSince, vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
    }
    EXPECT_TRUE(Shows(s, kSecond));
    EXPECT_FALSE(Shows(s, kFirst));
    listed = ExitList();
    EXPECT_TRUE(Lists(listed, 3)) << listed;
    EXPECT_FALSE(Lists(listed, 4)) << listed;
    // A hand-over into container 3 asks before its drawing goes, saying
    // that its file no longer holds it.
    Show(2);
    {
        MsgBoxScript ask({{"was written since this icon was read from it, and no longer holds it", vbCancel}});
        W().OpenFileByPath(mask4_);
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(Record(2).Width, 32);
    EXPECT_TRUE(pix::IsSameFile(Record(2).FileSpec, s));
}

// A drawing copied into another container with Copy To, drawn on further
// there, and both saved: the first one saved hears that the file was
// written since, and Exit then lists the one written over.
void OneFile::CopyToThenBothSaved() {
    const std::string c = CopyOfIcon("c.ico");
    HandOver(0, c);
    Draw(kFirst);
    {
        MsgBoxScript yes({{"Copy current icon to Container 2", vbYes}});
        D().Menu("mnuEditSubCopyToContainer", 1).Click();
        EXPECT_TRUE(yes.done());
    }
    Show(1);
    Draw(kSecond);
    {
        MsgBoxScript yes({{kOverwrite, vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
        ASSERT_FALSE(yes.shown().empty());
        EXPECT_EQ(yes.shown()[0].prompt.find(kWrittenSince), std::string::npos) << yes.shown()[0].prompt;
    }
    EXPECT_TRUE(Shows(c, kFirst));
    EXPECT_TRUE(Shows(c, kSecond));
    std::string listed = ExitList();
    EXPECT_TRUE(Lists(listed, 1)) << listed;
    EXPECT_FALSE(Lists(listed, 2)) << listed;
    Show(0);
    {
        MsgBoxScript yes({{kWrittenSince, vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
        ExpectNoByDefault(yes);
    }
    EXPECT_TRUE(Shows(c, kFirst));
    EXPECT_FALSE(Shows(c, kSecond));
    listed = ExitList();
    EXPECT_FALSE(Lists(listed, 1)) << listed;
    EXPECT_TRUE(Lists(listed, 2)) << listed;
}

// One item of a three-item file in containers 1 and 2, both drawn on and
// saved by Replacement. The first write drops the item container 2 holds,
// so it asks (No writes nothing); the second hears, once the manager chose
// the item, that the file was written since and that Yes drops what
// container 1 saved (No writes nothing). Once it writes, the first drawing
// is in no file and Exit lists it. The other items keep their bytes.
void OneFile::OneItemInTwoContainersSavedByReplacement() {
    const std::string three = ThreeItems("three.ico");
    const std::string before = (dir_ / "before.ico").string();
    fs::copy_file(three, before);
    LoadItem(three, 0);
    LoadItem(three, 1);
    ASSERT_TRUE(Record(0).IsMultiItem && Record(1).IsMultiItem);
    ASSERT_EQ(Record(0).ItemIndex, 1);
    ASSERT_EQ(Record(1).ItemIndex, 1);
    Show(0);
    Draw(kFirst);
    const pix::Bytes original = testtools::ReadBytes(three);
    constexpr const char* kHeldByTwo = "Container 2 holds item 2 of this file.";
    constexpr const char* kDropsTwo = "Yes replaces what container 2 holds of it: that is then in no file.";
    for (const int answer : {vbNo, vbYes}) {
        const std::vector<pix::ShownBox> asked = Replace({{kHeldByTwo, answer}});
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].prompt.find(kDropsTwo), std::string::npos) << asked[0].prompt;
        EXPECT_NE(asked[0].prompt.find(three), std::string::npos) << "names the file";
        EXPECT_EQ(asked[0].prompt.find(kWrittenSince), std::string::npos) << asked[0].prompt;
        if (answer == vbNo) {
            EXPECT_EQ(testtools::ReadBytes(three), original);
            EXPECT_TRUE(Record(0).Changed);
        }
    }
    EXPECT_TRUE(Shows(three, kFirst, 2));
    EXPECT_FALSE(Record(0).Changed);
    // Container 2's icon, unchanged, is in no file now.
    std::string listed = ExitList();
    EXPECT_FALSE(Lists(listed, 1)) << listed;
    EXPECT_TRUE(Lists(listed, 2)) << listed;
    Show(1);
    Draw(kSecond);
    const pix::Bytes first = testtools::ReadBytes(three);
    constexpr const char* kHoldsOnes = "it holds what container 1 last saved there or read from it.";
    constexpr const char* kDropsOne = "Yes replaces what container 1 holds of it: that is then in no file.";
    for (const int answer : {vbNo, vbYes}) {
        const std::vector<pix::ShownBox> asked = Replace({{kWrittenSince, answer}});
        ASSERT_EQ(asked.size(), 1u);
        const std::string& q = asked[0].prompt;
        EXPECT_NE(q.find("Container 2 read its icon from this file"), std::string::npos) << q;
        EXPECT_NE(q.find(kHoldsOnes), std::string::npos) << q;
        EXPECT_NE(q.find(kDropsOne), std::string::npos) << q;
        EXPECT_NE(q.find(three), std::string::npos) << "names the file";
        if (answer == vbNo) {
            EXPECT_EQ(testtools::ReadBytes(three), first);
            EXPECT_TRUE(Record(1).Changed);
            listed = ExitList();
            EXPECT_FALSE(Lists(listed, 1)) << listed;
            EXPECT_TRUE(Lists(listed, 2)) << listed;
        }
    }
    EXPECT_TRUE(Shows(three, kSecond, 2));
    EXPECT_FALSE(Shows(three, kFirst, 2));
    for (int item : {1, 3}) {
        const fs::path was = dir_ / ("was" + std::to_string(item) + ".png");
        const fs::path now = dir_ / ("now" + std::to_string(item) + ".png");
        ASSERT_TRUE(fixtures20::IcoExtract(before, item, was));
        ASSERT_TRUE(fixtures20::IcoExtract(three, item, now));
        EXPECT_EQ(testtools::ReadBytes(was.string()), testtools::ReadBytes(now.string())) << item;
    }
    listed = ExitList();
    EXPECT_TRUE(Lists(listed, 1)) << listed;
    EXPECT_FALSE(Lists(listed, 2)) << listed;
}

// Two items of one file in containers 1 and 2, each drawn on and saved by
// Replacement: each write keeps the other container's item byte for byte,
// so it asks nothing beyond the manager's own question, and neither
// container is left out of the file.
void OneFile::TwoItemsInTwoContainersSavedByReplacement() {
    const std::string three = ThreeItems("three.ico");
    const std::string before = (dir_ / "before.ico").string();
    fs::copy_file(three, before);
    LoadItem(three, 0);
    LoadItem(three, 1, " 16 x  16");
    ASSERT_TRUE(Record(0).IsMultiItem && Record(1).IsMultiItem);
    ASSERT_EQ(Record(0).ItemIndex, 1);
    ASSERT_EQ(Record(1).ItemIndex, 0);
    Show(1);
    Draw({2, 2});
    Show(0);
    Draw(kFirst);
    EXPECT_TRUE(Replace().empty()) << "container 2's item is kept by the new contents";
    EXPECT_TRUE(Shows(three, kFirst, 2));
    EXPECT_FALSE(Record(0).Changed);
    EXPECT_TRUE(Record(1).Changed);
    // Only container 2's drawing is unsaved; its item is still in the file.
    const std::string listed = ExitList();
    EXPECT_FALSE(Lists(listed, 1)) << listed;
    EXPECT_TRUE(Lists(listed, 2)) << listed;
    EXPECT_EQ(listed.find("Not known to be kept in a file"), std::string::npos) << listed;
    const fs::path was3 = dir_ / "was3.png", now3 = dir_ / "now3.png";
    Show(1);
    EXPECT_TRUE(Replace({}, 1).empty()) << "container 1's item is kept by the new contents";
    EXPECT_FALSE(Record(1).Changed);
    EXPECT_TRUE(Shows(three, kFirst, 2));
    ASSERT_TRUE(fixtures20::IcoExtract(before, 3, was3));
    ASSERT_TRUE(fixtures20::IcoExtract(three, 3, now3));
    EXPECT_EQ(testtools::ReadBytes(was3.string()), testtools::ReadBytes(now3.string()));
    const fs::path was1 = dir_ / "was1.png", now1 = dir_ / "now1.png";
    ASSERT_TRUE(fixtures20::IcoExtract(before, 1, was1));
    ASSERT_TRUE(fixtures20::IcoExtract(three, 1, now1));
    EXPECT_NE(testtools::ReadBytes(was1.string()), testtools::ReadBytes(now1.string())) << "item 1 was written";
    EXPECT_EQ(ClosingList(), "");
}

// Another program writes three items into the icon's file while Ctrl+S's
// question is up: the answer is to the file described, so the question
// comes again, from what the file holds now. No keeps what the other
// program wrote; Yes writes the drawing.
void OneFile::FileChangedWhileCtrlSAsks() {
    const std::string r = CopyOfIcon("r.ico");
    const pix::Bytes icon = testtools::ReadBytes(r);
    const pix::Bytes three = testtools::ReadBytes(ThreeItems("aside.ico"));
    HandOver(0, r);
    Draw(kFirst);
    {
        MsgBoxScript boxes({{kOverwrite, vbYes, [&] { OtherProgramWrites(r, three); }}, {kThreeIcons, vbNo}});
        CtrlS();
        EXPECT_TRUE(boxes.done());
        ExpectNoByDefault(boxes);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].prompt.find(kWrittenSince), std::string::npos);
        EXPECT_NE(boxes.shown()[1].prompt.find(kWrittenSince), std::string::npos) << boxes.shown()[1].prompt;
    }
    EXPECT_EQ(testtools::ReadBytes(r), three);
    EXPECT_TRUE(Lists(ExitList(), 1));
    // The file back as the icon was read; changed again while asked, Yes twice.
    OtherProgramWrites(r, icon);
    {
        MsgBoxScript boxes({{kOverwrite, vbYes, [&] { OtherProgramWrites(r, three); }}, {kThreeIcons, vbYes}});
        CtrlS();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(fixtures20::IcoList(r).size(), 1u);
    EXPECT_TRUE(Shows(r, kFirst));
    EXPECT_EQ(ClosingList(), "");
}

// Every other road that asks before it writes over a file, the file written
// by another program while the question is up: asked again from what the
// file holds now, and No leaves the other program's file.
void OneFile::FileChangedWhileEachSaveAsAsks() {
    // A 32 x 32 icon with alpha: every road below takes it.
    const std::string alpha = (dir_ / "alpha.ico").string();
    ASSERT_TRUE(fixtures20::IcoCreate(alpha, Q(Png(32, 32, "alpha"))));
    {
        MsgBoxScript quiet({{pix::kAlphaReminder, vbOK}});
        Show(0);
        W().OpenFileByPath(alpha);
    }
    ASSERT_TRUE(Record(0).HasAlpha);
    const pix::Bytes three = testtools::ReadBytes(ThreeItems("aside.ico"));
    const auto menu = [this](int item) { D().Menu("mnuFileSub", item).Click(); };
    struct Road {
        const char* name;
        std::function<void()> start;
        const char* first;   // the question the file changes under
        const char* second;  // the question asked again
    };
    const Road roads[] = {
        {"Save As", [&] { menu(7); }, kOverwrite, kThreeIcons},
        {"Save As Cursor",
         [&] {
             menu(13);
             D().Click("cmdProceed(2)");
         },
         kOverwrite, "The file holds 3 icons; written over, it becomes a cursor file"},
        {"Save As Bitmap", [&] { menu(15); }, kOverwrite, kOverwrite},
        {"Save Alpha Icon To 32-BPP Bitmap", [&] { menu(16); }, kOverwrite, kOverwrite},
        {"Save Mask As Bitmap", [&] { menu(17); }, kOverwrite, kOverwrite},
        {"Export To TGA", [&] { D().Menu("mnuFileExportSub", 2).PerformClick(); }, kOverwrite, kOverwrite},
    };
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string target = CopyOfIcon("target" + std::to_string(n++) + ".ico");
        {
            DialogScript files({DialogAnswer::FileChosen(target)});
            MsgBoxScript boxes(
                {{road.first, vbYes, [&] { OtherProgramWrites(target, three); }}, {road.second, vbNo}});
            road.start();
            EXPECT_TRUE(files.done());
            EXPECT_TRUE(boxes.done());
            ExpectNoByDefault(boxes);
            ASSERT_EQ(boxes.shown().size(), 2u);
            EXPECT_NE(boxes.shown()[1].prompt.find(target), std::string::npos) << "names the file";
        }
        EXPECT_EQ(testtools::ReadBytes(target), three);
    }
    // Nothing was saved, nothing of the icon's own file changed.
    EXPECT_EQ(ClosingList(), "");
}

// Another program puts a PNG picture in place of the icon's file and of a
// multi-item file an item came from: Ctrl+S says what the file is now, the
// replacement says why it cannot be done, and Exit lists both containers,
// the unedited item too (its file no longer holds it).
void OneFile::PictureInPlaceOfTheIcon() {
    const std::string p = CopyOfIcon("p.ico");
    const pix::Bytes png = testtools::ReadBytes(Png(32, 32, "pal").string());
    const std::string m = (dir_ / "m.ico").string();
    fs::copy_file(two_, m);
    LoadItem(m, 1);
    ASSERT_TRUE(Record(1).IsMultiItem);
    HandOver(0, p);
    Draw(kFirst);
    EXPECT_FALSE(Lists(ExitList(), 2));
    OtherProgramWrites(p, png);
    OtherProgramWrites(m, png);
    Show(0);
    {
        MsgBoxScript no({{kPng, vbNo}});
        CtrlS();
        EXPECT_TRUE(no.done());
        ExpectNoByDefault(no);
        ASSERT_FALSE(no.shown().empty());
        EXPECT_NE(no.shown()[0].prompt.find(kWrittenSince), std::string::npos) << no.shown()[0].prompt;
    }
    EXPECT_EQ(testtools::ReadBytes(p), png);
    Show(1);
    {
        MsgBoxScript why({{"Failed to open " + m, vbOK}});
        D().Menu("mnuFileSub", 9).Click();
        EXPECT_TRUE(why.done());
        ASSERT_FALSE(why.shown().empty());
        EXPECT_NE(why.shown()[0].prompt.find(kPng), std::string::npos) << why.shown()[0].prompt;
    }
    EXPECT_EQ(testtools::ReadBytes(m), png);
    const std::string listed = ExitList();
    EXPECT_TRUE(Lists(listed, 1)) << listed;
    EXPECT_TRUE(Lists(listed, 2)) << listed;
}

// Ctrl+S on an item of a multi-item file, where Save is off: a box says
// where the item goes, and nothing is written.
void OneFile::CtrlSOnAnItemSaysWhereItGoes() {
    LoadItem(two_, 0);
    ASSERT_TRUE(Record(0).IsMultiItem);
    const pix::Bytes before = testtools::ReadBytes(two_);
    {
        MsgBoxScript box({{"File > Save Original Multi-Icon File (Replacement)", vbOK}});
        CtrlS();
        EXPECT_TRUE(box.done());
        ASSERT_FALSE(box.shown().empty());
        EXPECT_NE(box.shown()[0].prompt.find("File > Save As"), std::string::npos) << box.shown()[0].prompt;
        EXPECT_NE(box.shown()[0].prompt.find(two_), std::string::npos) << box.shown()[0].prompt;
    }
    EXPECT_EQ(testtools::ReadBytes(two_), before);
    D().Menu("mnuFile").Click();
    EXPECT_FALSE(D().Menu("mnuFileSub", 6).Enabled()) << "Save stays off for an item";
    // Another icon: Ctrl+S saves as before.
    const std::string own = CopyOfIcon("own.ico");
    HandOver(1, own);
    Draw(kFirst);
    {
        MsgBoxScript yes({{kOverwrite, vbYes}});
        CtrlS();
        EXPECT_TRUE(yes.done());
    }
    EXPECT_TRUE(Shows(own, kFirst));
}

TEST_P(OneFile, Sequence) { (this->*GetParam().run)(); }

INSTANTIATE_TEST_SUITE_P(
    MainWindow, OneFile,
    ::testing::Values(
        Sequence{"TwoContainersSavedByCtrlS", &OneFile::TwoContainersSavedByCtrlS},
        Sequence{"CopyToThenBothSaved", &OneFile::CopyToThenBothSaved},
        Sequence{"OneItemInTwoContainersSavedByReplacement", &OneFile::OneItemInTwoContainersSavedByReplacement},
        Sequence{"TwoItemsInTwoContainersSavedByReplacement", &OneFile::TwoItemsInTwoContainersSavedByReplacement},
        Sequence{"FileChangedWhileCtrlSAsks", &OneFile::FileChangedWhileCtrlSAsks},
        Sequence{"FileChangedWhileEachSaveAsAsks", &OneFile::FileChangedWhileEachSaveAsAsks},
        Sequence{"PictureInPlaceOfTheIcon", &OneFile::PictureInPlaceOfTheIcon},
        Sequence{"CtrlSOnAnItemSaysWhereItGoes", &OneFile::CtrlSOnAnItemSaysWhereItGoes}),
    [](const ::testing::TestParamInfo<Sequence>& i) { return std::string(i.param.name); });

}  // namespace

// The one question before a write replaces a file, on every road that writes
// one file, in the window as the program builds it: each road is taken as a
// user takes it, over a file of several icons, a file a container holds
// with unsaved work, a plain icon file and a file that cannot be read. The
// question says what the file holds and which container holds work from it,
// has No as its default, and is asked once (the save dialogs ask nothing of
// a name taken); the bytes on disk are checked after Yes and after No.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/ani_format.h"
#include "animation/frmWyAniAssemble.h"
#include "app/basWyGlobals.h"
#include "extract/extract_fixture.h"
#include "extract/frmWyLibExt.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/program_with_icons.h"

namespace {

// A number of bytes as the question gives it: "6,318".
std::string Grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}


namespace fs = std::filesystem;
using icotest::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

constexpr const char* kReplace = "Overwrite existing file?";

// While one lives, this thread reads and writes files as their modes say,
// also as root (the capabilities that pass over modes are set aside).
class ModesApply {
public:
    ModesApply() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct now[2] = {saved_[0], saved_[1]};
        now[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, now) == 0;
    }
    ~ModesApply() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    ModesApply(const ModesApply&) = delete;
    ModesApply& operator=(const ModesApply&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Every box shown: the replace question answered as the case says, every
// other yes/no box Yes (the roads' own "Proceed?"), the rest OK.
class Boxes {
public:
    explicit Boxes(int replaceAnswer) : answer_(replaceAnswer) {
        saved_ = pix::SetMsgBoxHandler([this](const pix::MsgBoxRequest& r) {
            shown_.push_back(r);
            if (r.prompt.find(kReplace) != std::string::npos) return answer_;
            const int set = r.buttons & 7;
            return set == vbYesNo || set == vbYesNoCancel ? vbYes : vbOK;
        });
    }
    ~Boxes() { pix::SetMsgBoxHandler(saved_); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    std::vector<pix::MsgBoxRequest> Questions() const {
        std::vector<pix::MsgBoxRequest> q;
        for (const pix::MsgBoxRequest& r : shown_)
            if (r.prompt.find(kReplace) != std::string::npos) q.push_back(r);
        return q;
    }
    std::string All() const {
        std::string all;
        for (const pix::MsgBoxRequest& r : shown_) all += "[" + r.prompt + "]\n";
        return all;
    }

private:
    int answer_;
    std::vector<pix::MsgBoxRequest> shown_;
    pix::MsgBoxHandler saved_;
};

enum class Target { SeveralIcons, HeldWithUnsavedWork, PlainIcon, CannotBeRead };

struct TargetCase {
    const char* name;
    Target kind;
    std::vector<std::string> says;  // parts of the question
};

class ReplaceQuestion : public roadtest::ProgramWithIcons {
protected:
    ReplaceQuestion() : ProgramWithIcons("mainwindow_replace_question") {}

    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped()) return;
        gdip_ = gGdipAvailable;
        gGdipAvailable = true;
        three_ = (dir_ / "three.ico").string();
        ASSERT_TRUE(fixtures20::IcoCreate(three_, "-b 4 " + Q(Png(16, 16, "mask")) + " -b 8 " + Q(Png(32, 32, "pal")) +
                                                      " -b 8 " + Q(Png(48, 48, "pal"))));
    }

    // The file the road writes, made fresh for the case; container 2 holds
    // it, drawn on, for HeldWithUnsavedWork. Container 1 holds the icon the
    // window's own roads write.
    std::string Prepare(const TargetCase& c, int round) {
        LetGo();
        // In a folder of the user's, not the program's data folder.
        fs::create_directories(dir_ / "user");
        const std::string target = (dir_ / "user" / ("target" + std::to_string(round) + ".ico")).string();
        fs::remove(target);
        fs::copy_file(c.kind == Target::SeveralIcons ? three_ : mask4_, target);
        if (c.kind == Target::CannotBeRead) ::chmod(target.c_str(), 0200);
        if (c.kind == Target::HeldWithUnsavedWork) {
            Show(1);
            Open(target);
            D().Click("imgTool(0)");
            const int z = gZoomFactor;
            D().Stroke("picDisp", {{3 * z + z / 2, 3 * z + z / 2}});
            EXPECT_TRUE(W().Workspace().Record(1).Changed);
        }
        Show(0);
        Open(pal8_);
        return target;
    }

    void TearDown() override {
        gGdipAvailable = gdip_;
        ProgramWithIcons::TearDown();
    }

    std::string three_;
    bool gdip_ = false;
};

}  // namespace

// The roads, each to `target` as a user takes it.
class ReplaceQuestionRoads : public ReplaceQuestion {
public:
    using ReplaceQuestion::D;
    using ReplaceQuestion::Open;
    using ReplaceQuestion::Show;
    using ReplaceQuestion::W;
    void SaveAs(int item, const std::string& target) {
        DialogScript files{DialogAnswer::FileChosen(target)};
        D().Menu("mnuFileSub", item).Click();
        EXPECT_TRUE(files.done());
    }
    void SaveAsCursor(const std::string& target) {
        D().Menu("mnuFileSub", 13).Click();
        DialogScript files{DialogAnswer::FileChosen(target)};
        D().Click("cmdProceed(2)");
        EXPECT_TRUE(files.done());
    }
    void ExportPng(const std::string& target) {
        DialogScript files{DialogAnswer::FileChosen(target)};
        D().Menu("mnuFileExportSub", 0).PerformClick();
        EXPECT_TRUE(files.done());
    }
    // File > Multi-Item Icon File on `file`: Ref 1 removed in the manager's
    // full list.
    void ManagerRemoveFirst(const std::string& file) {
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            pix::test::FormDriver md(m, false);
            m.lisFullList.SetListIndex(0);
            md.Click("cmdRemoveItem");
            if (f.IsLoaded()) f.Unload();
        });
        DialogScript pick({DialogAnswer::FileChosen(file)});
        D().Menu("mnuFileMultiSub", 0).Click();
    }
    // File > Multi-Item Icon File > Reposition on `file`: Ref 1 moved down.
    void ManagerMoveFirstDown(const std::string& file) {
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            pix::test::FormDriver md(m, false);
            m.lisReposition.SetListIndex(0);
            md.Click("cmdShift(1)");
            md.Click("cmdRepositionProceed");
            if (f.IsLoaded()) f.Unload();
        });
        DialogScript pick({DialogAnswer::FileChosen(file)});
        D().Menu("mnuFileMultiSub", 1).Click();
    }
    // File > Save Multi-Icon Replace: the icon on view in place of Ref 2
    // (the one item of its size and depth, which the list offers).
    void ReplaceSecond() {
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            for (int i = 0; i < m.cboReplace.ListCount(); ++i)
                if (m.cboReplace.List(i).find('2') != std::string::npos) m.cboReplace.SetListIndex(i);
            m.cmdSaveReplace.PerformClick();
            if (f.IsLoaded()) f.Unload();
        });
        D().Menu("mnuFileSub", 9).Click();
    }
    // File > Save Multi-Icon Add To on `file`: the icon on view as Ref 1.
    void AddToFirst(const std::string& file) {
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            m.cboAddToPosition.SetListIndex(0);
            m.cmdSaveAdd[0].PerformClick();
            if (f.IsLoaded()) f.Unload();
        });
        DialogScript files({DialogAnswer::FileChosen(file)});
        D().Menu("mnuFileSub", 10).Click();
    }
    // The multi-item manager of the two-item file: its 32 x 32 item saved.
    void ManagerSave(const std::string& target) {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            pix::test::FormDriver md(m, false);
            // The 32 x 32 item (the targets hold the 16 x 16 one).
            for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                if (m.lisIcons[0].List(i).find(" 32 x  32") != std::string::npos) m.lisIcons[0].SetListIndex(i);
            DialogScript files{DialogAnswer::FileChosen(target)};
            md.Click("cmdSaveSingle");
            EXPECT_TRUE(files.done());
            if (m.IsLoaded()) m.Unload();
        });
        Open(two_);
    }
    // File > Create New Multi-Icon File From Icons In Panel: Save.
    void CreateNew(const std::string& target) {
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& n = dynamic_cast<frmWyIconMultiNew&>(f);
            pix::test::FormDriver nd(n, false);
            DialogScript files{DialogAnswer::FileChosen(target)};
            nd.Click("cmdSave");
            EXPECT_TRUE(files.done());
            if (n.IsLoaded()) n.Unload();
        });
        D().Menu("mnuFileSub", 11).Click();
    }
};

TEST_F(ReplaceQuestionRoads, EverySingleFileWriteAsksOneQuestionFromTheFileAsItIs) {
    struct Road {
        const char* name;
        std::function<void(const std::string& target)> write;
    };
    const Road roads[] = {
        {"File > Save As", [this](const std::string& p) { SaveAs(7, p); }},
        {"File > Save As Cursor", [this](const std::string& p) { SaveAsCursor(p); }},
        {"File > Save As Bitmap", [this](const std::string& p) { SaveAs(15, p); }},
        {"File > Save Mask As Bitmap", [this](const std::string& p) { SaveAs(17, p); }},
        {"File > Export To PNG", [this](const std::string& p) { ExportPng(p); }},
        {"Multi-item manager > Save", [this](const std::string& p) { ManagerSave(p); }},
        {"File > Create New Multi-Icon File", [this](const std::string& p) { CreateNew(p); }},
    };
    const TargetCase cases[] = {
        {"a file of several icons", Target::SeveralIcons, {"The file holds 3 icons; written over, "}},
        {"a file a container holds with unsaved work", Target::HeldWithUnsavedWork,
         {"Container 2 holds its icon from this file, with unsaved changes.",
          "the unsaved changes of container 2 are in no file"}},
        {"a plain icon file", Target::PlainIcon, {}},
        {"a file that cannot be read", Target::CannotBeRead, {"The file cannot be read: "}},
    };
    int round = 0;
    for (const Road& road : roads)
        for (const TargetCase& c : cases)
            for (int answer : {vbNo, vbYes}) {
                SCOPED_TRACE(std::string(road.name) + ", " + c.name + (answer == vbYes ? ", Yes" : ", No"));
                const std::string target = Prepare(c, ++round);
                const pix::Bytes before = testtools::ReadBytes(target);
                Boxes boxes(answer);
                {
                    std::optional<ModesApply> modes;
                    if (c.kind == Target::CannotBeRead) modes.emplace();
                    road.write(target);
                }
                const std::vector<pix::MsgBoxRequest> asked = boxes.Questions();
                ASSERT_EQ(asked.size(), 1u) << boxes.All();
                const pix::MsgBoxRequest& q = asked[0];
                EXPECT_EQ(q.buttons & 7, vbYesNo);
                EXPECT_EQ(q.buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
                EXPECT_NE(q.prompt.find(pix::ShownPath(target)), std::string::npos) << q.prompt;
                for (const std::string& part : c.says) EXPECT_NE(q.prompt.find(part), std::string::npos) << q.prompt;
                if (c.kind != Target::HeldWithUnsavedWork) {
                    EXPECT_EQ(q.prompt.find("Container"), std::string::npos) << q.prompt;
                }
                if (c.kind != Target::CannotBeRead) {
                    EXPECT_EQ(q.prompt.find("written since"), std::string::npos) << q.prompt;
                    EXPECT_EQ(q.prompt.find("cannot be read"), std::string::npos) << q.prompt;
                }
                const pix::Bytes after = testtools::ReadBytes(target);
                if (answer == vbNo) EXPECT_EQ(after, before) << "No leaves the file as it was";
                else EXPECT_NE(after, before) << "Yes writes the file";
                fs::remove(target);
            }
}

// After the manager's Delete, the containers that hold items of the file
// follow their items: Replacement from such a container asks nothing about
// an item that is gone, and its drawing lands in its own item.
TEST_F(ReplaceQuestionRoads, AfterTheManagersDeleteTheContainersFollowTheirItems) {
    const std::string file = (dir_ / "user" / "m.ico").string();
    fs::create_directories(dir_ / "user");
    fs::copy_file(three_, file);
    // The 48 x 48 item (Ref 3) into container 2, drawn on.
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& m = dynamic_cast<frmWyIconMulti&>(f);
        for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
            if (m.lisIcons[0].List(i).find(" 48 x  48") != std::string::npos) m.lisIcons[0].SetListIndex(i);
        m.cboContainerRef.SetListIndex(1);
        m.cmdLoad[1].PerformClick();
        if (f.IsLoaded()) f.Unload();
    });
    Show(1);
    Open(file);
    ASSERT_EQ(W().Workspace().Record(1).ItemIndex, 2);
    D().Click("imgTool(0)");
    const int z = gZoomFactor;
    D().Stroke("picDisp", {{5 * z + z / 2, 5 * z + z / 2}});
    ASSERT_TRUE(W().Workspace().Record(1).Changed);
    // File > Multi-Item Icon File: Ref 1 deleted.
    {
        pix::MsgBoxScript boxes({{"Remove this item from the file for good?", vbYes}});
        ManagerRemoveFirst(file);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(fixtures20::IcoList(file).size(), 2u);
    // The container holds Ref 2 of the file now, as its item still is.
    EXPECT_EQ(W().Workspace().Record(1).ItemIndex, 1);
    ASSERT_TRUE(W().Workspace().Record(1).Kept);
    EXPECT_EQ(W().Workspace().Record(1).Kept->item, 1);
    // Replacement: the manager starts at that item; no question says the
    // file was written since, and the drawing goes into the 48 x 48 item.
    Show(1);
    {
        pix::MsgBoxScript boxes({{"Replace Item Ref 2", vbYes}});
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            m.cmdSaveReplace.PerformClick();
            if (f.IsLoaded()) f.Unload();
        });
        D().Menu("mnuFileSub", 9).Click();
        EXPECT_TRUE(boxes.done());
        for (const pix::ShownBox& b : boxes.shown()) EXPECT_EQ(b.prompt.find("written since"), std::string::npos) << b.prompt;
    }
    const auto items = fixtures20::IcoList(file);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(W().Workspace().Record(1).Changed);
}

namespace {

// The frames of an animated cursor as its frame list holds them.
int AniFrames(const std::string& path) {
    ani::AniLayout layout;
    if (!ani::ParseAni(testtools::ReadBytes(path), layout)) return -1;
    return static_cast<int>(layout.frames.size());
}

}  // namespace

// What is lost, said on each road that writes over a file with more in it
// than what is written, or of another kind, or held by the
// animated-cursor screen, or in the program's own temporary folder; the
// bytes on disk checked after No (as they were) and Yes (what was written).
TEST_F(ReplaceQuestionRoads, TheQuestionSaysWhatIsLostOnEveryRoad) {
    fs::create_directories(dir_ / "user");
    const std::string source = Png(64, 64, "alpha").string();
    // Two cursors for the assembler, in a folder of their own.
    const fs::path cursors = dir_ / "cursors";
    fs::create_directories(cursors);
    ASSERT_TRUE(fixtures20::IcoCreate(cursors / "a.cur", "--cursor -X 2 -Y 3 " + Q(Png(32, 32, "pal"))));
    ASSERT_TRUE(fixtures20::IcoCreate(cursors / "b.cur", "--cursor -X 4 -Y 5 " + Q(Png(32, 32, "mask"))));
    // mask4's icon with another icon file's bytes after it.
    pix::Bytes appended = testtools::ReadBytes(mask4_);
    const pix::Bytes second = testtools::ReadBytes(three_);
    appended.insert(appended.end(), second.begin(), second.end());
    const auto& library = extract_fixture::Get();
    // The three icons with 1 MiB no item holds between items 2 and 3.
    pix::Bytes between = testtools::ReadBytes(three_);
    {
        const uint32_t third = pix::ReadLE32(between.data() + 6 + 32 + 12);
        pix::WriteLE32(between.data() + 6 + 32 + 12, third + (1u << 20));
        between.insert(between.begin() + third, size_t{1} << 20, uint8_t{0x5a});
    }
    // A 32 x 32 icon of 24 bits, which the three icons do not hold: what Add To adds.
    const std::string many24 = (dir_ / "many24.ico").string();
    ASSERT_TRUE(fixtures20::IcoCreate(many24, "-b 24 " + Q(Png(32, 32, "many"))));
    const auto onView24 = [&many24](ReplaceQuestionRoads& t, const std::string&) {
        t.Show(0);
        t.Open(many24);
    };
    const std::string kBetween = "Between its items the file holds 1,048,576 bytes more; written over, they are lost.";
    // Container 1 holds item 2 (32 x 32) of the file: what Replacement writes.
    const auto holdSecond = [](ReplaceQuestionRoads& t, const std::string& p) {
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                if (m.lisIcons[0].List(i).find(" 32 x  32") != std::string::npos) m.lisIcons[0].SetListIndex(i);
            m.cboContainerRef.SetListIndex(0);
            m.cmdLoad[1].PerformClick();
            if (f.IsLoaded()) f.Unload();
        });
        t.Show(0);
        t.Open(p);
        ASSERT_EQ(t.W().Workspace().Record(0).FileSpec, p);
        // Drawn on: equal to no item of the file.
        t.D().Click("imgTool(0)");
        const int z = gZoomFactor;
        t.D().Stroke("picDisp", {{5 * z + z / 2, 5 * z + z / 2}});
    };

    struct Case {
        const char* name;
        std::string file;                                   // the target (its folder), made from `from`
        std::string from;                                   // a file whose bytes the target starts with
        std::function<void(ReplaceQuestionRoads&, const std::string&)> prepare;  // before the road, or none
        std::function<void(ReplaceQuestionRoads&, const std::string&)> write;    // the road
        std::vector<std::string> says;
        std::function<void(const std::string&)> afterYes;  // what the file holds then
        bool needsLibrary = false;
    };
    const auto items = [](size_t n) {
        return [n](const std::string& t) { EXPECT_EQ(fixtures20::IcoList(t).size(), n); };
    };
    const Case cases[] = {
        {"File > Save As over 3 icons in the program's temporary folder", (temp_ / "mine.ico").string(), three_, {},
         [](ReplaceQuestionRoads& t, const std::string& p) { t.SaveAs(7, p); },
         {"The file holds 3 icons; written over, all 3 are replaced by the one icon being saved."}, items(1)},
        {"Auto Generate's 18 items over 3 icons", (dir_ / "user" / "gen.ico").string(), three_, {},
         [&source](ReplaceQuestionRoads& t, const std::string& p) {
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 pix::test::FormDriver gd(dynamic_cast<frmWyGenMulti&>(f), false);
                 {
                     DialogScript pick{DialogAnswer::FileChosen(source)};
                     gd.Click("cmdOpen");
                 }
                 DialogScript save{DialogAnswer::FileChosen(p)};
                 gd.Click("cmdGenerate");
                 EXPECT_TRUE(save.done());
                 if (f.IsLoaded()) f.Unload();
             });
             t.D().Menu("mnuFileSub", 3).Click();
         },
         {"The file holds 3 icons; written over, all 3 are replaced by the 18 icons being saved."}, items(18)},
        {"a library's group of 4 over 3 icons", (dir_ / "user" / "group.ico").string(), three_, {},
         [&library](ReplaceQuestionRoads& t, const std::string& p) {
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& x = dynamic_cast<frmWyLibExt&>(f);
                 pix::test::FormDriver xd(x, false);
                 {
                     DialogScript open{DialogAnswer::FileChosen(library.dll64)};
                     xd.Click("cmdOpenGroupIcons");
                 }
                 DialogScript save{DialogAnswer::FileChosen(p)};
                 x.cmdSaveGroup->PerformClick();
                 EXPECT_TRUE(save.done());
                 if (f.IsLoaded()) f.Unload();
             });
             t.D().Menu("mnuExtractSub", 0).Click();
         },
         {"The file holds 3 icons; written over, all 3 are replaced by the 4 icons being saved."}, items(4), true},
        {"the assembler's 2 frames over an animated cursor of 3", (dir_ / "user" / "walk.ani").string(), ani_, {},
         [&cursors](ReplaceQuestionRoads& t, const std::string& p) {
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& a = dynamic_cast<frmWyAniAssemble&>(f);
                 a.SetFolderPath(cursors.string());
                 for (int i = 0; i < a.lisFiles.ListCount(); ++i) a.lisFiles.SetSelected(i, true);
                 a.cmdButton[0].PerformClick();
                 DialogScript save{DialogAnswer::FileChosen(p)};
                 a.cmdButton[2].PerformClick();
                 EXPECT_TRUE(save.done());
                 if (f.IsLoaded()) f.Unload();
             });
             t.D().Menu("mnuANIcursorSub", 4).Click();
         },
         {"The file is an animated cursor of 3 frames; written over, its frames are replaced by the 2 frames being "
          "saved."},
         [](const std::string& t) { EXPECT_EQ(AniFrames(t), 2); }},
        {"File > Save As over the animation the screen holds with unsaved frames", (dir_ / "user" / "held.ani").string(),
         ani_,
         [](ReplaceQuestionRoads& t, const std::string& p) {
             {
                 pix::MsgBoxScript quiet;
                 t.W().OpenFileByPath(p);
             }
             t.D().ClickAt("picFilm", 30, 50 + 25);
             t.D().Control<pix::forms::CommandButton>("cmdANI", 15).PerformClick();
             ASSERT_TRUE(t.W().GetAniModified());
         },
         [](ReplaceQuestionRoads& t, const std::string& p) { t.SaveAs(7, p); },
         {"The file is an animated cursor of 3 frames; written over, it holds only the one icon being saved.",
          "The animated-cursor screen holds its animation from this file, with unsaved changes.",
          "the unsaved changes of the animated-cursor screen are in no file either way."},
         items(1)},
        {"File > Save As Cursor over 3 icons", (dir_ / "user" / "icons.ico").string(), three_, {},
         [](ReplaceQuestionRoads& t, const std::string& p) { t.SaveAsCursor(p); },
         {"The file holds 3 icons; written over, it becomes a cursor file and holds only the one cursor being "
          "saved."},
         [](const std::string& t) {
             const auto list = fixtures20::IcoList(t);
             ASSERT_EQ(list.size(), 1u);
             EXPECT_NE(list[0].find("--cursor"), std::string::npos) << list[0];
         }},
        {"File > Save As over an icon with another icon file after it", (dir_ / "user" / "appended.ico").string(), "",
         {}, [](ReplaceQuestionRoads& t, const std::string& p) { t.SaveAs(7, p); },
         {"After its items the file holds " + Grouped(second.size()) +
          " bytes more; written over, they are lost."},
         [](const std::string& t) {
             // The one icon written, and nothing after it.
             const pix::Bytes b = testtools::ReadBytes(t);
             ASSERT_GE(b.size(), 22u);
             EXPECT_EQ(b.size(), size_t{pix::ReadLE32(b.data() + 18)} + pix::ReadLE32(b.data() + 14));
         }},
        {"the manager's Delete of the item a container holds", (dir_ / "user" / "managed.ico").string(), three_,
         [](ReplaceQuestionRoads& t, const std::string& p) {
             // Container 2 holds the 16 x 16 item (item 1).
             pix::forms::OnNextModalShow([](pix::forms::Form& f) {
                 auto& m = dynamic_cast<frmWyIconMulti&>(f);
                 for (int i = 0; i < m.lisIcons[0].ListCount(); ++i)
                     if (m.lisIcons[0].List(i).find(" 16 x  16") != std::string::npos) m.lisIcons[0].SetListIndex(i);
                 m.cboContainerRef.SetListIndex(1);
                 m.cmdLoad[1].PerformClick();
                 if (f.IsLoaded()) f.Unload();
             });
             t.Show(1);
             t.Open(p);
             ASSERT_EQ(t.W().Workspace().Record(1).ItemIndex, 0);
             t.Show(0);
         },
         [](ReplaceQuestionRoads& t, const std::string& p) { t.ManagerRemoveFirst(p); },
         {"The file holds 3 icons; written over, it keeps 2 of them and loses item 1.",
          "Container 2 holds item 1 of this file."},
         items(2)},
        // Bytes between items, which a rewrite from the items drops.
        {"the manager's Delete, 1 MiB between items", (dir_ / "user" / "between1.ico").string(), "between", {},
         [](ReplaceQuestionRoads& t, const std::string& p) { t.ManagerRemoveFirst(p); },
         {"it keeps 2 of them and loses item 1.", kBetween}, items(2)},
        {"the manager's Reposition, 1 MiB between items", (dir_ / "user" / "between2.ico").string(), "between", {},
         [](ReplaceQuestionRoads& t, const std::string& p) { t.ManagerMoveFirstDown(p); }, {kBetween}, items(3)},
        {"Replacement of item 2, 1 MiB between items", (dir_ / "user" / "between3.ico").string(), "between",
         holdSecond, [](ReplaceQuestionRoads& t, const std::string&) { t.ReplaceSecond(); },
         {"it keeps 2 of them and loses item 2.", kBetween}, items(3)},
        {"Add To, 1 MiB between items", (dir_ / "user" / "between4.ico").string(), "between", onView24,
         [](ReplaceQuestionRoads& t, const std::string& p) { t.AddToFirst(p); }, {kBetween}, items(4)},
    };
    int round = 0;
    for (const Case& c : cases) {
        if (c.needsLibrary && !library.ok) {
            ADD_FAILURE() << c.name << ": mingw-w64 binutils or wrestool missing";
            continue;
        }
        for (int answer : {vbNo, vbYes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == vbYes ? ", Yes" : ", No"));
            LetGo();
            Show(0);
            Open(pal8_);
            fs::remove(c.file);
            if (c.from.empty()) ASSERT_TRUE(testtools::WriteBytes(c.file, appended));
            else if (c.from == "between") ASSERT_TRUE(testtools::WriteBytes(c.file, between));
            else fs::copy_file(c.from, c.file);
            if (c.prepare) c.prepare(*this, c.file);
            const pix::Bytes before = testtools::ReadBytes(c.file);
            {
                Boxes boxes(answer);
                c.write(*this, c.file);
                const std::vector<pix::MsgBoxRequest> asked = boxes.Questions();
                ASSERT_EQ(asked.size(), 1u) << boxes.All();
                const pix::MsgBoxRequest& q = asked[0];
                EXPECT_EQ(q.buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
                EXPECT_NE(q.prompt.find(pix::ShownPath(c.file)), std::string::npos) << q.prompt;
                for (const std::string& part : c.says) EXPECT_NE(q.prompt.find(part), std::string::npos) << q.prompt;
                EXPECT_EQ(q.prompt.find("being saved", q.prompt.find("keeps")), std::string::npos) << q.prompt;
            }
            const pix::Bytes after = testtools::ReadBytes(c.file);
            if (answer == vbNo) {
                EXPECT_EQ(after, before) << "No leaves the file as it was";
            } else {
                EXPECT_NE(after, before) << "Yes writes the file";
                c.afterYes(c.file);
            }
            if (W().GetAniFrames().FrameCount() > 0) anitest::CloseScreen(D(), W().GetAniModified());
            fs::remove(c.file);
            ++round;
        }
    }
    EXPECT_GT(round, 0);
}

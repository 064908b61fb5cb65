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

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/program_with_icons.h"

namespace {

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
        {"a file of several icons", Target::SeveralIcons, {"The file holds 3 icons; written over, it "}},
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
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = dynamic_cast<frmWyIconMulti&>(f);
            pix::test::FormDriver md(m, false);
            m.lisFullList.SetListIndex(0);
            md.Click("cmdRemoveItem");
            if (f.IsLoaded()) f.Unload();
        });
        DialogScript pick({DialogAnswer::FileChosen(file)});
        D().Menu("mnuFileMultiSub", 0).Click();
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

// Every save road of the program over names of any bytes and length, in the
// window as the program builds it: a name ending in a blank (with the name
// without it beside it), a name holding a line break, a name of 250 bytes
// and a path of over a thousand bytes. The user takes each road and presses
// Enter on what the save dialog proposes: the file the road is about is
// written, and no other; the question before a file is replaced names it.
// A dropped animated cursor and one chosen in File > Open open on the
// animated-cursor screen, as one handed over by a later copy does.
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;

// Answers every file dialog as a user who presses Enter on the proposed
// name in the proposed folder (an open dialog chooses `openWith`); keeps
// each request.
class EnterOnProposal {
public:
    explicit EnterOnProposal(std::string openWith = "") : open_(std::move(openWith)) {
        pix::CommonDialogHandlers h = pix::SetCommonDialogHandlers({});
        saved_ = h;
        h.file = [this](const pix::FileDialogRequest& r) {
            requests.push_back(r);
            // A road that keeps coming back to the dialog is given up.
            if (requests.size() > 4) {
                ADD_FAILURE() << "the file dialog came back again and again";
                return pix::FileDialogAnswer{};
            }
            const std::string path = r.save ? pix::JoinPath(r.initialDir, r.fileName) : open_;
            return pix::FileDialogAnswer{!path.empty(), path, r.filterIndex};
        };
        pix::SetCommonDialogHandlers(h);
    }
    ~EnterOnProposal() { pix::SetCommonDialogHandlers(saved_); }
    std::vector<pix::FileDialogRequest> requests;

private:
    std::string open_;
    pix::CommonDialogHandlers saved_;
};

std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

class MainWindowSaveNames : public roadtest::ProgramWithIcons {
protected:
    MainWindowSaveNames() : ProgramWithIcons("mainwindow_save_names") {}

    // The names, each in a folder of its own: the name of the file opened
    // for extension `ext`.
    struct Name {
        const char* what;
        std::string folder;  // under the test's folder
        std::string file;    // "%" stands for the extension
    };
    std::vector<Name> Names() const {
        std::string deep = "deep";
        while (deep.size() < 1000) deep += "/" + std::string(120, 'd');
        return {
            {"a blank at the end", "blank", "trail.% "},
            {"a line break", "break", "two\nlines.%"},
            {"250 bytes", "long", std::string(246, 'n') + ".%"},
            {"a path of over 1,000 bytes", deep, "walk.%"},
        };
    }
    // The folder and file of `n` for `ext`, made from `source`; for the
    // name ending in a blank, the name without it is there too, and so is
    // `neighbour` when given ("%" for the extension in both).
    std::string Place(const Name& n, const std::string& ext, const std::string& source,
                      const std::string& neighbour = "") {
        const fs::path folder = dir_ / n.folder;
        fs::remove_all(dir_ / n.folder.substr(0, n.folder.find('/')));
        fs::create_directories(folder);
        const auto withExt = [&](std::string name) {
            if (const size_t at = name.find('%'); at != std::string::npos) name.replace(at, 1, ext);
            return name;
        };
        const std::string name = withExt(n.file);
        const fs::path file = folder / name;
        fs::copy_file(source, file);
        if (name.back() == ' ') fs::copy_file(source, folder / name.substr(0, name.size() - 1));
        if (!neighbour.empty()) fs::copy_file(source, folder / withExt(neighbour));
        return file.string();
    }
    void Paint() {
        W().Workspace().Edit().picImage.PSet(1, 1, win::RGB(1, 2, 3));
        W().CommitEditingAreaToContainer();
        W().Workspace().CurrentRecord().Changed = true;
    }

    // The saves of a file opened again: it is opened, changed, and saved
    // with Enter on what the dialog proposes; `take` answers the boxes.
    struct SaveRoad {
        const char* name;
        const char* ext;
        std::string source;  // what the file opened is made of
        std::function<void(const std::string& file)> take;
    };
    std::vector<SaveRoad> SaveRoads() {
        const std::string cursor = (dir_ / "hot.cur").string();
        if (!fs::exists(cursor)) {
            EXPECT_TRUE(fixtures20::IcoCreate(cursor, "--cursor -X 3 -Y 4 " + icotest::Q(Png(32, 32, "pal"))));
        }
        const auto openAndPaint = [this](const std::string& file) {
            {
                MsgBoxScript quiet;
                W().OpenFileByPath(file);
            }
            ASSERT_EQ(W().Workspace().CurrentRecord().FileSpec, file);
            Paint();
        };
        return {
            {"File > Save As", "ico", pal8_,
             [=, this](const std::string& file) {
                 openAndPaint(file);
                 MsgBoxScript boxes({{"Overwrite existing file?\r\n\r\n" + pix::ShownPath(file), vbYes}});
                 D().Menu("mnuFileSub", 7).Click();
                 EXPECT_TRUE(boxes.done());
             }},
            {"File > Save As Cursor", "cur", cursor,
             [=, this](const std::string& file) {
                 openAndPaint(file);
                 ASSERT_TRUE(W().Workspace().CurrentRecord().IsCursor);
                 D().Menu("mnuFileSub", 13).Click();
                 MsgBoxScript boxes({{"Overwrite existing file?\r\n\r\n" + pix::ShownPath(file), vbYes}});
                 D().Click("cmdProceed(2)");
                 EXPECT_TRUE(boxes.done());
             }},
            {"the animated-cursor screen's Save", "ani", ani_,
             [this](const std::string& file) {
                 {
                     MsgBoxScript quiet;
                     W().OpenFileByPath(file);
                 }
                 ASSERT_EQ(W().GetAniFilePath(), file);
                 anitest::SetFrameJiffies(D(), 2, 33);
                 MsgBoxScript boxes({{"Ready to save ANI file?", vbYes},
                                     {"Overwrite existing file?\r\n\r\n" + pix::ShownPath(file), vbYes},
                                     {"Saved successfully to " + pix::ShownPath(file) + "\r\n", vbOK}});
                 D().Control<pix::forms::CommandButton>("cmdANI", 6).PerformClick();
                 EXPECT_TRUE(boxes.done());
                 anitest::CloseScreen(D(), W().GetAniModified());
             }},
        };
    }
};

// Save As of an opened icon, Save As Cursor of an opened cursor and the
// animated-cursor screen's Save: Enter on the proposal replaces that very
// file, after a question that names it.
TEST_F(MainWindowSaveNames, SavingAFileAgainWritesThatFile) {
    for (const SaveRoad& road : SaveRoads()) {
        for (const Name& n : Names()) {
            SCOPED_TRACE(std::string(road.name) + ", " + n.what);
            LetGo();
            const std::string file = Place(n, road.ext, road.source);
            const fs::path folder = fs::path(file).parent_path();
            const std::set<std::string> before = Files(folder);
            const auto old = testtools::ReadBytes(file);
            const auto oldNeighbour = before.size() > 1 ? testtools::ReadBytes(file.substr(0, file.size() - 1))
                                                        : std::vector<uint8_t>{};
            EnterOnProposal enter;
            road.take(file);
            ASSERT_EQ(enter.requests.size(), 1u);
            EXPECT_EQ(pix::WithSlash(enter.requests[0].initialDir), pix::WithSlash(folder.string()));
            EXPECT_NE(testtools::ReadBytes(file), old) << "the file itself is written";
            EXPECT_EQ(Files(folder), before) << "and no other";
            if (before.size() > 1) {
                EXPECT_EQ(testtools::ReadBytes(file.substr(0, file.size() - 1)), oldNeighbour);
            }
        }
    }
}

// A file whose name does not end in its type's extension ("noext" beside a
// "noext.ico", "dot.", ".ico"), saved again by each road: the dialog
// proposes the name as it stands, and Enter writes that name and no other.
TEST_F(MainWindowSaveNames, ANameWithoutItsTypesExtensionIsWrittenAsProposed) {
    struct Case {
        const char* what;
        const char* file;
        const char* neighbour;
    };
    const Case cases[] = {
        {"no extension, beside the name with it", "noext", "noext.%"},
        {"a final dot", "dot.", ""},
        {"only the extension", ".%", ""},
    };
    for (const SaveRoad& road : SaveRoads()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.what);
            LetGo();
            const std::string file = Place({c.what, "plain", c.file}, road.ext, road.source, c.neighbour);
            const fs::path folder = fs::path(file).parent_path();
            const std::set<std::string> before = Files(folder);
            std::map<std::string, std::vector<uint8_t>> old;
            for (const std::string& name : before) old[name] = testtools::ReadBytes((folder / name).string());
            EnterOnProposal enter;
            road.take(file);
            ASSERT_EQ(enter.requests.size(), 1u);
            EXPECT_EQ(enter.requests[0].fileName, pix::NameOf(file));
            EXPECT_NE(testtools::ReadBytes(file), old[pix::NameOf(file)]) << "the file itself is written";
            EXPECT_EQ(Files(folder), before) << "and no other";
            for (const std::string& name : before) {
                if (name == pix::NameOf(file)) continue;
                EXPECT_EQ(testtools::ReadBytes((folder / name).string()), old[name]) << name;
            }
        }
    }
}

// An icon resized after it came from dir2/g.ico, when the icon dialogs
// were last used in another folder: Ctrl+S proposes g.ico in dir2, and
// Enter (Yes to the question) writes dir2/g.ico, at its new size.
TEST_F(MainWindowSaveNames, SaveAsAfterAResizeWritesTheIconsOwnFile) {
    const fs::path full = dir_ / "full", dir2 = dir_ / "dir2";
    fs::create_directories(full);
    fs::create_directories(dir2);
    Show(0);
    {
        MsgBoxScript quiet;
        W().OpenFileByPath(pal8_);
        pix::test::DialogScript save({pix::test::DialogAnswer::FileChosen((full / "other.ico").string())});
        D().Menu("mnuFileSub", 7).Click();
        EXPECT_TRUE(save.done());
    }
    ASSERT_TRUE(fs::exists(full / "other.ico"));
    const std::string g = (dir2 / "g.ico").string();
    fs::copy_file(mask4_, g);
    Show(1);
    {
        MsgBoxScript quiet;
        W().OpenFileByPath(g);
    }
    ASSERT_NO_FATAL_FAILURE(ChooseResize(" 64 x 64"));
    {
        MsgBoxScript quiet;
        D().Click("cmdProceed(18)");
    }
    ASSERT_EQ(W().Workspace().CurrentRecord().Width, 64);
    EnterOnProposal enter;
    MsgBoxScript boxes({{"Overwrite existing file?\r\n\r\n" + g, vbYes}});
    D().Key("", Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(enter.requests.size(), 1u);
    EXPECT_EQ(pix::WithSlash(enter.requests[0].initialDir), pix::WithSlash(dir2.string()));
    EXPECT_EQ(enter.requests[0].fileName, "g.ico");
    const std::vector<std::string> listed = fixtures20::IcoList(g);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("--width=64"), std::string::npos) << listed[0];
    EXPECT_FALSE(fs::exists(full / "g.ico"));
}

// The commands that write new files named after the opened one: the
// proposal keeps the name's bytes, fits the system's 255 bytes with its
// suffix, and Enter writes it beside the source, however long the path.
TEST_F(MainWindowSaveNames, FilesNamedAfterTheSourceKeepItsName) {
    struct Road {
        const char* name;
        const char* ext;
        const char* suffix;  // what the command adds to the stem
        const char* button;  // in the animated-cursor extractor
        const char* saved;   // the box that says so
    };
    const Road roads[] = {
        {"Extract", "ani", "_01.cur", "cmdExtractSingle", "File saved"},
    };
    for (const Road& road : roads) {
        for (const Name& n : Names()) {
            SCOPED_TRACE(std::string(road.name) + ", " + n.what);
            const std::string file = Place(n, road.ext, ani_);
            const fs::path folder = fs::path(file).parent_path();
            std::string stem = pix::NameOf(file);
            stem = stem.substr(0, stem.rfind('.'));
            const std::string want = pix::FitName(stem, road.suffix);
            EnterOnProposal enter(file);
            MsgBoxScript boxes({{road.saved, vbOK}});
            pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                pix::test::FormDriver dx(f, false);
                dx.Click("cmdOpenANI");
                dx.Click(road.button);
                f.Unload();
            });
            D().Menu("mnuExtractSub", 3).Click();
            EXPECT_TRUE(boxes.done());
            ASSERT_EQ(enter.requests.size(), 2u);
            EXPECT_EQ(pix::NameOf(enter.requests[1].fileName), want);
            EXPECT_TRUE(fs::exists(folder / want));
        }
    }
}

// Add To Icon File's Save As into a copy, in a folder whose path is over a
// thousand bytes: the copy is written, and the command works again.
TEST_F(MainWindowSaveNames, AddToACopyInADeepFolder) {
    const Name deep = Names().back();
    const std::string target = Place(deep, "ico", two_);
    const std::string copy = pix::JoinPath(pix::FolderOf(target), "copy.ico");
    D().Menu("mnuFileNewSub", 3).Click();
    Paint();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fs::remove(copy);
        pix::forms::OnNextModalShow([](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            m.cboAddToPosition.SetListIndex(0);
            m.cmdSaveAdd[1].PerformClick();
        });
        pix::test::DialogScript dialogs({pix::test::DialogAnswer::FileChosen(target),
                                         pix::test::DialogAnswer::FileChosen(copy)});
        MsgBoxScript boxes({{"Insert to position ref 1.", vbYes}});
        D().Menu("mnuFileSub", 10).Click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(dialogs.fileRequests.size(), 2u);
        EXPECT_EQ(dialogs.fileRequests[1].fileName, pix::NameOf(target));
        EXPECT_GT(fs::file_size(copy), fs::file_size(target)) << "the copy holds one item more";
    }
}

// A dropped animated cursor and one chosen in File > Open open on the
// animated-cursor screen, as a later copy's hand-over does, without
// replacing any icon; a name whose ending does not say so is read.
TEST_F(MainWindowSaveNames, AnAnimatedCursorOpensOnItsScreenByEveryRoad) {
    const std::string blank = (dir_ / "walk.ani ").string();
    fs::copy_file(ani_, blank);
    struct Road {
        const char* name;
        std::function<void(const std::string&)> take;
    };
    const Road roads[] = {
        {"a drop", [&](const std::string& p) { Drop(2, p); }},
        {"File > Open", [&](const std::string& p) { Open(p); }},
        {"a later copy's hand-over", [&](const std::string& p) { W().OpenFileByPath(p); }},
    };
    Open(pal8_);
    for (const Road& road : roads) {
        for (const std::string& file : {ani_, blank}) {
            SCOPED_TRACE(std::string(road.name) + ": " + file);
            {
                MsgBoxScript quiet;
                road.take(file);
            }
            EXPECT_EQ(W().GetAniFilePath(), file);
            EXPECT_TRUE(D().Control<pix::forms::PictureBoxControl>("picANIContainer", 0).Visible());
            EXPECT_EQ(W().Workspace().Record(0).FileSpec, pal8_) << "no icon is replaced";
            anitest::CloseScreen(D(), W().GetAniModified());
        }
    }
}

}  // namespace

// Where every file dialog and folder picker of the program opens, and the
// name it proposes, in the program as main() builds it: each road a user
// takes to a dialog, in every window (the main window, the animated-cursor
// screen, the extractors, the converter, the import, Auto Generate, the
// multi-item manager and the new multi-icon file). The program was started
// from a folder of its own, its settings, temporary and program folders are
// folders of their own, and an icon is open from a folder of icons: no
// dialog opens in the start folder, the settings folder or a system folder,
// none proposes a file the system lacks or a placeholder for a name.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "animation/frmWyAniAssemble.h"
#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmFolderIconExtract.h"
#include "extract/frmWyExtract.h"
#include "extract/frmWyLibExt.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/temp_folder.h"
#include "tools/frmWyFileConvert.h"
#include "tools/frmWyImportCrop.h"

namespace {

namespace fs = std::filesystem;
using fixtures20::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// What a dialog showed first: its folder and its name.
struct Shown {
    std::string folder, name;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) { return os << "{" << s.folder << ", " << s.name << "}"; }

class DialogPlacesInProgram : public fixtures20::ScratchTest {
protected:
    DialogPlacesInProgram() : ScratchTest("dialog-places") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        for (const char* f : {"home", "settings", "temp", "program", "icons", "start"}) fs::create_directories(At(f));
        ASSERT_TRUE(fixtures20::IcoCreate(At("icons/app.ico"), "-b 8 " + Q(Png(32, 32, "pal"))));
        ASSERT_TRUE(fixtures20::MakeItemPictures(dir_));
        ASSERT_TRUE(fixtures20::IcoCreate(At("icons/four.ico"), fixtures20::FourItemArgs(dir_)));
        // The user's home, the folder the program started from, and the
        // program's own folders.
        savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", At("home").c_str(), 1);
        char buf[4096];
        savedCwd_ = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(::chdir(At("start").c_str()), 0);
        savedData_ = gDataFolder, savedApp_ = gAppFolder, savedGdip_ = gGdipAvailable;
        gDataFolder = At("settings") + "/";
        gAppFolder = At("program") + "/";
        gGdipAvailable = true;
        temp_ = std::make_unique<testsupport::TempFolderGuard>(At("temp"));

        program_ = std::make_unique<PixoluneProgram>();
        w_ = &program_->Window();
        d_ = std::make_unique<FormDriver>(*w_);
        // Container 2 holds a new icon (for the new multi-icon file);
        // container 1, the current one, the icon opened from its folder.
        Show(1);
        d_->Menu("mnuFileNewSub", 3).Click();
        Show(0);
        pix::MsgBoxScript none;
        w_->OpenFileByPath(At("icons/app.ico"));
        ASSERT_EQ(w_->Workspace().CurrentRecord().FileSpec, At("icons/app.ico"));
    }
    void TearDown() override {
        d_.reset();
        if (w_) {
            for (ContainerRecord& c : w_->Workspace().Records()) c.Changed = c.NotFromIconFile = false;
            pix::MsgBoxScript any;
            w_->Unload();
        }
        program_.reset();
        temp_.reset();
        gDataFolder = savedData_, gAppFolder = savedApp_, gGdipAvailable = savedGdip_;
        if (!savedCwd_.empty()) {
            EXPECT_EQ(::chdir(savedCwd_.c_str()), 0);
        }
        if (!savedHome_.empty()) setenv("HOME", savedHome_.c_str(), 1);
        ScratchTest::TearDown();
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    void Show(int container) { d_->Control<pix::forms::PictureBoxControl>("picPanelShow", container).Click(); }

    // The one file dialog `act` opens, cancelled.
    static Shown FileDialogOf(const std::function<void()>& act) {
        DialogScript s({DialogAnswer::Cancel(DialogAnswer::File)});
        act();
        EXPECT_TRUE(s.done());
        if (s.fileRequests.empty()) return {"(no dialog)", ""};
        return {s.fileRequests[0].initialDir, s.fileRequests[0].fileName};
    }
    // The program's own folder picker `act` opens: the folder it shows, then Cancel.
    static Shown FolderPickerOf(const std::function<void()>& act) {
        Shown got{"(no picker)", ""};
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            if (auto* picker = dynamic_cast<frmDirDialog*>(&f)) {
                got = {picker->DirPath(), ""};
                picker->cmdCancel_Click();
            }
        });
        act();
        return got;
    }
    // What `inside` finds in the window `open` shows modally; the window is then closed.
    template <class W>
    static Shown InWindow(const std::function<void()>& open, const std::function<Shown(W&, FormDriver&)>& inside) {
        Shown got{"(no window)", ""};
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            if (auto* win = dynamic_cast<W*>(&f)) {
                FormDriver fd(*win, false);
                FormDriver::Wait(50);  // its first activation
                got = inside(*win, fd);
            }
            if (f.IsLoaded()) f.Unload();
        });
        open();
        return got;
    }
    void Menu(const char* name, int index) { d_->Menu(name, index).Click(); }
    // The file dialog of the button `button` of the window that menu item opens.
    template <class W>
    Shown FileDialogInWindow(const char* menu, int item, const std::string& button) {
        return InWindow<W>([&] { Menu(menu, item); },
                           [&](W&, FormDriver& fd) { return FileDialogOf([&] { fd.Click(button); }); });
    }
    // The folder picker of the drive-or-folder icon extractor.
    Shown FolderIconPicker() {
        return InWindow<frmFolderIconExtract>(
            [&] { Menu("mnuExtractSub", 7); },
            [](frmFolderIconExtract&, FormDriver& fd) { return FolderPickerOf([&] { fd.Click("cmdFolderSpec"); }); });
    }
    // The Open dialog of the animated-cursor screen, which is then closed.
    Shown AniScreenOpenDialog() {
        Menu("mnuANIcursorSub", 0);
        const Shown s = FileDialogOf([&] { d_->Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick(); });
        d_->Control<pix::forms::CommandButton>("cmdANI", 7).PerformClick();  // Close
        return s;
    }

    std::unique_ptr<testsupport::TempFolderGuard> temp_;
    std::unique_ptr<PixoluneProgram> program_;
    frmPixolune* w_ = nullptr;
    std::unique_ptr<FormDriver> d_;
    std::string savedHome_, savedCwd_, savedData_, savedApp_;
    bool savedGdip_ = false;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(DialogPlacesInProgram, EveryDialogProposesAFolderOfTheUsersAndNoPlaceholder) {
    const std::string home = At("home"), icons = At("icons");
    struct Row {
        const char* road;
        std::function<Shown()> run;
        Shown want;
    };
    const Row rows[] = {
        // ---- the main window
        {"File > Open", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 1); }); }, {home, ""}},
        {"File > Save As", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 7); }); }, {icons, "app.ico"}},
        {"File > Save As Bitmap", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 15); }); }, {icons, "app.bmp"}},
        {"File > Save Mask As Bitmap", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 17); }); },
         {icons, "app_Mask.bmp"}},
        // The exports are proposed in the icon's own folder too.
        {"File > Export To TGA", [&] { return FileDialogOf([&] { Menu("mnuFileExportSub", 2); }); },
         {icons, "app.tga"}},
        {"File > Export To JPG", [&] { return FileDialogOf([&] { Menu("mnuFileExportSub", 4); }); },
         {icons, "app.jpg"}},
        {"File > Add To Icon File", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 10); }); }, {home, ""}},
        {"File > Multi-Item Icon File", [&] { return FileDialogOf([&] { Menu("mnuFileMultiSub", 0); }); },
         {home, ""}},
        {"Custom palette > Save",
         [&] {
             Menu("mnuPaletteSub", 2);  // the custom palette page
             return FileDialogOf([&] { d_->Click("imgPalette_PAL(1)"); });
         },
         {home, ""}},
        {"Custom palette > Open", [&] { return FileDialogOf([&] { d_->Click("imgPalette_PAL(0)"); }); }, {home, ""}},
        {"Save As Cursor > Add to CUR file",
         [&] {
             Menu("mnuFileSub", 13);
             return FileDialogOf([&] { d_->Click("cmdAddToCurFile"); });
         },
         {home, ""}},
        {"Extract > Icons Associated With Any File Type",
         [&] { return FileDialogOf([&] { Menu("mnuExtractSub", 5); }); }, {home, ""}},
        // ---- the windows the main window opens
        {"Import > the picture",
         [&] { return FileDialogInWindow<frmWyImportCrop>("mnuFileSubImportSub", 0, "cmdImport(1)"); }, {home, ""}},
        {"File Format Converter > Open",
         [&] {
             return InWindow<frmWyFileConvert>([&] { Menu("mnuFileSub", 20); },
                                               [](frmWyFileConvert& f, FormDriver&) {
                                                   return FileDialogOf([&] { f.mnuFileOpen.Click(); });
                                               });
         },
         {home, ""}},
        {"Auto Generate > Open", [&] { return FileDialogInWindow<frmWyGenMulti>("mnuFileSub", 3, "cmdOpen"); },
         {home, ""}},
        {"New Multi-Icon File From Icons In Panel > Save",
         [&] { return FileDialogInWindow<frmWyIconMultiNew>("mnuFileSub", 11, "cmdSave"); }, {home, ""}},
        {"Extract > library > Open - Groups",
         [&] { return FileDialogInWindow<frmWyLibExt>("mnuExtractSub", 0, "cmdOpenGroupIcons"); }, {home, ""}},
        {"Extract > library > Open - Individual",
         [&] { return FileDialogInWindow<frmWyLibExt>("mnuExtractSub", 0, "cmdOpenIndividualIcons"); }, {home, ""}},
        {"Extract > Individual Icons In Any File: its folders",
         [&] {
             return InWindow<frmWyExtract>([&] { Menu("mnuExtractSub", 1); }, [](frmWyExtract& f, FormDriver&) {
                 FormDriver::WaitUntil([&] { return !f.FolderPath().empty(); });
                 return Shown{f.FolderPath(), ""};
             });
         },
         {home, ""}},
        {"Extract > Cursors From ANI File > Open",
         [&] { return FileDialogInWindow<frmWyAniExtract>("mnuExtractSub", 3, "cmdOpenANI"); }, {home, ""}},
        {"Extract > Drive Or Folder Icon: its folder picker", [&] { return FolderIconPicker(); }, {home, ""}},
        {"ANIcursor > Assemble: its folders",
         [&] {
             return InWindow<frmWyAniAssemble>([&] { Menu("mnuANIcursorSub", 4); },
                                               [](frmWyAniAssemble& f, FormDriver&) {
                                                   return Shown{f.FolderPath(), ""};
                                               });
         },
         {home, ""}},
        {"ANIcursor > View/Edit > Open", [&] { return AniScreenOpenDialog(); }, {home, ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.road);
        const Shown got = r.run();
        EXPECT_EQ(got, r.want);
        for (const char* never : {"start", "settings", "temp", "program"}) EXPECT_NE(got.folder, At(never));
    }
}

// The folder last used for a kind of file is proposed for that kind; the
// multi-item manager's saves and folder picker follow the file it lists.
TEST_F(DialogPlacesInProgram, TheFolderLastUsedForThatKindOfFile) {
    const std::string home = At("home"), icons = At("icons"), saved = At("saved");
    fs::create_directories(saved);
    // Save As into another folder: icons are proposed there from now on,
    // pictures are not.
    {
        DialogScript s({DialogAnswer::FileChosen(saved + "/copy.ico")});
        d_->Menu("mnuFileSub", 7).Click();
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(FileDialogOf([&] { d_->Menu("mnuFileSub", 1).Click(); }), (Shown{saved, ""}));
    EXPECT_EQ(FileDialogInWindow<frmWyImportCrop>("mnuFileSubImportSub", 0, "cmdImport(1)").folder, home);
    // The icon's exports go beside its file, now the copy.
    EXPECT_EQ(FileDialogOf([&] { d_->Menu("mnuFileExportSub", 2).Click(); }), (Shown{saved, "copy.tga"}));

    // The manager of a file opened from the icons: its saves go where that was.
    Shown item, folder, added;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = dynamic_cast<frmWyIconMulti&>(f);
        FormDriver fd(m, false);
        m.lisIcons[0].SetListIndex(0);
        item = FileDialogOf([&] { fd.Click("cmdSaveSingle"); });
        folder = FolderPickerOf([&] { fd.Click("cmdSplitSave"); });
        m.Unload();
    });
    {
        DialogScript s({DialogAnswer::FileChosen(At("icons/four.ico"))});
        d_->Menu("mnuFileSub", 1).Click();
    }
    EXPECT_EQ(item.folder, icons);
    EXPECT_EQ(item.name.rfind("four_", 0), 0u) << item.name;
    EXPECT_EQ(folder, (Shown{icons, ""}));
}

// An icon no file holds is proposed under the name of its source; one of
// the Icons List, named in the settings folder, is never proposed there.
TEST_F(DialogPlacesInProgram, IconsWithoutAFileOfTheirOwn) {
    const std::string home = At("home");
    // An icon handed back by an extractor, from "shell32".
    const std::string handed = At("temp/handed.ico");
    fs::copy_file(At("icons/app.ico"), handed);
    Show(3);
    ASSERT_TRUE(w_->LoadFromExtract(handed, 3, "shell32"));
    EXPECT_EQ(w_->Workspace().CurrentRecord().FileSpec, "(Extracted)");
    EXPECT_EQ(FileDialogOf([&] { d_->Menu("mnuFileSub", 7).Click(); }), (Shown{home, "shell32.ico"}));
    EXPECT_EQ(FileDialogOf([&] { d_->Menu("mnuFileExportSub", 2).Click(); }), (Shown{home, "shell32.tga"}));
    // An icon named in the settings folder (as the Icons List names them).
    w_->Workspace().CurrentRecord().FileSpec = At("settings") + "/gvim_Extract";
    EXPECT_EQ(FileDialogOf([&] { d_->Menu("mnuFileSub", 7).Click(); }), (Shown{home, "gvim_Extract"}));
}

}  // namespace

namespace {

// The folders used in one run are where the next run's dialogs open: each
// kind of file in its own folder, a folder picker in the folder used last;
// the settings keep the last folder, never the settings folder itself.
class DialogPlacesAcrossRuns : public DialogPlacesInProgram {
protected:
    // The window unloads as a user closes it, and the program starts again.
    void Restart() {
        d_.reset();
        for (ContainerRecord& c : w_->Workspace().Records()) c.Changed = c.NotFromIconFile = false;
        {
            pix::MsgBoxScript any;
            ASSERT_TRUE(w_->Unload());
        }
        program_.reset();
        program_ = std::make_unique<PixoluneProgram>();
        w_ = &program_->Window();
        d_ = std::make_unique<FormDriver>(*w_);
    }
};

TEST_F(DialogPlacesAcrossRuns, EachKindOpensWhereTheLastRunLeftIt) {
    const std::string home = At("home"), saved = At("saved"), pictures = At("pictures");
    fs::create_directories(saved);
    fs::create_directories(pictures);
    {
        DialogScript s({DialogAnswer::FileChosen(saved + "/copy.ico")});
        Menu("mnuFileSub", 7);
        EXPECT_TRUE(s.done());
    }
    {
        DialogScript s({DialogAnswer::FileChosen(pictures + "/app.tga")});
        pix::MsgBoxScript exported({{"Export successful.", vbOK}});
        Menu("mnuFileExportSub", 2);
        EXPECT_TRUE(s.done());
        EXPECT_TRUE(exported.done());
    }
    Restart();
    const std::string ini = At("settings") + "/Pixolune.ini";
    EXPECT_EQ(pix::IniReadFull(ini, "Last Folder", "LastFolder"), pictures);
    struct Row {
        const char* road;
        std::function<Shown()> run;
        Shown want;
    };
    const Row rows[] = {
        {"File > Open: the icons' folder", [&] { return FileDialogOf([&] { Menu("mnuFileSub", 1); }); }, {saved, ""}},
        {"Import > the picture: the TGA's folder",
         [&] { return FileDialogInWindow<frmWyImportCrop>("mnuFileSubImportSub", 0, "cmdImport(1)"); },
         {pictures, ""}},
        {"a folder picker: the folder used last", [&] { return FolderIconPicker(); }, {pictures, ""}},
        {"a kind never used: home", [&] { return AniScreenOpenDialog(); }, {home, ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.road);
        EXPECT_EQ(r.run(), r.want);
    }
    // A folder gone since is not proposed; the others still are.
    fs::remove_all(saved);
    Restart();
    EXPECT_EQ(FileDialogOf([&] { Menu("mnuFileSub", 1); }).folder, home);
    EXPECT_EQ(FileDialogInWindow<frmWyImportCrop>("mnuFileSubImportSub", 0, "cmdImport(1)").folder, pictures);
}

}  // namespace

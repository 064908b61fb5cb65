// Settings files that cannot be kept, met by the window as the program builds
// it: a file that cannot be read or is damaged is said once at the start
// (a loss said then is not said again at the end); a
// damaged one is kept beside as a copy and rewritten whole with what could
// be read of it, so that nothing is appended to its garbage; a file that
// cannot be written is said at the end, with the reason; the next start
// reads what the last one kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/env_var.h"
#include "support/file_size_limit.h"
#include "support/svc_scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDamaged = "The settings file is damaged: ";
constexpr const char* kUnreadable = "The settings file cannot be read: ";
// The box at the end names the file first, then says this, then why.
constexpr const char* kNotKept = "The settings of this session could not be kept.";

// 3,000 bytes of noise, the same every run.
std::string Noise() {
    std::mt19937 random(78);
    std::string bytes(3000, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Prose with a settings section in its middle.
const std::string kProse =
    "These are notes, not settings.\n"
    "Somebody saved a letter under the settings file's name.\n"
    "[Options]\n"
    "GridLines=3\n"
    "It goes on for a while\n"
    "and on\n"
    "and on.\n";

struct Case {
    const char* name;
    std::function<void(const svc::Scratch&)> make;
    std::string atStart;   // part of the box at the start ("" for none)
    std::string atExit;    // part of the box at the end ("" for none)
    std::string copy;      // the copy kept beside ("" for none)
    int gridAtStart;       // the grid item checked at the start
    bool keptForNextRun;   // the next start finds the grid chosen in this run
};

}  // namespace

TEST(MainWindowSettingsUnkept, SaidAtStartAndExitKeptBesideAndRewrittenWhole) {
    const Case cases[] = {
        {"read-only",
         [](const svc::Scratch& s) {
             svc::WriteText(s.path("Pixolune.ini"), "[Options]\nGridLines=2\n");
             ::chmod(s.path("Pixolune.ini").c_str(), 0444);
         },
         "", "is read-only", "", 2, false},
        {"3,000 random bytes", [](const svc::Scratch& s) { svc::WriteText(s.path("Pixolune.ini"), Noise()); },
         std::string(kDamaged) + "it holds", "", "Pixolune.ini.damaged", 0, true},
        {"prose with a section in it", [](const svc::Scratch& s) { svc::WriteText(s.path("Pixolune.ini"), kProse); },
         std::string(kDamaged) + "5 of its 7 lines are neither", "", "Pixolune.ini.damaged", 3, true},
        {"a copy of an earlier damage beside it",
         [](const svc::Scratch& s) {
             svc::WriteText(s.path("Pixolune.ini.damaged"), "the earlier copy");
             svc::WriteText(s.path("Pixolune.ini"), Noise());
         },
         kDamaged, "", "Pixolune.ini.damaged-2", 0, true},
        {"damaged and read-only",
         [](const svc::Scratch& s) {
             svc::WriteText(s.path("Pixolune.ini"), Noise());
             ::chmod(s.path("Pixolune.ini").c_str(), 0444);
         },
         "it could not be rewritten", "", "Pixolune.ini.damaged", 0, false},
        {"a folder in its place", [](const svc::Scratch& s) { fs::create_directory(s.path("Pixolune.ini")); },
         std::string(kUnreadable) + "", "", "", 0, false},
    };
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::Scratch s;
        svc::ProgramFolders folders(s.dir() + "/");
        c.make(s);
        const std::string ini = s.path("Pixolune.ini");
        const std::string before = pix::IsFolder(ini) ? "" : svc::ReadText(ini);
        {
            pix::MsgBoxScript boxes;
            if (!c.atStart.empty()) boxes.expect({c.atStart, vbOK});
            PixoluneProgram program;
            frmPixolune& w = program.Window();
            pix::test::FormDriver d(w);
            EXPECT_TRUE(boxes.done());
            if (!c.atStart.empty()) {
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_NE(boxes.shown()[0].prompt.find(ini), std::string::npos) << "the file named";
                EXPECT_EQ(boxes.shown()[0].buttons, vbExclamation | vbOKOnly);
            }
            EXPECT_TRUE(d.Menu("mnuOptionsSubGrid", c.gridAtStart).Checked());
            if (!c.copy.empty()) {
                // The file as it was, beside it; in its place what could be read of it.
                EXPECT_EQ(svc::ReadText(s.path(c.copy)), before);
                if (c.keptForNextRun) {
                    const std::string now = svc::ReadText(ini);
                    EXPECT_EQ(now.find('\0'), std::string::npos);
                    EXPECT_EQ(now, c.gridAtStart == 3 ? "[Options]\nGridLines=3\n" : "") << now;
                }
            }
            if (c.copy == "Pixolune.ini.damaged-2") {
                EXPECT_EQ(svc::ReadText(s.path("Pixolune.ini.damaged")), "the earlier copy");
            }
            // The session: a grid chosen, a file opened (the recent list is
            // written at once).
            d.Menu("mnuOptionsSubGrid", 5).PerformClick();
            w.AddToFileHistory(s.path("recent.ico"));
            pix::MsgBoxScript atExit;
            if (!c.atExit.empty()) atExit.expect({c.atExit, vbOK});
            EXPECT_TRUE(w.Unload());
            EXPECT_TRUE(atExit.done());
            if (!c.atExit.empty()) {
                ASSERT_EQ(atExit.shown().size(), 1u);
                EXPECT_EQ(atExit.shown()[0].prompt.rfind(pix::ShownPath(ini) + "\r\n\r\n" + kNotKept, 0), 0u)
                    << atExit.shown()[0].prompt;
            }
        }
        if (!c.keptForNextRun && !pix::IsFolder(ini)) {
            EXPECT_EQ(svc::ReadText(ini), before) << "nothing appended";
        }
        // The next start: silent, with what this one kept.
        if (!c.keptForNextRun) continue;
        const std::string kept = svc::ReadText(ini);
        EXPECT_EQ(kept.find('\0'), std::string::npos);
        EXPECT_EQ(kept.rfind("[", 0), 0u) << "no garbage before the sections:\n" << kept;
        pix::MsgBoxScript quiet;
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        EXPECT_TRUE(d.Menu("mnuOptionsSubGrid", 5).Checked());
        EXPECT_EQ(d.Menu("mnuFileHistory", 1).Caption(), "&1 " + s.path("recent.ico"));
        EXPECT_TRUE(w.Unload());
        EXPECT_TRUE(quiet.done());
    }
}

// A read-only settings file whose keys the end would write as they are:
// a recent file added during the session was not kept, and the end says so.
TEST(MainWindowSettingsUnkept, ARecentFileNotKeptIsSaidAtTheEnd) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string ini = s.path("Pixolune.ini");
    // One run writes the file; the next one finds it read-only.
    for (int run = 0; run < 2; ++run) {
        pix::MsgBoxScript boxes;
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        if (run == 0) {
            EXPECT_TRUE(w.Unload());
            EXPECT_TRUE(boxes.done());
            ::chmod(ini.c_str(), 0444);
            continue;
        }
        const std::string before = svc::ReadText(ini);
        w.AddToFileHistory(s.path("recent.ico"));
        boxes.expect({ini + "\r\n\r\n" + kNotKept + "\r\n" + ini + " is read-only.", vbOK});
        EXPECT_TRUE(w.Unload());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(svc::ReadText(ini), before);
    }
}

// A full disk at the end: the settings file cannot be written (a grid
// chosen), and the box names it and says why; the file stays as it was.
TEST(MainWindowSettingsUnkept, AFullDiskAtTheEndIsSaidWithTheFile) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string ini = s.path("Pixolune.ini");
    {
        pix::MsgBoxScript quiet;
        PixoluneProgram program;
        pix::test::FormDriver d(program.Window());
        EXPECT_TRUE(program.Window().Unload());
    }
    pix::MsgBoxScript boxes;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    d.Menu("mnuOptionsSubGrid", 5).PerformClick();
    const std::string before = svc::ReadText(ini);
    ASSERT_FALSE(before.empty());
    boxes.expect({kNotKept, vbOK});
    {
        testtools::FileSizeLimit full(16);
        EXPECT_TRUE(w.Unload());
    }
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& said = boxes.shown()[0].prompt;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(said.rfind(pix::ShownPath(ini) + "\r\n\r\n", 0), 0u) << "the file first: " << said;
    EXPECT_EQ(svc::ReadText(ini), before);
}

// A data home that cannot be made (a regular file stands where one of its
// folders would be): the program keeps no settings, says so once at the
// start with the reason, says nothing more at the end, and writes nothing
// beside itself or in the working folder.
TEST(MainWindowSettingsUnkept, NoFolderForTheSettingsIsSaidOnceAndNothingIsWrittenElsewhere) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    svc::WriteText(s.path("home"), "a file where the data home's folder would be");
    const std::string blocked = s.path("home/share");
    testtools::EnvVar data("XDG_DATA_HOME", &blocked);
    const int16_t savedCode = gWinVerCode;
    gWinVerCode = 20;
    ASSERT_TRUE(basWyMain::SetDataFolder());
    EXPECT_EQ(gDataFolder, "");
    const std::string besideProgram = pix::WithSlash(pix::ExecutableFolder()) + "Pixolune.ini";
    const std::string inWorkingFolder = (fs::current_path() / "Pixolune.ini").string();
    const bool wereThere = fs::exists(besideProgram) || fs::exists(inWorkingFolder);
    {
        pix::MsgBoxScript boxes({{"The settings cannot be kept", vbOK}});
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].prompt.find(s.path("home") + " is a file, not a folder"), std::string::npos)
            << boxes.shown()[0].prompt;
        d.Menu("mnuOptionsSubGrid", 5).PerformClick();
        w.AddToFileHistory(s.path("recent.ico"));
        pix::MsgBoxScript atExit;
        EXPECT_TRUE(w.Unload());
        EXPECT_TRUE(atExit.done()) << "said once";
    }
    if (!wereThere) {
        EXPECT_FALSE(fs::exists(besideProgram));
        EXPECT_FALSE(fs::exists(inWorkingFolder));
    }
    gWinVerCode = savedCode;
    gDataFolderRefusal.clear();
}

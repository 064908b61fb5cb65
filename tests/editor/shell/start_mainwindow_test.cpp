// The main window's hand-over box and opening a file by its path.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "iconfile/ico_build.h"
#include "platform/forms/forms.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

class Dialog : public pix::forms::Form {
public:
    Dialog() : Form("frmSomeDialog") {}
};

TEST(MainWindowHandOver, PathsOpenedWaitingOrIgnored) {
    svc::Scratch s;
    for (const char* name : {"a.ico", "b.CUR", "c.ani", "d.bmp", "f.ico"}) std::ofstream(s.path(name)) << "x";
    // An icon whose name ends in a blank; "f.ico " names no file, though "f.ico" exists.
    ASSERT_TRUE(testtools::WriteBytes(s.path("e.ico "),
                                      icobuild::File({icobuild::BitmapEntry(icobuild::DiagonalSpec(16, 16, 4))})));
    // The program as a scripted run builds it: each file it accepts is logged.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    PixoluneProgram program({.exitAfterHandOver = true, .log = log});
    frmPixolune& w = program.Window();
    auto ui = pix::test::FormDriver::Over(w);
    w.Load();
    std::vector<std::pair<std::string, int>> opened;
    // The files accepted since the last look, as the log names them.
    long readTo = 0;
    auto readLog = [&] {
        std::fseek(log, readTo, SEEK_SET);
        char line[4096];
        while (std::fgets(line, sizeof line, log)) {
            const std::string text(line);
            const size_t open = text.rfind(" (");
            if (text.rfind("opened: ", 0) == 0 && open != std::string::npos)
                opened.emplace_back(text.substr(8, open - 8), std::atoi(text.c_str() + open + 2));
        }
        std::fseek(log, 0, SEEK_END);
        readTo = std::ftell(log);
    };

    // Every name is taken as it came: blanks and quotes are part of it, and
    // a name that opens nothing says why.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, int>> expect;
        const char* box;
    };
    const Case cases[] = {
        {"icon", s.path("a.ico"), {{s.path("a.ico"), 1}}, "Invalid icon/cursor file."},
        {"cursor, refused as File > Open refuses it", s.path("b.CUR"), {{s.path("b.CUR"), 2}},
         "Invalid icon/cursor file."},
        {"quotes are part of the name", "\"" + s.path("b.CUR") + "\"", {}, "File not found."},
        {"a name ending in a blank", s.path("e.ico "), {{s.path("e.ico "), 1}}, nullptr},
        {"never the file without the blank", s.path("f.ico "), {}, "File not found."},
        {"animated cursor", s.path("c.ani"), {{s.path("c.ani"), 3}}, "Failed to open file."},
        {"other types are not opened", s.path("d.bmp"), {}, "This is not an icon, cursor or animated cursor file"},
        {"missing file", s.path("none.ico"), {}, "File not found."},
        {"no text does nothing", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Icons and cursors go on to the loader, which refuses the stand-in
        // files; the animated-cursor screen refuses its stand-in.
        pix::MsgBoxScript boxes;
        if (c.box) boxes.expect({c.box, vbOK});
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText("");
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText(c.text);
        readLog();
        EXPECT_EQ(opened, c.expect) << c.name;
        EXPECT_TRUE(boxes.done()) << c.name;
    }

    // While another window of the program is loaded the path waits; it is
    // opened once that window has gone, not dropped.
    {
        Dialog d;
        d.Load();
        opened.clear();
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText(s.path("a.ico"));
        pix::test::FormDriver::Wait(400);
        readLog();
        EXPECT_TRUE(opened.empty());
        pix::MsgBoxScript boxes({{"Invalid icon/cursor file.", vbOK}});
        d.Unload();
        EXPECT_TRUE(pix::test::FormDriver::WaitUntil([&] {
            readLog();
            return !opened.empty();
        }));
        EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{s.path("a.ico"), 1}}));
        EXPECT_TRUE(boxes.done());
    }
    w.Unload();
    std::fclose(log);
}

}  // namespace
